#include "platform/thread.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>

#include "platform/clock.h"

namespace platform {
namespace {
// Plain bytes, no destructor: a thread-local with one would keep a shared library that starts
// named threads from being unloaded while any of them lives (glibc counts such destructors
// against the library), so dlclose could never stop them.
constexpr std::size_t kNameCapacity = 128;
thread_local char tlsName[kNameCapacity];

// Runs on the new thread: adopts the clock place its creator reserved and detaches at the end.
struct AdoptedThread {
  explicit AdoptedThread(Clock& c) : clock(c) { clock.adoptReservedThread(); }
  ~AdoptedThread() { clock.detachThread(); }
  Clock& clock;
};
}  // namespace

std::string kernelThreadName(const std::string& name) { return name.substr(0, 15); }

void setCurrentThreadName(const std::string& name) {
  const std::size_t n = std::min(name.size(), kNameCapacity - 1);
  std::memcpy(tlsName, name.data(), n);
  tlsName[n] = '\0';
  pthread_setname_np(pthread_self(), kernelThreadName(name).c_str());
}

std::string currentThreadName() { return tlsName; }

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
