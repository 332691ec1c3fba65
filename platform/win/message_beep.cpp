#include "platform/win/message_beep.h"

#include <mutex>
#include <utility>

#include "platform/win/display.h"

namespace platform::win {
namespace {

std::mutex sinkMutex;
std::function<void(UINT)>& sink() {
  static auto* s = new std::function<void(UINT)>();  // beeps may come from threads at exit
  return *s;
}

}  // namespace

bool MessageBeep(UINT type) {
  std::function<void(UINT)> recorder;
  {
    std::lock_guard g(sinkMutex);
    recorder = sink();
  }
  if (recorder) {
    recorder(type);
    return true;
  }
  if (auto display = CurrentDisplay()) display->Bell();
  return true;
}

void setMessageBeepSink(std::function<void(UINT)> s) {
  std::lock_guard g(sinkMutex);
  sink() = std::move(s);
}

}  // namespace platform::win
