#include "stand_in_recorder.h"

#include "main_form.h"
#include "snapdeck_messages.h"

namespace snapdeck::testing {

using namespace platform::win;

TStandInRecorder::TStandInRecorder(const std::vector<std::string>& args, Record record, int savedNotices)
    : record_(std::move(record)), savedNotices_(savedNotices) {
  std::string line = "args";
  for (const std::string& a : args) line += " [" + a + "]";
  record_(line);
  window_ = CreateWindow("TStandInRecorder", kRecorderTitle,
                         [this](HWND, UINT msg, WPARAM, LPARAM) { return Handle(msg); });
  ShowWindow(window_, SW_SHOWNORMAL);
}

TStandInRecorder::~TStandInRecorder() {
  if (window_) DestroyWindow(window_);
}

LRESULT TStandInRecorder::Handle(UINT msg) {
  switch (msg) {
    case WM_RECORDER_PAUSE:
      record_("pause");
      return 1;
    case WM_RECORDER_RESUME:
      record_("resume");
      return 1;
    case WM_RECORDER_STOP: {
      record_("stop");
      stopped_ = true;
      const HWND snapdeck = FindWindow(TMainForm::WindowClassName());
      int sent = 0;
      for (int i = 0; i < savedNotices_ && snapdeck; ++i, ++sent) SendMessage(snapdeck, WM_RECORDING_SAVED, 0, 0);
      record_("saved sent " + std::to_string(sent));
      return 1;
    }
  }
  return 0;
}

}  // namespace snapdeck::testing
