#pragma once
// A stand-in for the outside recorder, for the tests and the demo. It keeps the recorder's
// contract (README.md): a top-level window titled "Trovask" taking pause, resume and stop; on
// stop it tells Snapdeck's main window that the video is saved. Everything it is given and
// gets is handed to `record` as a line: "args [a] [b] ...", "pause", "resume", "stop",
// "saved sent N".

#include <functional>
#include <string>
#include <vector>

#include "platform/win/windows.h"

namespace snapdeck::testing {

class TStandInRecorder {
 public:
  using Record = std::function<void(const std::string& line)>;
  // `args`: the arguments after the program path. `savedNotices`: how many times the saved
  // notice is sent on stop (the real recorder may send it more than once).
  TStandInRecorder(const std::vector<std::string>& args, Record record, int savedNotices = 2);
  ~TStandInRecorder();
  TStandInRecorder(const TStandInRecorder&) = delete;
  TStandInRecorder& operator=(const TStandInRecorder&) = delete;

  platform::win::HWND Window() const { return window_; }
  bool Stopped() const { return stopped_; }

 private:
  platform::win::LRESULT Handle(platform::win::UINT msg);

  Record record_;
  int savedNotices_;
  bool stopped_ = false;
  platform::win::HWND window_ = 0;
};

}  // namespace snapdeck::testing
