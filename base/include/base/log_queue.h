#pragma once
// Log queues: any thread hands lines of log text over without touching the user interface; a
// worker thread delivers them in batches to a handler that runs on the main thread.
//
// Each channel has a pending text, a handler and a lock of its own. Writers append under the
// lock (lines joined by CR LF). Every interval the worker looks at the channels in order and,
// for one with text and a handler, has the main loop take the whole text and call the handler
// with it, waiting until that is done; texts queued meanwhile go with the next pass.
// The handler runs without the channel lock held, so a handler that logs adds its line to the
// next batch, and writers never wait for the user interface. Destroying the queue stops and
// joins the worker, then delivers what is still pending, so nothing logged is lost.
//
// A program creates its queues after its main loop and destroys them before it, on the loop's
// thread (the final delivery then runs there directly).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/clock.h"

namespace platform {
class MainLoop;
}

namespace zorv {

class LogQueueThread {
 public:
  using Handler = std::function<void(const std::string& text)>;

  ~LogQueueThread();
  LogQueueThread(const LogQueueThread&) = delete;
  LogQueueThread& operator=(const LogQueueThread&) = delete;

  std::size_t ChannelCount() const;
  // Appends a line to a channel's pending text. Any thread.
  void Add(std::size_t channel, std::string_view text);
  // Installs (or, with an empty function, removes) a channel's handler. Any thread.
  void SetHandler(std::size_t channel, Handler handler);

 protected:
  LogQueueThread(platform::MainLoop& loop, std::string threadName, platform::Millis intervalMs,
                 std::size_t channels);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;  // also held by deliveries queued on the main loop
  std::thread worker_;
};

// The log view's queue: three channels, a pass every 30 ms, thread "ShowLogStrWork".
// Channel 0 carries the program's log (AddLog); the other two have no writer yet.
class TShowLogStrWork : public LogQueueThread {
 public:
  static constexpr platform::Millis kIntervalMs = 30;
  explicit TShowLogStrWork(platform::MainLoop& loop);
  ~TShowLogStrWork();

  void AddLog(std::string_view text) { Add(0, text); }

  // The program's queue (the first one created), or nullptr while there is none.
  static TShowLogStrWork* Instance();
};

// The control panel's queue: one channel, a pass every 20 ms, thread "ControlPanelWork"
// (the kernel shows its first 15 characters).
class TControlPanelWork : public LogQueueThread {
 public:
  static constexpr platform::Millis kIntervalMs = 20;
  explicit TControlPanelWork(platform::MainLoop& loop);
  ~TControlPanelWork();

  static TControlPanelWork* Instance();
};

}  // namespace zorv
