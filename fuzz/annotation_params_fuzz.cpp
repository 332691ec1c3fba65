// Annotation's parameter lines come from the command line and from any later start of the
// program: the bytes, one parameter per line, go through both readers (the first start's
// button name and the parameter lines) into tool forms that only record. Settings are written
// to a scratch folder and nothing is started (the launcher only records).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "annotation/app/main_form.h"
#include "platform/launcher.h"
#include "platform/virtual_clock.h"
#include "platform/win/message_beep.h"
#include "recording_tool_forms.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::ScratchFolder scratch("annotation-params");
  static const bool folders = ::setenv("XDG_DATA_HOME", (scratch.root / "data").c_str(), 1) == 0 &&
                              ::setenv("CT_EXE_DIR", "/nonexistent/classroom-fuzz/bin", 1) == 0;
  (void)folders;
  static platform::VirtualClock clock;  // the settings dialog's and the soft toolbar's waits
  platform::ScopedClock useClock(clock);
  static platform::RecordingLauncher recorder;
  platform::ScopedLauncher use(recorder);
  platform::win::setMessageBeepSink([](platform::win::UINT) {});

  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  annotation::testing::TRecordingToolForms forms;
  {
    std::unique_ptr<annotation::TMainForm> form(
        zorv::TBaseForm::New<annotation::TMainForm>(nullptr, forms, lines));
    form->RunParams(lines);
  }
  recorder.clear();
  platform::win::setMessageBeepSink({});
  return 0;
}
