#include "platform/win/named_objects.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "platform/folders.h"
#include "platform/private_file.h"

namespace platform::win {
namespace {

constexpr std::size_t kMaxNameBytes = 200;

bool flockRetrying(int fd, int op) {
  for (;;) {
    if (::flock(fd, op) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Held while deciding whether a mapping exists, so that decision and the creator's first
// hold are one step for every other process.
class GuardLock {
 public:
  explicit GuardLock(const std::string& path) : fd_(platform::openPrivateFile(path)) {
    if (fd_ >= 0 && !flockRetrying(fd_, LOCK_EX)) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~GuardLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace

std::string namedObjectPath(const std::string& name, const std::string& suffix) {
  std::string n = name;
  for (const char* prefix : {"Local\\", "Global\\"})
    if (n.rfind(prefix, 0) == 0) n = n.substr(std::char_traits<char>::length(prefix));
  if (n.empty() || n.size() > kMaxNameBytes) return {};
  for (char& c : n)
    if (c == '/' || c == '\\' || c == '\0') c = '_';
  if (n == "." || n == "..") return {};
  try {
    return folders::runtime() + "/" + n + suffix;
  } catch (const std::exception&) {
    return {};  // no private runtime folder: no named objects
  }
}

namespace {

pthread_mutex_t* mutexIn(const NamedMapping& block) { return static_cast<pthread_mutex_t*>(block.data()); }

// Shared between processes; robust, so a dead owner's mutex passes to the next waiter; priority
// inheriting, so the kernel hands it to its first waiter at each unlock instead of letting any
// thread that comes by take it (waiters of one priority queue in their order of arrival);
// error checking, so a second object of the same thread is told instead of deadlocking.
void initSharedMutex(void* memory) {
  pthread_mutexattr_t attr;
  ::pthread_mutexattr_init(&attr);
  ::pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
  ::pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
  ::pthread_mutexattr_setprotocol(&attr, PTHREAD_PRIO_INHERIT);
  ::pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK);
  ::pthread_mutex_init(static_cast<pthread_mutex_t*>(memory), &attr);
  ::pthread_mutexattr_destroy(&attr);
}

timespec realTimeIn(Millis ms) {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  t.tv_sec += static_cast<time_t>(ms / 1000);
  t.tv_nsec += static_cast<long>(ms % 1000) * 1'000'000;
  if (t.tv_nsec >= 1'000'000'000) {
    t.tv_sec += 1;
    t.tv_nsec -= 1'000'000'000;
  }
  return t;
}

}  // namespace

NamedMutex::NamedMutex(const std::string& name) {
  std::string path = namedObjectPath(name, ".mutex");
  if (!path.empty()) block_ = NamedMapping::openFile(path, sizeof(pthread_mutex_t), true, initSharedMutex);
}

NamedMutex::~NamedMutex() { unlock(); }

bool NamedMutex::lock(Millis timeoutMs) {
  if (!block_) return false;
  if (owned_) return true;
  pthread_mutex_t* m = mutexIn(*block_);
  const Millis deadline = timeoutMs == kInfinite ? kInfinite : nowMs() + std::max<Millis>(timeoutMs, 0);
  // The kernel's wait runs on real time; a test's virtual clock cannot move through it, so
  // there the mutex is looked at every 5 ms of the clock instead (no order of service).
  const bool realTime = &clock() == &realClock();
  for (;;) {
    const Millis left = deadline == kInfinite ? kInfinite : std::max<Millis>(deadline - nowMs(), 0);
    int r;
    if (!realTime || left == 0)
      r = ::pthread_mutex_trylock(m);
    else if (left == kInfinite)
      r = ::pthread_mutex_lock(m);
    else {
      const timespec until = realTimeIn(left);
      r = ::pthread_mutex_timedlock(m, &until);
    }
    if (r == EOWNERDEAD) r = ::pthread_mutex_consistent(m);
    if (r == 0) {
      owned_ = true;
      return true;
    }
    if (r == EDEADLK) {
      // This thread owns it through another object: it cannot come free while we wait.
      if (left != kInfinite) sleepMs(left);
      return false;
    }
    if (r != EBUSY && r != ETIMEDOUT) return false;
    if (left == 0 || (deadline != kInfinite && nowMs() >= deadline)) return false;
    // Real time may have jumped ahead of the process clock: the wait goes on.
    if (!realTime) sleepMs(std::min<Millis>(5, left));
  }
}

void NamedMutex::unlock() {
  if (block_ && owned_) ::pthread_mutex_unlock(mutexIn(*block_));
  owned_ = false;
}

std::unique_ptr<NamedMapping> NamedMapping::createOrOpen(const std::string& name, std::size_t size) {
  return open(name, size, true);
}

std::unique_ptr<NamedMapping> NamedMapping::openExisting(const std::string& name, std::size_t size) {
  return open(name, size, false);
}

std::unique_ptr<NamedMapping> NamedMapping::open(const std::string& name, std::size_t size, bool create) {
  std::string path = namedObjectPath(name, ".map");
  if (path.empty()) return nullptr;
  return openFile(path, size, create, nullptr);
}

std::unique_ptr<NamedMapping> NamedMapping::openFile(const std::string& path, std::size_t size, bool create,
                                                     const std::function<void(void*)>& initNew) {
  if (size == 0) return nullptr;
  GuardLock guard(path + "-guard");
  if (!guard.ok()) return nullptr;
  int fd = platform::openPrivateFile(path);
  if (fd < 0) return nullptr;
  std::unique_ptr<NamedMapping> m(new NamedMapping());
  m->fd_ = fd;
  m->path_ = path;
  m->size_ = size;
  // Every user of the mapping holds a shared lock on its file: when an exclusive lock can be
  // had, no live process has it open, and what the file holds is left over from a dead one.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    if (!create) return nullptr;
    if (::ftruncate(fd, 0) != 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) return nullptr;
    m->existed_ = false;
  } else {
    struct stat st{};
    if (::fstat(fd, &st) != 0 || static_cast<std::size_t>(st.st_size) < size) return nullptr;
    m->existed_ = true;
  }
  // Safe to convert here: every other process takes its locks under the guard.
  if (!flockRetrying(fd, LOCK_SH)) return nullptr;
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) return nullptr;
  m->data_ = p;
  if (!m->existed_ && initNew) initNew(p);
  return m;
}

bool NamedMapping::heldByOthers() const {
  GuardLock guard(path_ + "-guard");
  if (!guard.ok()) return true;
  // Our shared lock converts to an exclusive one only when no one else holds the file; it is
  // turned back at once, under the guard like every decision about this mapping.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) return true;
  flockRetrying(fd_, LOCK_SH);
  return false;
}

NamedMapping::~NamedMapping() {
  if (data_) ::munmap(data_, size_);
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform::win
