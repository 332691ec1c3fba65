#include "platform/win/named_objects.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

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

NamedMutex::NamedMutex(const std::string& name) {
  std::string path = namedObjectPath(name, ".mutex");
  if (!path.empty()) fd_ = platform::openPrivateFile(path);
}

NamedMutex::~NamedMutex() {
  if (fd_ >= 0) ::close(fd_);
}

bool NamedMutex::lock(Millis timeoutMs) {
  if (fd_ < 0) return false;
  if (owned_) return true;
  Millis deadline = timeoutMs == kInfinite ? kInfinite : nowMs() + std::max<Millis>(timeoutMs, 0);
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      owned_ = true;
      return true;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (deadline != kInfinite && nowMs() >= deadline) return false;
    // flock has no timed form; look again shortly (the holder's section is short).
    sleepMs(deadline == kInfinite ? 5 : std::min<Millis>(5, deadline - nowMs()));
  }
}

void NamedMutex::unlock() {
  if (fd_ >= 0 && owned_) ::flock(fd_, LOCK_UN);
  owned_ = false;
}

std::unique_ptr<NamedMapping> NamedMapping::createOrOpen(const std::string& name, std::size_t size) {
  return open(name, size, true);
}

std::unique_ptr<NamedMapping> NamedMapping::openExisting(const std::string& name, std::size_t size) {
  return open(name, size, false);
}

std::unique_ptr<NamedMapping> NamedMapping::open(const std::string& name, std::size_t size, bool create) {
  if (size == 0) return nullptr;
  std::string path = namedObjectPath(name, ".map");
  if (path.empty()) return nullptr;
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
