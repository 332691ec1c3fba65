#pragma once
// Named kernel objects as the programs use them, kept as files in the per-user runtime folder
// (private to the user, mode 0700; each file 0600). Names are the original names; "Local\" and
// "Global\" prefixes are dropped and path separators replaced.
//
// Whether an object "exists" is decided by locks the kernel drops when a process dies, never by
// a file's presence: a crashed program never makes the next start believe it still runs.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/clock.h"

namespace platform::win {

// The file of the runtime folder that holds a named object; empty for a name that cannot be
// one (empty, too long, or only separators).
std::string namedObjectPath(const std::string& name, const std::string& suffix);

class NamedMapping;

// CreateMutex / WaitForSingleObject / ReleaseMutex. Ownership belongs to this object and the
// thread that locked it: two objects of the same name exclude each other even inside one
// process, and only that thread unlocks. Waiters are served in the order they came (a
// process-shared, robust, priority-inheriting pthread mutex in the object's file: the kernel
// queues its waiters and hands the mutex to the first). An owner that dies is released by the
// kernel, and the next waiter owns it (an abandoned mutex, as on Windows).
class NamedMutex {
 public:
  explicit NamedMutex(const std::string& name);
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  bool valid() const { return block_ != nullptr; }
  // Waits up to `timeoutMs` (process clock; kInfinite: for ever) to own the mutex. Locking an
  // object that is owned already answers true at once.
  bool lock(Millis timeoutMs);
  void unlock();
  bool owned() const { return owned_; }

 private:
  std::unique_ptr<NamedMapping> block_;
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
  friend class NamedMutex;
  NamedMapping() = default;
  static std::unique_ptr<NamedMapping> open(const std::string& name, std::size_t size, bool create);
  // The block in `path`; `initNew` fills a new one before any other process can see it.
  static std::unique_ptr<NamedMapping> openFile(const std::string& path, std::size_t size, bool create,
                                                const std::function<void(void*)>& initNew);

  int fd_ = -1;
  void* data_ = nullptr;
  std::size_t size_ = 0;
  bool existed_ = false;
  std::string path_;
};

}  // namespace platform::win
