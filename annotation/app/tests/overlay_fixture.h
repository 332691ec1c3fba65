#pragma once
// The desktop overlay on the labelled 1920 x 1080 desktop (each pixel names its place), with a
// user of the test's own (Config.ini), the virtual clock, the in-memory Office and plain
// windows standing for other programs: each answers WM_NCHITTEST by its parts (a 30-pixel
// caption, a 20-pixel scroll bar on the right) and records the mouse messages it gets.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "annotation/app/overlay/screen_mark_form.h"
#include "annotation/common/config_info.h"
#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/pages.h"
#include "platform/office/office_model.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/input.h"
#include "screen_tools_fixture.h"
#include "user_folders.h"

namespace annotation::testing {

namespace win = platform::win;

class Overlay : public SettingsUser {
 public:
  static constexpr int kCaption = 30, kScrollBar = 20;

  Overlay() {
    vcl::SetDesktopPicture(&desktop_);
    ConfigInfo().SetDefaults();
  }
  ~Overlay() override {
    if (overlay_) overlay_->Free();
    for (win::HWND w : windows_) win::DestroyWindow(w);
    vcl::SetDesktopPicture(nullptr);
  }

  // The settings' two pens with these styles, saved for the overlay to read.
  void SetPens(boardctrl::TBoardPenStyleEnum pen1, boardctrl::TBoardPenStyleEnum pen2 = boardctrl::bpsNormalPen) {
    TConfigInfo& config = ConfigInfo();
    config.Load();
    config.ScreenMarkInfo()->PenData1()->SetStyle(pen1);
    config.ScreenMarkInfo()->PenData2()->SetStyle(pen2);
    ASSERT_TRUE(config.Save());
  }
  TScreenMarkForm& Open(const std::string& mode = {}) {
    TOverlayNotices notices;
    notices.OnOverlayDestroyed = [this] { overlay_ = nullptr; };
    overlay_ = zorv::TBaseForm::New<TScreenMarkForm>(nullptr, std::string(), std::move(notices));
    overlay_->Show();
    if (!mode.empty()) overlay_->SetMode(mode);
    vcl::Application().ProcessMessages();
    return *overlay_;
  }
  // A window of another program: its caption and right scroll bar answer the hit test.
  win::HWND OtherProgram(const std::string& className, win::Rect bounds) {
    const win::HWND w = win::CreateWindow(className, "other", [this](win::HWND h, win::UINT msg, win::WPARAM, win::LPARAM l) -> win::LRESULT {
      if (msg == win::WM_NCHITTEST) {
        const win::Rect r = win::GetWindowRect(h);
        const int x = win::GetXLParam(l), y = win::GetYLParam(l);
        if (!r.contains(x, y)) return win::HTNOWHERE;
        if (y < r.top + kCaption) return win::HTCAPTION;
        if (x >= r.right - kScrollBar) return win::HTVSCROLL;
        return win::HTCLIENT;
      }
      if (msg >= win::WM_MOUSEMOVE && msg <= win::WM_RBUTTONUP) received_.push_back(msg);
      return 0;
    });
    win::MoveWindow(w, bounds.left, bounds.top, bounds.width(), bounds.height());
    win::ShowWindow(w, win::SW_SHOW);
    windows_.push_back(w);
    return w;
  }
  int Objects() const { return overlay_->MarkCanvas().Graphic()->CurrentPage()->Conts()->Count(); }
  static void Drag(vcl::TMouseButton button, int x0, int y0, int dx, int dy, int steps = 10) {
    std::vector<std::pair<int, int>> points;
    for (int i = 0; i <= steps; ++i) points.push_back({x0 + dx * i / steps, y0 + dy * i / steps});
    vcl::SendMouseDrag(button, points);
  }
  static void SavePicture(const gp::Image& picture, const std::string& name) {
    const std::filesystem::path dir = CT_PICTURES_DIR;
    std::filesystem::create_directories(dir);
    picture.save(dir / name, gp::ImageFormat::Png);
  }
  // Runs the loop's calls as virtual time passes until `done` (at most a virtual second).
  void PumpUntil(const std::function<bool()>& done) {
    const platform::Millis deadline = platform::nowMs() + 1000;
    while (!done() && platform::nowMs() < deadline) {
      vcl::Application().ProcessMessages();
      platform::sleepMs(1);
    }
    vcl::Application().ProcessMessages();
    ASSERT_TRUE(done());
  }
  // Runs the loop's calls as virtual time passes until what `seen` counts has not changed for
  // `quietMs` (at most a virtual second), so a late change shows too.
  void PumpUntilQuiet(const std::function<std::size_t()>& seen, platform::Millis quietMs = 50) {
    const platform::Millis deadline = platform::nowMs() + 1000;
    std::size_t last = seen();
    platform::Millis since = platform::nowMs();
    while (platform::nowMs() - since < quietMs && platform::nowMs() < deadline) {
      vcl::Application().ProcessMessages();
      platform::sleepMs(1);
      if (const std::size_t now = seen(); now != last) {
        last = now;
        since = platform::nowMs();
      }
    }
    ASSERT_GE(platform::nowMs() - since, quietMs) << "still changing after a virtual second";
  }
  int LinesWaiting() const {
    TLineList& lines = overlay_->OfficeWork().Lines();
    std::lock_guard lock(lines.Mutex());
    return lines.Count();
  }

  gp::Bitmap desktop_ = LabelledDesktop();
  WatchedClock clock_;
  platform::ScopedClock useClock_{clock_};
  platform::office::OfficeModel office_;
  platform::office::ScopedOfficeServer useOffice_{office_};
  TScreenMarkForm* overlay_ = nullptr;
  std::vector<win::HWND> windows_;
  std::vector<win::UINT> received_;
};

}  // namespace annotation::testing
