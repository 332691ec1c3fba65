#pragma once
// Test support: a full disk, for the tests of saves. While it lives, this process may not
// write any file beyond `bytes` (RLIMIT_FSIZE): a write that would go further writes what fits
// and then fails with EFBIG, as a write to a full file system fails with ENOSPC. SIGXFSZ,
// which would end the process there, is ignored meanwhile. Pipes and terminals are not
// limited, so the test's own output still flows.

#include <sys/resource.h>

#include <csignal>

namespace platform::testing {

class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~ScopedFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = SIG_DFL;
};

}  // namespace platform::testing
