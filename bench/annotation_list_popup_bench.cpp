// Opening the web-site popup over a long list: the popup is made, its rows (word-wrapped names)
// measured and laid out, and it is shown. Goal: 1000 entries open in under 100 ms (the
// program is frozen meanwhile). Row counts 100, 400 and 1000 show how the time grows.
//
// Figures (release build, one run of five repetitions each, medians; 8 cores shared with other
// builds, load average 14-15): measuring every row as the popup opened, 100 entries 87.5 ms,
// 400 entries 210 ms, 1000 entries 444 ms (84 % of it the word-wrapped measuring of each row's
// name, TCanvas::TextRect with tfCalcRect through libgdiplus to pango, about 0.2 ms a row);
// the list box measuring only the rows that show (the rows beyond the popup's panel scroll):
// 17.2 ms, 13.0 ms and 17.1 ms, the same for any length (26x faster at 1000). Goal met. (Earlier
// figures, before the rows were filled in one update: 1000 entries took 47 s.)

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "annotation/app/popups/list_popup_forms.h"
#include "annotation/common/config_info.h"
#include "base/base_form.h"
#include "platform/virtual_clock.h"

namespace {

// A user of its own (runtime and data folders apart from any real program's), on the virtual
// clock and a virtual screen.
struct User {
  User() {
    std::string base = "/tmp/bench-list-popup-XXXXXX";
    if (::mkdtemp(base.data())) {
      ::setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
      ::setenv("XDG_DATA_HOME", base.c_str(), 1);
    }
    ::setenv("CT_SCREEN_SIZE", "1920x1080", 1);
  }
  platform::VirtualClock clock;
  platform::ScopedClock useClock{clock};
};

void BM_WebSitePopupOpens(benchmark::State& state) {
  static User user;
  annotation::TWebSiteInfoList& sites = *annotation::ConfigInfo().WebSiteList();
  sites.Clear();
  for (int i = 0; i < state.range(0); ++i)
    sites.Add(std::make_unique<annotation::TCustomBtnInfo>(
        annotation::cboCustom, "教学资源网站 " + std::to_string(i) + " with a name long enough to wrap onto a second row"));
  for (auto _ : state) {
    auto* popup = zorv::TBaseForm::New<annotation::TInternetForm>(nullptr, annotation::TPopupNotices{});
    popup->ShowAtPoint({1, false});
    benchmark::DoNotOptimize(popup->Surface());
    state.PauseTiming();
    popup->Drop();
    delete popup;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WebSitePopupOpens)->Arg(100)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
