#include "platform/thread.h"

#include <pthread.h>

#include "platform/clock.h"

namespace platform {
namespace {
thread_local std::string tlsName;

// Runs on the new thread: adopts the clock place its creator reserved and detaches at the end.
struct AdoptedThread {
  explicit AdoptedThread(Clock& c) : clock(c) { clock.adoptReservedThread(); }
  ~AdoptedThread() { clock.detachThread(); }
  Clock& clock;
};
}  // namespace

std::string kernelThreadName(const std::string& name) { return name.substr(0, 15); }

void setCurrentThreadName(const std::string& name) {
  tlsName = name;
  pthread_setname_np(pthread_self(), kernelThreadName(name).c_str());
}

const std::string& currentThreadName() { return tlsName; }

std::thread startThread(std::string name, std::function<void()> body) {
  Clock& c = clock();
  c.reserveThread();
  return std::thread([&c, name = std::move(name), body = std::move(body)] {
    AdoptedThread adopted(c);
    setCurrentThreadName(name);
    body();
  });
}

std::jthread startJThread(std::string name, std::function<void(std::stop_token)> body) {
  Clock& c = clock();
  c.reserveThread();
  return std::jthread([&c, name = std::move(name), body = std::move(body)](std::stop_token st) {
    AdoptedThread adopted(c);
    setCurrentThreadName(name);
    body(st);
  });
}

}  // namespace platform
