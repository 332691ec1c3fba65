#pragma once
// Named kernel objects as the programs use them, kept as files in the per-user runtime folder
// (private to the user, mode 0700; each file 0600). Names are the original names; "Local\" and
// "Global\" prefixes are dropped and path separators replaced.
//
// Whether an object "exists" is decided by locks the kernel drops when a process dies, never by
// a file's presence: a crashed program never makes the next start believe it still runs.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/clock.h"

namespace platform::win {

// The file of the runtime folder that holds a named object; empty for a name that cannot be
// one (empty, too long, or only separators).
std::string namedObjectPath(const std::string& name, const std::string& suffix);

// CreateMutex / WaitForSingleObject / ReleaseMutex. Ownership belongs to this object: two
// objects of the same name exclude each other even inside one process.
class NamedMutex {
 public:
  explicit NamedMutex(const std::string& name);
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  bool valid() const { return fd_ >= 0; }
  // Waits up to `timeoutMs` (process clock; kInfinite: for ever) to own the mutex.
  bool lock(Millis timeoutMs);
  void unlock();
  bool owned() const { return owned_; }

 private:
  int fd_ = -1;
  bool owned_ = false;
};

// CreateFileMapping / OpenFileMapping with MapViewOfFile of the whole block. A mapping exists
// while a live process holds one open; a new one starts zero-filled.
class NamedMapping {
 public:
  // Opens the mapping of that name, or creates it with `size` bytes when none exists; nullptr
  // when neither works. existed() tells which. An existing mapping smaller than `size` is not
  // opened.
  static std::unique_ptr<NamedMapping> createOrOpen(const std::string& name, std::size_t size);
  // Opens the mapping only when it exists.
  static std::unique_ptr<NamedMapping> openExisting(const std::string& name, std::size_t size);

  ~NamedMapping();
  NamedMapping(const NamedMapping&) = delete;
  NamedMapping& operator=(const NamedMapping&) = delete;

  bool existed() const { return existed_; }
  // True while another live process holds the mapping too.
  bool heldByOthers() const;
  void* data() const { return data_; }
  std::size_t size() const { return size_; }
  const std::string& path() const { return path_; }

 private:
  NamedMapping() = default;
  static std::unique_ptr<NamedMapping> open(const std::string& name, std::size_t size, bool create);

  int fd_ = -1;
  void* data_ = nullptr;
  std::size_t size_ = 0;
  bool existed_ = false;
  std::string path_;
};

}  // namespace platform::win
