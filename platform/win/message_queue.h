#pragma once
// The message queue of a thread that owns windows (or waits in SendMessage): messages sent to
// its windows from other threads, and posted ones. The owner thread runs them in its MainLoop
// (the queue's eventfd is one of the thread's watched descriptors), in PumpMessages, or while
// it waits for the answer to a SendMessage of its own.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/win/windows.h"

namespace platform::win::detail {

class WindowRegistry;

// Called once per sent message: with the handler's result, or handled = false when no handler
// ran (the window is gone or its thread ended).
using SendDone = std::function<void(bool handled, LRESULT result)>;

struct QueuedMessage {
  HWND window;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  SendDone done;  // empty for posted messages
  std::uint64_t withdrawKey = 0;  // sent messages that may be withdrawn: a key unique in the process
  // Posted messages only: runs once after the handler, or when the message is dropped (its
  // window gone, its thread ended), so what the message hands over is released either way.
  std::function<void()> afterPosted = {};
  // The registry whose window `window` names: that of the folder the message was posted or
  // sent in, as the process may have moved to another runtime folder since. None: the current.
  const WindowRegistry* registry = nullptr;
};

class ThreadQueue {
 public:
  // The calling thread's queue, created on first use.
  static std::shared_ptr<ThreadQueue> current();

  ThreadQueue();
  ~ThreadQueue();
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

  bool isOwnerThread() const { return std::this_thread::get_id() == owner_; }

  // Any thread; false (nothing queued) once the owner thread ended. A message the owner thread
  // queues itself wakes nothing: it runs when that thread pumps or waits next.
  bool send(QueuedMessage m);
  bool post(QueuedMessage m);
  // Any thread: drops the sent message with that key unless the owner already took it; true
  // when it was dropped (its `done` is never called then).
  bool withdraw(std::uint64_t key);
  // A new key for QueuedMessage::withdrawKey.
  static std::uint64_t newWithdrawKey();

  // Owner thread: runs the sent messages, then the posted ones; returns how many ran.
  int pump();
  // The same, leaving the wake-up signal for the loop (it comes back to an empty queue).
  int runQueued();
  // Owner thread: waits until ready() (checked with mutex() held) or the deadline, running
  // messages sent to this thread meanwhile. Returns ready(); false at once when the program
  // ends meanwhile (a quit signal, a lost display: platform/ending.h).
  bool waitRunningSent(Millis deadline, const std::function<bool()>& ready);
  // Owner thread: as above, but also wakes when one of `fds` is readable and calls its
  // onReadable, which may make ready() true (checked without mutex()).
  struct WaitFd {
    int fd;
    std::function<void()> onReadable;
  };
  bool waitRunningSent(Millis deadline, const std::function<bool()>& ready, const std::vector<WaitFd>& fds);
  // Wakes the owner from waitRunningSent; call with mutex() held after changing what ready() reads.
  void notify();
  std::mutex& mutex() { return m_; }

  // The owner thread ends: fails what is still queued and stops taking messages.
  void end();

 private:
  int runSent();

  std::thread::id owner_;
  int eventFd_ = -1;
  int notifyFd_ = -1;  // notify()'s wake-up of a wait
  std::mutex m_;  // guards sent_, posted_, ended_
  std::deque<QueuedMessage> sent_;
  std::deque<QueuedMessage> posted_;
  bool ended_ = false;
};

// Runs the handler of a window of the calling thread; nullopt when the window is not one of
// this thread's (provided by the window table). WM_WINDOWPOSCHANGED reaches the display first,
// unless the display itself made the change. The window is that of `registry`, by default the
// current folder's.
enum class TellDisplay : bool { No = false, Yes = true };
std::optional<LRESULT> dispatchLocal(HWND window, UINT msg, WPARAM wParam, LPARAM lParam,
                                     TellDisplay tell = TellDisplay::Yes, const WindowRegistry* registry = nullptr);
// The answer of a message answered where it arrives (SetArrivalAnswer); nullopt when the
// window has none for it and the message is queued as usual. The window is that of
// `registry`, by default the current folder's.
std::optional<LRESULT> answerOnArrival(HWND window, UINT msg, WPARAM wParam, LPARAM lParam,
                                       const WindowRegistry* registry = nullptr);
// An entry of a window changed: its owner and the display hear of it (display.h).
void windowEntryChanged(HWND window);
// The queue of the thread owning a window of this process (of `registry`, by default the
// current folder's); nullptr for other windows.
std::shared_ptr<ThreadQueue> ownerQueue(HWND window, const WindowRegistry* registry = nullptr);
// The thread ends: its windows go with it.
void destroyWindowsOfThread(const ThreadQueue* queue);

}  // namespace platform::win::detail
