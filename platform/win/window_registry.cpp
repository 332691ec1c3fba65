#include "window_registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "platform/debug_output.h"
#include "platform/folders.h"
#include "platform/private_file.h"

namespace platform::win::detail {
namespace {

constexpr std::uint32_t kMagic = 0x57524547;  // "WREG"
constexpr std::uint32_t kVersion = 2;
constexpr std::uint32_t kFirstHandle = 0x00010010;
constexpr int kDefaultScreenWidth = 1920, kDefaultScreenHeight = 1080;

std::string hexToken(std::uint64_t token) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(token));
  return buf;
}

void screenSizeFromEnvironment(std::int32_t& w, std::int32_t& h) {
  w = kDefaultScreenWidth;
  h = kDefaultScreenHeight;
  const char* v = std::getenv("CT_SCREEN_SIZE");
  int pw = 0, ph = 0;
  if (v && std::sscanf(v, "%dx%d", &pw, &ph) == 2 && pw > 0 && ph > 0 && pw <= 32768 && ph <= 32768) {
    w = pw;
    h = ph;
  }
}

// Serialises the file lock between threads of this process too (flock belongs to the open
// file, which all threads share).
class FileLock {
 public:
  FileLock(std::mutex& m, int fd) : guard_(m), fd_(fd) { while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {} }
  ~FileLock() { ::flock(fd_, LOCK_UN); }

 private:
  std::lock_guard<std::mutex> guard_;
  int fd_;
};

// Every program of the user writes the shared file: texts read from it are cut at their field.
WindowEntry terminated(WindowEntry e) {
  e.className[sizeof e.className - 1] = 0;
  e.title[sizeof e.title - 1] = 0;
  return e;
}

}  // namespace

void copyText(char* field, std::size_t capacity, const std::string& text) {
  std::size_t n = std::min(text.size(), capacity - 1);
  // Never cut inside a UTF-8 sequence: step back over continuation bytes.
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(field, text.data(), n);
  field[n] = 0;
}

WindowRegistry& WindowRegistry::instance() {
  // Another when the runtime folder moved (tests point each case at its own folder), or when
  // its file was made anew (a logout and a login); the one of an earlier folder again when the
  // process is back there and its file is still the same.
  static std::mutex m;
  static WindowRegistry* current = nullptr;
  static auto* currentKey = new std::string;  // kept: threads may still ask at exit
  static auto* opened = new std::map<std::string, WindowRegistry*>;  // kept: threads may still hold them
  static auto* replaced = new std::vector<WindowRegistry*>;  // kept too: their windows still name them
  const char* v = std::getenv("XDG_RUNTIME_DIR");
  std::string key = v ? v : "";
  std::lock_guard g(m);
  if (current && key == *currentKey && !current->replacedInItsFolder()) return *current;
  WindowRegistry*& registry = (*opened)[key];
  if (!registry || !registry->mapsItsFolder()) {
    std::string dir;
    try {
      dir = folders::runtime();
    } catch (const std::exception& e) {
      debugOutput(std::string("window registry: ") + e.what());
    }
    if (registry) replaced->push_back(registry);
    registry = new WindowRegistry(dir);  // lives as long as the process
  }
  current = registry;
  *currentKey = key;
  return *current;
}

bool WindowRegistry::replacedInItsFolder() {
  // A registry of the process alone (no usable folder) has no file to be replaced.
  if (dir_.empty()) return false;
  // Asked of the file system only now and then: a look-up costs a path walk, and the registry is
  // used at every message. A clock gone back (a test's) asks at once.
  const Millis now = nowMs();
  if (now >= lookedAt_ && now - lookedAt_ < kRegistryRecheckMs) return false;
  lookedAt_ = now;
  // While no new file is there (logged out, not yet back) the old one serves.
  struct stat named{};
  return ::stat(filePath_.c_str(), &named) == 0 && (named.st_dev != mappedDev_ || named.st_ino != mappedIno_);
}

bool WindowRegistry::mapsItsFolder() const {
  if (dir_.empty()) return false;
  // The mapped file stays open, so no new file of the folder can have its inode meanwhile.
  struct stat named{};
  return ::stat(filePath_.c_str(), &named) == 0 && named.st_dev == mappedDev_ && named.st_ino == mappedIno_;
}

WindowRegistry::WindowRegistry(std::string dir) : dir_(std::move(dir)) {
  auto initialise = [this] {
    if (state_->magic == kMagic && state_->version == kVersion) return;
    std::memset(state_, 0, sizeof(SharedState));
    state_->magic = kMagic;
    state_->version = kVersion;
    state_->nextHandle = kFirstHandle;
    screenSizeFromEnvironment(state_->screenWidth, state_->screenHeight);
    state_->cursorX = state_->screenWidth / 2;
    state_->cursorY = state_->screenHeight / 2;
    state_->appBarState = ABS_ALWAYSONTOP;
  };
  if (!dir_.empty()) {
    filePath_ = dir_ + "/windows";
    fd_ = openPrivateFile(filePath_);
    if (fd_ >= 0) {
      std::mutex local;
      FileLock lock(local, fd_);
      struct stat st{};
      bool sized = ::fstat(fd_, &st) == 0 &&
                   (static_cast<std::size_t>(st.st_size) >= sizeof(SharedState) || ::ftruncate(fd_, sizeof(SharedState)) == 0);
      void* p = sized ? ::mmap(nullptr, sizeof(SharedState), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0) : MAP_FAILED;
      if (p != MAP_FAILED) {
        mappedDev_ = st.st_dev;
        mappedIno_ = st.st_ino;
        lookedAt_ = nowMs();
        state_ = static_cast<SharedState*>(p);
        initialise();
        return;
      }
    }
    debugOutput("window registry: cannot use " + dir_ + "; this program's windows are its own");
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    dir_.clear();
  }
  // Without a usable runtime folder the program keeps a registry of its own: its windows and
  // messages work inside the process, and other programs do not see them.
  void* p = ::mmap(nullptr, sizeof(SharedState), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  state_ = static_cast<SharedState*>(p);
  initialise();
}

namespace {

// Removes the lock and socket files of the processes registered here, at a normal exit.
void removeOwnFilesAtExit(std::string lockPath, std::string socketPath) {
  static std::mutex m;
  static auto* files = new std::vector<std::string>;
  std::lock_guard g(m);
  if (files->empty())
    std::atexit([] {
      std::lock_guard g(m);
      for (const auto& f : *files) ::unlink(f.c_str());
    });
  files->push_back(std::move(lockPath));
  files->push_back(std::move(socketPath));
}

}  // namespace

std::uint64_t WindowRegistry::selfToken() {
  std::lock_guard g(tokenM_);
  if (token_) return token_;
  if (dir_.empty()) {  // a registry of this process alone: no one else needs to know we live
    std::uint64_t t = 0;
    while (t == 0)
      if (::getrandom(&t, sizeof t, 0) != sizeof t) t = static_cast<std::uint64_t>(::getpid()) << 20 | 1;
    token_ = t;
    return token_;
  }
  for (int attempt = 0; attempt < 16 && !token_; ++attempt) {
    std::uint64_t t = 0;
    if (::getrandom(&t, sizeof t, 0) != sizeof t || t == 0) continue;
    // The lock file appears under its name already locked (link of a locked new file), so
    // no one ever finds it unlocked while this process lives.
    std::string path = dir_ + "/p-" + hexToken(t) + ".lock";
    std::string fresh = path + ".new";
    int fd = openPrivateFile(fresh, O_EXCL);
    if (fd < 0) continue;
    bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::link(fresh.c_str(), path.c_str()) == 0;
    ::unlink(fresh.c_str());
    if (!ok) {
      ::close(fd);
      continue;
    }
    tokenFd_ = fd;  // held until the process ends; the kernel releases it then
    token_ = t;
    removeOwnFilesAtExit(path, socketPath(t));
  }
  if (!token_) throw std::runtime_error("cannot register this process in " + dir_);
  sweepDeadProcesses();
  return token_;
}

bool WindowRegistry::isSelf(std::uint64_t token) const { return token != 0 && token == token_; }

void WindowRegistry::sweepDeadProcesses() {
  // Programs that ended without windows left behind (killed ones) leave their lock and socket
  // files; whoever registers next clears them.
  std::error_code ec;
  std::vector<std::uint64_t> tokens;
  for (const auto& e : std::filesystem::directory_iterator(dir_, ec)) {
    std::string name = e.path().filename().string();
    unsigned long long t = 0;
    char tail[8] = {};
    if (name.size() == 23 && std::sscanf(name.c_str(), "p-%16llx.%5s", &t, tail) == 2 && std::string(tail) == "lock")
      tokens.push_back(t);
  }
  FileLock lock(m_, fd_);
  for (std::uint64_t t : tokens) aliveLocked(t);
}

std::string WindowRegistry::socketPath(std::uint64_t token) const {
  return dir_.empty() ? std::string() : dir_ + "/p-" + hexToken(token) + ".sock";
}

bool WindowRegistry::aliveLocked(std::uint64_t token) {
  if (token == 0) return false;
  if (token == token_) return true;
  if (dir_.empty()) return false;
  std::string path = dir_ + "/p-" + hexToken(token) + ".lock";
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  if (!held) {
    // The owner is gone: clear its files (under the registry lock, so no one is reusing them).
    ::unlink(path.c_str());
    ::unlink(socketPath(token).c_str());
  }
  ::close(fd);
  return held;
}

bool WindowRegistry::alive(std::uint64_t token) {
  bool result = false;
  FileLock lock(m_, fd_);
  result = aliveLocked(token);
  return result;
}

void WindowRegistry::reclaimDeadLocked(SharedState& s) {
  std::map<std::uint64_t, bool> seen;
  auto isAlive = [&](std::uint64_t t) {
    auto it = seen.find(t);
    if (it != seen.end()) return it->second;
    return seen[t] = aliveLocked(t);
  };
  for (auto& w : s.windows) {
    if (w.handle && !isAlive(w.owner)) {
      if (s.foreground == w.handle) s.foreground = 0;
      std::memset(&w, 0, sizeof w);
    }
  }
  for (auto& k : s.hotKeys)
    if (k.owner && !isAlive(k.owner)) std::memset(&k, 0, sizeof k);
}

void WindowRegistry::withLock(const std::function<void(SharedState&)>& fn, bool reclaim) {
  FileLock lock(m_, fd_);
  if (reclaim) reclaimDeadLocked(*state_);
  fn(*state_);
}

HWND WindowRegistry::add(const std::string& className, const std::string& title, HWND parent) {
  std::uint64_t self = selfToken();
  HWND result = 0;
  withLock([&](SharedState& s) {
    WindowEntry* slot = nullptr;
    for (auto& w : s.windows)
      if (!w.handle) {
        slot = &w;
        break;
      }
    if (!slot) return;
    // Handles are never handed out twice; after a wrap, skip any still in use.
    HWND h;
    do {
      h = s.nextHandle;
      s.nextHandle = s.nextHandle >= 0xFFFFFF00u ? kFirstHandle : s.nextHandle + 4;
    } while (std::any_of(std::begin(s.windows), std::end(s.windows), [h](const WindowEntry& w) { return w.handle == h; }));
    std::memset(slot, 0, sizeof *slot);
    slot->handle = h;
    slot->parent = parent;
    slot->owner = self;
    slot->pid = ::getpid();
    slot->alpha = 255;
    slot->z = ++s.zCounter;
    copyText(slot->className, sizeof slot->className, className);
    copyText(slot->title, sizeof slot->title, title);
    result = h;
  }, true);
  return result;
}

void WindowRegistry::removeLocked(SharedState& s, HWND window) {
  for (auto& w : s.windows)
    if (w.handle == window) std::memset(&w, 0, sizeof w);
  for (auto& k : s.hotKeys)
    if (k.window == window) std::memset(&k, 0, sizeof k);
  if (s.foreground == window) s.foreground = 0;
}

void WindowRegistry::remove(HWND window) {
  withLock([&](SharedState& s) { removeLocked(s, window); });
}

bool WindowRegistry::removeForeign(HWND window) {
  bool removed = false;
  if (!window) return false;
  withLock([&](SharedState& s) {
    for (const auto& w : s.windows)
      if (w.handle == window && isSelf(w.owner) && (w.flags & kForeign)) {
        removeLocked(s, window);
        removed = true;
        return;
      }
  });
  return removed;
}

std::optional<WindowEntry> WindowRegistry::get(HWND window) {
  std::optional<WindowEntry> result;
  if (!window) return result;
  withLock([&](SharedState& s) {
    for (const auto& w : s.windows)
      if (w.handle == window && aliveLocked(w.owner)) result = terminated(w);
  });
  return result;
}

bool WindowRegistry::update(HWND window, const std::function<void(SharedState&, WindowEntry&)>& fn) {
  bool found = false;
  if (!window) return false;
  withLock([&](SharedState& s) {
    for (auto& w : s.windows)
      if (w.handle == window && aliveLocked(w.owner)) {
        fn(s, w);
        found = true;
        return;
      }
  });
  return found;
}

namespace {

// The stacking order, top first: top-most windows above the others, then the later raised.
bool stackedAbove(bool topMostA, std::uint64_t zA, bool topMostB, std::uint64_t zB) {
  if (topMostA != topMostB) return topMostA;
  return zA > zB;
}

}  // namespace

std::vector<WindowEntry> WindowRegistry::topLevel() {
  std::vector<WindowEntry> result;
  withLock([&](SharedState& s) {
    for (const auto& w : s.windows)
      // Handles standing for windows on another process's display are that process's own.
      if (w.handle && !w.parent && (!(w.flags & kForeign) || isSelf(w.owner))) result.push_back(terminated(w));
  }, true);
  std::sort(result.begin(), result.end(), [](const WindowEntry& a, const WindowEntry& b) {
    return stackedAbove((a.flags & kTopMost) != 0, a.z, (b.flags & kTopMost) != 0, b.z);
  });
  return result;
}

std::vector<HWND> WindowRegistry::bottomFirst(const std::vector<HWND>& windows) {
  struct Place {
    HWND handle;
    bool topMost;
    std::uint64_t z;
  };
  std::vector<Place> places;
  withLock([&](SharedState& s) {
    for (const auto& w : s.windows)
      if (w.handle && std::find(windows.begin(), windows.end(), w.handle) != windows.end())
        places.push_back({w.handle, (w.flags & kTopMost) != 0, w.z});
  });
  // Equal places keep the handles' order (the older window lower).
  std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
    return stackedAbove(b.topMost, b.z, a.topMost, a.z) || (a.topMost == b.topMost && a.z == b.z && a.handle < b.handle);
  });
  std::vector<HWND> result;
  result.reserve(places.size());
  for (const Place& p : places) result.push_back(p.handle);
  return result;
}

std::vector<ShownWindow> WindowRegistry::shownAt(Point p) {
  struct Hit {
    ShownWindow shown;
    bool topMost;
    std::uint64_t z;
  };
  std::vector<Hit> hits;
  withLock([&](SharedState& s) {
    std::map<std::uint64_t, bool> alive;  // owner token: another process's, asked once
    for (const auto& w : s.windows) {
      if (!w.handle || w.parent || !(w.flags & kVisible) || (w.flags & kMinimized)) continue;
      const Rect bounds{w.left, w.top, w.right, w.bottom};
      if (!bounds.contains(p.x, p.y)) continue;
      if (!isSelf(w.owner)) {
        // Handles standing for windows on another process's display are that process's own.
        if (w.flags & kForeign) continue;
        auto it = alive.find(w.owner);
        if (it == alive.end()) it = alive.emplace(w.owner, aliveLocked(w.owner)).first;
        if (!it->second) continue;
      }
      hits.push_back({{w.handle, bounds, static_cast<std::uint8_t>(w.alpha)}, (w.flags & kTopMost) != 0, w.z});
    }
  });
  std::sort(hits.begin(), hits.end(),
            [](const Hit& a, const Hit& b) { return stackedAbove(a.topMost, a.z, b.topMost, b.z); });
  std::vector<ShownWindow> shown;
  shown.reserve(hits.size());
  for (const Hit& h : hits) shown.push_back(h.shown);
  return shown;
}

}  // namespace platform::win::detail
