#include "platform/main_loop.h"
#include "platform/quit_signals.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/assert.h"
#include "platform/debug_output.h"

namespace platform {
namespace {

std::atomic<MainLoop*> theMain{nullptr};
std::atomic<int> signalWakeFd{-1};
std::atomic<int> quitSignalFd{-1};
volatile sig_atomic_t signalled = 0;

// Descriptors of this thread served by any loop that runs on it (see watchThreadFd). Other
// thread-local objects may unwatch while the thread ends, after this map is gone.
thread_local bool threadFdsGone = false;
struct ThreadFds : std::map<int, MainLoop::Call> {
  ~ThreadFds() { threadFdsGone = true; }
};
thread_local ThreadFds threadFds;

// Windows raises timer intervals below 10 ms to 10 ms (USER_TIMER_MINIMUM).
constexpr Millis kMinTimerInterval = 10;

extern "C" void onQuitSignal(int) {
  signalled = 1;
  for (int fd : {signalWakeFd.load(), quitSignalFd.load()}) {
    if (fd < 0) continue;
    std::uint64_t one = 1;
    ssize_t r = ::write(fd, &one, sizeof one);
    (void)r;
  }
}

void runGuarded(const MainLoop::Call& call) {
  try {
    call();
  } catch (const std::exception& e) {
    debugOutput(std::string("main loop: call failed: ") + e.what());
  } catch (...) {
    debugOutput("main loop: call failed");
  }
}

}  // namespace

MainLoop::MainLoop() : owner_(std::this_thread::get_id()) {
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) throw std::runtime_error("main loop: eventfd failed");
  MainLoop* expected = nullptr;
  theMain.compare_exchange_strong(expected, this);
}

MainLoop::~MainLoop() {
  for (auto& call : std::exchange(atEnd_, {})) runGuarded(call);
  {
    std::lock_guard g(m_);
    ended_ = true;
  }
  doneCond_.notifyAll();
  MainLoop* self = this;
  if (theMain.compare_exchange_strong(self, nullptr)) {
    int fd = wakeFd_;
    signalWakeFd.compare_exchange_strong(fd, -1);
  }
  ::close(wakeFd_);
}

MainLoop* MainLoop::main() { return theMain.load(); }

bool MainLoop::isLoopThread() const { return std::this_thread::get_id() == owner_; }

void MainLoop::wake() {
  std::uint64_t one = 1;
  ssize_t r = ::write(wakeFd_, &one, sizeof one);
  (void)r;
}

void MainLoop::post(Call call) {
  {
    std::lock_guard g(m_);
    posted_.push_back(std::move(call));
  }
  wake();
}

bool MainLoop::runOnMainAndWait(Call call) { return runOnMainAndWait(std::move(call), std::stop_token()); }

bool MainLoop::runOnMainAndWait(Call call, std::stop_token stop) {
  if (isLoopThread()) {
    call();
    return true;
  }
  // All three flags are guarded by m_: the loop thread starts the call only when it was not
  // withdrawn, and the waiter withdraws it only when it has not started.
  struct State {
    bool started = false;
    bool withdrawn = false;
    bool done = false;
    std::exception_ptr error;
  };
  auto state = std::make_shared<State>();
  {
    std::lock_guard g(m_);
    if (ended_ || stop.stop_requested()) return false;
    posted_.push_back([this, state, call = std::move(call)] {
      {
        std::lock_guard g(m_);
        if (state->withdrawn) return;
        state->started = true;
      }
      std::exception_ptr error;
      try {
        call();
      } catch (...) {
        error = std::current_exception();
      }
      {
        // The exception is handed over whole under m_: this thread keeps no reference that it
        // would drop after the waiter took it, so the waiter alone frees it, after m_. (The
        // count of references lives in the uninstrumented C++ runtime: ThreadSanitizer would
        // not see it order two threads that each dropped one.)
        std::lock_guard g(m_);
        state->done = true;
        state->error = std::move(error);
      }
      doneCond_.notifyAll();
    });
  }
  wake();
  // The stop request wakes the waiter; taking m_ first orders it after the waiter's check.
  std::stop_callback onStop(stop, [this] {
    { std::lock_guard g(m_); }
    doneCond_.notifyAll();
  });
  std::unique_lock lock(m_);
  doneCond_.wait(lock, [&] { return state->done || ended_ || (stop.stop_requested() && !state->started); });
  if (!state->done) {
    state->withdrawn = true;
    return false;
  }
  // Taken out under m_ as well: the loop thread may free `state` (its last owner) at any time
  // after it signalled, and must find no exception left there to release.
  std::exception_ptr error = std::move(state->error);
  lock.unlock();
  if (error) std::rethrow_exception(error);
  return true;
}

void MainLoop::setTimer(std::uint32_t id, Millis intervalMs, Call onTimer) {
  ZORV_ASSERT(isLoopThread(), "timers belong to the loop thread");
  Millis interval = std::max(intervalMs, kMinTimerInterval);
  timers_[id] = Timer{interval, nowMs() + interval, ++armCounter_, std::move(onTimer)};
}

bool MainLoop::killTimer(std::uint32_t id) {
  ZORV_ASSERT(isLoopThread(), "timers belong to the loop thread");
  return timers_.erase(id) > 0;
}

void MainLoop::atEnd(Call call) { atEnd_.push_back(std::move(call)); }

void MainLoop::watchFd(int fd, Call onReadable) { fds_[fd] = std::move(onReadable); }

void MainLoop::unwatchFd(int fd) { fds_.erase(fd); }

void MainLoop::watchThreadFd(int fd, Call onReadable) { threadFds[fd] = std::move(onReadable); }

void MainLoop::unwatchThreadFd(int fd) {
  if (!threadFdsGone) threadFds.erase(fd);
}

Millis MainLoop::nextTimerDue() {
  Millis due = kInfinite;
  for (const auto& [id, t] : timers_) due = std::min(due, t.due);
  return due;
}

int MainLoop::runDue() {
  int ran = 0;
  if (signalled) {
    signalled = 0;
    // Taken here: the waits that gave up for it are over, and later ones wait as usual.
    if (const int fd = quitSignalFd.load(); fd >= 0) {
      std::uint64_t count;
      (void)!::read(fd, &count, sizeof count);
    }
    quitBySignal_ = true;
    quit(0);
  }
  std::vector<Call> calls;
  {
    std::lock_guard g(m_);
    calls.swap(posted_);
  }
  for (auto& c : calls) {
    runGuarded(c);
    ++ran;
  }

  // Due timers fire in the order of their due times; equal times in the order they were armed.
  Millis now = nowMs();
  std::vector<std::pair<std::pair<Millis, std::uint64_t>, std::uint32_t>> due;
  for (const auto& [id, t] : timers_)
    if (t.due <= now) due.push_back({{t.due, t.armedOrder}, id});
  std::sort(due.begin(), due.end());
  for (const auto& [key, id] : due) {
    auto it = timers_.find(id);
    if (it == timers_.end() || it->second.armedOrder != key.second) continue;  // killed or re-armed meanwhile
    it->second.due = now + it->second.interval;
    Call call = it->second.call;  // the handler may kill or re-arm its own timer
    runGuarded(call);
    ++ran;
  }

  for (std::map<int, Call>* watched : {&fds_, static_cast<std::map<int, Call>*>(&threadFds)}) {
    if (watched->empty()) continue;
    std::vector<pollfd> pfds;
    for (const auto& [fd, call] : *watched) pfds.push_back({fd, POLLIN, 0});
    if (::poll(pfds.data(), pfds.size(), 0) > 0) {
      for (const auto& p : pfds) {
        if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        auto it = watched->find(p.fd);
        if (it == watched->end()) continue;
        Call call = it->second;
        runGuarded(call);
        ++ran;
      }
    }
  }
  return ran;
}

void MainLoop::waitForWork(Millis deadline) {
  {
    std::lock_guard g(m_);
    if (!posted_.empty() || quit_) return;
  }
  std::vector<pollfd> pfds{{wakeFd_, POLLIN, 0}};
  for (const auto& [fd, call] : fds_) pfds.push_back({fd, POLLIN, 0});
  for (const auto& [fd, call] : threadFds) pfds.push_back({fd, POLLIN, 0});
  Millis timeout = deadline == kInfinite ? -1 : std::max<Millis>(0, deadline - nowMs());
  int r = clock().poll(pfds.data(), pfds.size(), timeout);
  if (r > 0 && (pfds[0].revents & POLLIN)) {
    std::uint64_t count;
    ssize_t n = ::read(wakeFd_, &count, sizeof count);
    (void)n;
  }
}

int MainLoop::run() {
  ZORV_ASSERT(isLoopThread(), "run() belongs to the loop thread");
  {
    std::lock_guard g(m_);
    ended_ = false;
  }
  for (;;) {
    runDue();
    {
      std::lock_guard g(m_);
      if (quit_) break;
    }
    waitForWork(nextTimerDue());
  }
  int code;
  {
    std::lock_guard g(m_);
    quit_ = false;
    ended_ = true;
    code = exitCode_;
  }
  doneCond_.notifyAll();
  return code;
}

void MainLoop::runUntil(const std::function<bool()>& done) {
  ZORV_ASSERT(isLoopThread(), "runUntil() belongs to the loop thread");
  for (;;) {
    runDue();
    if (done()) return;
    {
      std::lock_guard g(m_);
      if (quit_) return;
    }
    waitForWork(nextTimerDue());
  }
}

bool MainLoop::runUntil(const std::function<bool()>& done, Millis limitMs) {
  ZORV_ASSERT(isLoopThread(), "runUntil() belongs to the loop thread");
  const Millis end = nowMs() + std::max<Millis>(limitMs, 0);
  for (;;) {
    runDue();
    if (done()) return true;
    {
      std::lock_guard g(m_);
      if (quit_) return false;
    }
    if (nowMs() >= end) return false;
    waitForWork(std::min(nextTimerDue(), end));
  }
}

void MainLoop::quit(int exitCode) {
  {
    std::lock_guard g(m_);
    quit_ = true;
    exitCode_ = exitCode;
  }
  wake();
}

bool MainLoop::quitting() const {
  std::lock_guard g(m_);
  return quit_;
}

int MainLoop::processPending() { return runDue(); }

void MainLoop::quitOnSignals() {
  signalWakeFd.store(wakeFd_);
  KeepQuitSignals();
  if (signalled) wake();  // one that came while the program started
}

void KeepQuitSignals() {
  if (quitSignalFd.load() < 0) {
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    int none = -1;
    if (fd >= 0 && !quitSignalFd.compare_exchange_strong(none, fd)) ::close(fd);
  }
  struct sigaction sa{};
  sa.sa_handler = onQuitSignal;
  sigemptyset(&sa.sa_mask);
  // The start's own waits and reads go on; the loop looks at the signal when it runs.
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  // A hang-up (the session ends: logout, a closed terminal) ends the program as SIGTERM does,
  // in order; a program started with it ignored (nohup) keeps ignoring it.
  struct sigaction hangUp{};
  if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN) sigaction(SIGHUP, &sa, nullptr);
  // A write to a peer that went away (the X server, a socket, a pipe) fails with EPIPE, which
  // its caller handles, instead of ending the program.
  ::signal(SIGPIPE, SIG_IGN);
  // A start that replaced itself with this program kept the quit signals blocked across the
  // exec (replaceProcess); one that came meanwhile is delivered to the handler now.
  sigset_t quit;
  sigemptyset(&quit);
  sigaddset(&quit, SIGTERM);
  sigaddset(&quit, SIGINT);
  sigaddset(&quit, SIGHUP);
  ::pthread_sigmask(SIG_UNBLOCK, &quit, nullptr);
}

int QuitSignalFd() { return quitSignalFd.load(); }

}  // namespace platform
