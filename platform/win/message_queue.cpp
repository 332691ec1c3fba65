#include "message_queue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "platform/debug_output.h"
#include "platform/ending.h"
#include "platform/main_loop.h"

namespace platform::win::detail {
namespace {

// Ends the thread's queue when the thread ends.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (queue) queue->end();
  }
};
thread_local QueueHolder tlsQueue;

// A handler that throws must not take the loop or a waiting sender with it: the error is
// reported and the message counts as not handled.
std::optional<LRESULT> dispatchGuarded(const QueuedMessage& m) {
  try {
    return dispatchLocal(m.window, m.msg, m.wParam, m.lParam, TellDisplay::Yes, m.registry);
  } catch (const std::exception& e) {
    debugOutput(std::string("window message handler failed: ") + e.what());
  } catch (...) {
    debugOutput("window message handler failed");
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<ThreadQueue> ThreadQueue::current() {
  if (!tlsQueue.queue) tlsQueue.queue = std::make_shared<ThreadQueue>();
  return tlsQueue.queue;
}

ThreadQueue::ThreadQueue() : owner_(std::this_thread::get_id()) {
  eventFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  notifyFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (eventFd_ < 0 || notifyFd_ < 0) throw std::runtime_error("message queue: eventfd failed");
  MainLoop::watchThreadFd(eventFd_, [this] { pump(); });
}

ThreadQueue::~ThreadQueue() {
  ::close(eventFd_);
  ::close(notifyFd_);
}

void ThreadQueue::notify() {
  std::uint64_t one = 1;
  (void)!::write(notifyFd_, &one, sizeof one);
}

void ThreadQueue::end() {
  std::deque<QueuedMessage> failed, droppedPosts;
  {
    std::lock_guard g(m_);
    if (ended_) return;
    ended_ = true;
    failed.swap(sent_);
    droppedPosts.swap(posted_);
  }
  if (isOwnerThread()) MainLoop::unwatchThreadFd(eventFd_);
  for (auto& m : failed) m.done(false, 0);
  for (auto& m : droppedPosts)
    if (m.afterPosted) m.afterPosted();
  destroyWindowsOfThread(this);
}

bool ThreadQueue::send(QueuedMessage m) {
  {
    std::lock_guard g(m_);
    if (ended_) return false;
    sent_.push_back(std::move(m));
  }
  if (isOwnerThread()) return true;
  std::uint64_t one = 1;
  ssize_t r = ::write(eventFd_, &one, sizeof one);
  (void)r;
  return true;
}

bool ThreadQueue::post(QueuedMessage m) {
  {
    std::lock_guard g(m_);
    if (ended_) return false;
    posted_.push_back(std::move(m));
  }
  std::uint64_t one = 1;
  ssize_t r = ::write(eventFd_, &one, sizeof one);
  (void)r;
  return true;
}

bool ThreadQueue::withdraw(std::uint64_t key) {
  std::lock_guard g(m_);
  auto it = std::find_if(sent_.begin(), sent_.end(), [&](const QueuedMessage& m) { return m.withdrawKey == key; });
  if (key == 0 || it == sent_.end()) return false;
  sent_.erase(it);
  return true;
}

std::uint64_t ThreadQueue::newWithdrawKey() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

int ThreadQueue::runSent() {
  int ran = 0;
  for (;;) {
    QueuedMessage m;
    {
      std::lock_guard g(m_);
      if (sent_.empty()) return ran;
      m = std::move(sent_.front());
      sent_.pop_front();
    }
    std::optional<LRESULT> r = dispatchGuarded(m);
    m.done(r.has_value(), r.value_or(0));
    ++ran;
  }
}

int ThreadQueue::pump() {
  std::uint64_t count;
  ssize_t n = ::read(eventFd_, &count, sizeof count);
  (void)n;
  return runQueued();
}

int ThreadQueue::runQueued() {
  int ran = runSent();
  // Posted messages run one at a time, each after whatever was sent meanwhile (sent messages
  // go first, as on Windows).
  for (;;) {
    QueuedMessage m;
    {
      std::lock_guard g(m_);
      if (posted_.empty()) break;
      m = std::move(posted_.front());
      posted_.pop_front();
    }
    dispatchGuarded(m);
    if (m.afterPosted) m.afterPosted();
    ++ran;
    ran += runSent();
  }
  return ran;
}

bool ThreadQueue::waitRunningSent(Millis deadline, const std::function<bool()>& ready) {
  // A poll like the other waits, so the program's end wakes it too; notify() wakes it.
  const auto readyLocked = [&] {
    std::lock_guard g(m_);
    return ready();
  };
  const auto takeNotice = [this] {
    std::uint64_t count;
    (void)!::read(notifyFd_, &count, sizeof count);
  };
  return waitRunningSent(deadline, readyLocked, {{notifyFd_, takeNotice}});
}

bool ThreadQueue::waitRunningSent(Millis deadline, const std::function<bool()>& ready, const std::vector<WaitFd>& fds) {
  // Waking here takes the queue's signal; posted messages left for the loop get it back.
  bool tookSignal = false;
  bool result = false;
  std::vector<pollfd> pfds{{eventFd_, POLLIN, 0}};
  for (const auto& w : fds) pfds.push_back({w.fd, POLLIN, 0});
  const std::size_t endingAt = pfds.size();
  for (const pollfd& p : EndingWatches()) pfds.push_back(p);
  for (;;) {
    if (ready()) {
      result = true;
      break;
    }
    bool sent;
    {
      std::lock_guard g(m_);
      sent = !sent_.empty();
    }
    if (sent) {
      runSent();
      continue;
    }
    Millis now = nowMs();
    if (deadline != kInfinite && now >= deadline) break;
    for (auto& p : pfds) p.revents = 0;
    if (clock().poll(pfds.data(), pfds.size(), deadline == kInfinite ? -1 : deadline - now) <= 0) continue;
    // The program ends: nobody waits for an answer any more.
    if (EndingSeen(pfds.data() + endingAt, pfds.size() - endingAt)) break;
    if (pfds[0].revents & POLLIN) {
      std::uint64_t count;
      (void)!::read(eventFd_, &count, sizeof count);
      tookSignal = true;
    }
    for (std::size_t i = 1; i < endingAt; ++i)
      if (pfds[i].revents & (POLLIN | POLLHUP | POLLERR)) fds[i - 1].onReadable();
  }
  if (tookSignal) {
    std::lock_guard g(m_);
    if (!posted_.empty()) {
      std::uint64_t one = 1;
      (void)!::write(eventFd_, &one, sizeof one);
    }
  }
  return result;
}

}  // namespace platform::win::detail
