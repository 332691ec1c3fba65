#include "base/log_queue.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <vector>

#include "platform/debug_output.h"
#include "platform/main_loop.h"
#include "platform/thread.h"

namespace zorv {

struct LogQueueThread::Shared : std::enable_shared_from_this<LogQueueThread::Shared> {
  struct Channel {
    std::mutex lock;  // guards pending and handler
    std::string pending;
    Handler handler;
  };

  platform::MainLoop& loop;
  std::vector<Channel> channels;
  platform::Millis interval;

  std::mutex stateLock;  // guards stop, delivered, finished
  platform::ClockCondition wake;
  bool stop = false;
  bool delivered = false;
  bool finished = false;  // after the final delivery: late main-loop calls do nothing
  std::mutex deliverLock;  // one delivery at a time, in order

  Shared(platform::MainLoop& l, std::size_t n, platform::Millis i) : loop(l), channels(n), interval(i) {}

  bool ready(Channel& c) {
    std::lock_guard g(c.lock);
    return !c.pending.empty() && c.handler;
  }

  // Takes the whole pending text and gives it to the handler, outside the lock. True when
  // there was something to deliver.
  bool deliver(Channel& c) {
    std::string text;
    Handler handler;
    {
      std::lock_guard g(c.lock);
      if (c.pending.empty() || !c.handler) return false;
      text.swap(c.pending);
      handler = c.handler;
    }
    try {
      handler(text);
    } catch (const std::exception& e) {
      platform::debugOutput(std::string("log queue: handler failed (") + e.what() + "); text: " + text);
    } catch (...) {
      platform::debugOutput("log queue: handler failed; text: " + text);
    }
    return true;
  }

  // Worker side: runs the delivery on the main thread and waits for it (or for the stop).
  void deliverOnMain(std::size_t index) {
    {
      std::lock_guard g(stateLock);
      delivered = false;
    }
    // The call keeps the state alive: it may run after the queue was destroyed.
    loop.post([this, index, self = shared_from_this()] {
      {
        std::lock_guard d(deliverLock);
        bool done;
        {
          std::lock_guard g(stateLock);
          done = finished;
        }
        if (!done) deliver(channels[index]);
      }
      {
        std::lock_guard g(stateLock);
        delivered = true;
      }
      wake.notifyAll();
    });
    std::unique_lock lock(stateLock);
    wake.wait(lock, [&] { return delivered || stop; });
  }

  void run() {
    for (;;) {
      {
        std::unique_lock lock(stateLock);
        if (wake.waitFor(lock, interval, [&] { return stop; })) return;
      }
      for (std::size_t i = 0; i < channels.size(); ++i) {
        if (ready(channels[i])) deliverOnMain(i);
        std::lock_guard g(stateLock);
        if (stop) return;
      }
    }
  }
};

LogQueueThread::LogQueueThread(platform::MainLoop& loop, std::string threadName, platform::Millis intervalMs,
                               std::size_t channels)
    : shared_(std::make_shared<Shared>(loop, channels, intervalMs)) {
  worker_ = platform::startThread(std::move(threadName), [s = shared_] { s->run(); });
}

LogQueueThread::~LogQueueThread() {
  {
    std::lock_guard g(shared_->stateLock);
    shared_->stop = true;
  }
  shared_->wake.notifyAll();
  if (worker_.joinable()) worker_.join();

  // Text queued after the last pass is delivered now. On the main thread (or once the loop
  // has ended) directly, else through the main loop.
  auto flush = [s = shared_] {
    std::lock_guard d(s->deliverLock);
    // Lines the handlers log while being given the last texts go out too (a few rounds, so a
    // handler that logs on every call cannot keep the program from ending).
    for (int round = 0; round < 4; ++round) {
      bool any = false;
      for (auto& c : s->channels) any = s->deliver(c) || any;
      if (!any) break;
    }
    std::lock_guard g(s->stateLock);
    s->finished = true;
  };
  platform::MainLoop& loop = shared_->loop;
  if (loop.isLoopThread() || !loop.runOnMainAndWait(flush)) flush();
}

std::size_t LogQueueThread::ChannelCount() const { return shared_->channels.size(); }

void LogQueueThread::Add(std::size_t channel, std::string_view text) {
  if (channel >= shared_->channels.size()) return;
  auto& c = shared_->channels[channel];
  std::lock_guard g(c.lock);
  if (!c.pending.empty()) c.pending += "\r\n";
  c.pending += text;
}

void LogQueueThread::SetHandler(std::size_t channel, Handler handler) {
  if (channel >= shared_->channels.size()) return;
  auto& c = shared_->channels[channel];
  std::lock_guard g(c.lock);
  c.handler = std::move(handler);
}

namespace {
// The program's queue of each kind: the first one created, until it is destroyed.
template <class T>
std::atomic<T*>& instanceOf() {
  static std::atomic<T*> instance{nullptr};
  return instance;
}
template <class T>
void claimInstance(T* self) {
  T* none = nullptr;
  instanceOf<T>().compare_exchange_strong(none, self);
}
template <class T>
void releaseInstance(T* self) {
  instanceOf<T>().compare_exchange_strong(self, nullptr);
}
}  // namespace

TShowLogStrWork::TShowLogStrWork(platform::MainLoop& loop) : LogQueueThread(loop, "ShowLogStrWork", kIntervalMs, 3) {
  claimInstance(this);
}
TShowLogStrWork::~TShowLogStrWork() { releaseInstance(this); }
TShowLogStrWork* TShowLogStrWork::Instance() { return instanceOf<TShowLogStrWork>().load(); }

TControlPanelWork::TControlPanelWork(platform::MainLoop& loop)
    : LogQueueThread(loop, "ControlPanelWork", kIntervalMs, 1) {
  claimInstance(this);
}
TControlPanelWork::~TControlPanelWork() { releaseInstance(this); }
TControlPanelWork* TControlPanelWork::Instance() { return instanceOf<TControlPanelWork>().load(); }

}  // namespace zorv
