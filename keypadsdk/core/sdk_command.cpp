#include "keypadsdk/sdk_command.h"

#include "keypadsdk/library_lifetime.h"

namespace keypad {

void CommandQueue::pushCommand(const SdkCommand& command) {
  {
    std::lock_guard g(commandLock_);
    commandDeque_.push_back(command);
  }
  commandSignal_.notifyOne();
}

std::optional<SdkCommand> CommandQueue::take(platform::Millis waitMs) {
  std::unique_lock g(commandLock_);
  // Every pass waits (at most waitMs), also when records are waiting.
  commandSignal_.waitFor(g, waitMs, [&] { return woken_ || !commandDeque_.empty(); });
  woken_ = false;
  if (commandDeque_.empty()) return std::nullopt;
  SdkCommand c = std::move(commandDeque_.front());
  commandDeque_.pop_front();
  return c;
}

std::size_t CommandQueue::size() {
  std::lock_guard g(commandLock_);
  return commandDeque_.size();
}

void CommandQueue::wake() {
  {
    std::lock_guard g(commandLock_);
    woken_ = true;
  }
  commandSignal_.notifyAll();
}

CommandQueue& commandQueue() {
  static auto* queue = keptForTheLibrary(new CommandQueue);  // lives as long as the library
  return *queue;
}

}  // namespace keypad
