#include "platform/random_bytes.h"

#include <pthread.h>
#include <sys/random.h>

#include <atomic>
#include <cerrno>

namespace platform {

bool randomBytes(void* out, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(out);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::getrandom(bytes + done, size - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

namespace {
std::atomic<unsigned> forks{0};
}  // namespace

unsigned forkGeneration() {
  // Registered before the first answer, so every fork after it is counted in the child.
  static const int watching = ::pthread_atfork(nullptr, nullptr, [] { forks.fetch_add(1); });
  (void)watching;
  return forks.load();
}

}  // namespace platform
