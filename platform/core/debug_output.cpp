#include "platform/debug_output.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace platform {
namespace {
std::mutex sinkLock;
std::function<void(std::string_view)>& sink() {
  static std::function<void(std::string_view)> s;
  return s;
}
}  // namespace

void debugOutput(std::string_view text) {
  std::lock_guard g(sinkLock);
  if (sink()) {
    sink()(text);
    return;
  }
  std::string line(text);
  if (line.empty() || line.back() != '\n') line += '\n';
  std::fputs(line.c_str(), stderr);
}

void setDebugOutputSink(std::function<void(std::string_view)> s) {
  std::lock_guard g(sinkLock);
  sink() = std::move(s);
}

}  // namespace platform
