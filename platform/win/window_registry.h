#pragma once
// The table of every window of the user's programs, shared through a file in the per-user
// runtime folder that each process maps. A process that owns windows holds a lock on its own
// lock file for its whole life; the kernel drops the lock when the process dies, so entries of
// dead processes are recognised (and reclaimed) without trusting pids, which get reused.
// Handles come from a counter in the shared file and are never handed out twice.

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/screen.h"
#include "platform/win/windows.h"

namespace platform::win::detail {

enum WindowFlag : std::uint32_t {
  kVisible = 1,
  kMinimized = 2,
  kMaximized = 4,
  kTopMost = 8,
  kTouch = 16,      // registered for touch input
  kPresented = 32,  // shown by its owner's display (display.h)
  kForeign = 64,    // stands for another program's window on its owner's display (display.h)
};

// One window as stored in the shared file (fixed layout: every process maps the same bytes).
struct WindowEntry {
  std::uint32_t handle;  // 0: free slot
  std::uint32_t parent;
  std::uint64_t owner;  // token of the owner process
  std::int32_t pid;
  std::uint32_t flags;
  std::int32_t left, top, right, bottom;
  std::uint64_t z;  // larger is nearer the top within its band (top-most or not)
  std::uint32_t alpha;
  std::uint32_t touchFlags;  // RegisterTouchWindow's flags while registered for touch
  char className[kMaxClassNameBytes + 1];
  char title[kMaxTitleBytes + 1];
};

struct HotKeyEntry {
  std::uint64_t owner;  // 0: free slot
  std::uint32_t window;
  std::int32_t id;
  std::uint32_t modifiers;
  std::uint32_t key;
};

constexpr std::size_t kMaxWindows = 1024;
constexpr std::size_t kMaxHotKeys = 64;
constexpr std::size_t kMaxMessages = 1024;
constexpr std::size_t kMaxMessageNameBytes = 127;

struct SharedState {
  std::uint32_t magic;
  std::uint32_t version;
  std::uint32_t nextHandle;
  std::uint32_t foreground;
  std::uint64_t zCounter;
  std::int32_t screenWidth, screenHeight;
  std::int32_t cursorX, cursorY;
  std::uint32_t appBarState;
  std::uint32_t messageCount;
  WindowEntry windows[kMaxWindows];
  HotKeyEntry hotKeys[kMaxHotKeys];
  char messages[kMaxMessages][kMaxMessageNameBytes + 1];
};

class WindowRegistry {
 public:
  // The registry of the current runtime folder, opened on first use there.
  static WindowRegistry& instance();

  WindowRegistry(const WindowRegistry&) = delete;
  WindowRegistry& operator=(const WindowRegistry&) = delete;

  // This process's token; registers the process (lock file) on first use.
  std::uint64_t selfToken();
  // True for this process's token (without registering the process).
  bool isSelf(std::uint64_t token) const;
  std::string runtimeDir() const { return dir_; }
  // Path of the message socket of the process with that token.
  std::string socketPath(std::uint64_t token) const;

  // Runs `fn` with the shared state locked against every thread and process; with `reclaim`,
  // entries of dead processes are freed before `fn` runs.
  void withLock(const std::function<void(SharedState&)>& fn, bool reclaim = false);

  // Adds a window owned by this process; 0 when the table is full.
  HWND add(const std::string& className, const std::string& title, HWND parent);
  void remove(HWND window);
  // Removes a handle of this process standing for another program's window (kForeign), in one
  // step with the check: false, and nothing removed, when the handle stands for anything else.
  bool removeForeign(HWND window);
  // A copy of a live window's entry.
  std::optional<WindowEntry> get(HWND window);
  // Changes a live window's entry; false when it does not exist.
  bool update(HWND window, const std::function<void(SharedState&, WindowEntry&)>& fn);
  // Live top-level windows, top of the z-order first.
  std::vector<WindowEntry> topLevel();
  // These windows in the stacking order, bottom first; handles of no window are left out.
  std::vector<HWND> bottomFirst(const std::vector<HWND>& windows);
  // The live top-level windows shown at a point (visible, not minimized), top first: what a
  // hit test needs, read without copying whole entries or sweeping out dead processes (a
  // dead process's windows are only left out).
  std::vector<ShownWindow> shownAt(Point p);

  // True while the process holding that token lives.
  bool alive(std::uint64_t token);

 private:
  explicit WindowRegistry(std::string dir);
  // True while the file mapped is the one its folder holds (the file was not made anew).
  bool mapsItsFolder() const;
  // True once another file holds the folder's registry (the folder was removed and made anew:
  // a logout and a login); looked for at most every kRegistryRecheckMs. Under instance()'s lock.
  bool replacedInItsFolder();
  void reclaimDeadLocked(SharedState& s);
  static void removeLocked(SharedState& s, HWND window);
  bool aliveLocked(std::uint64_t token);
  void sweepDeadProcesses();

  std::string dir_;
  std::string filePath_;  // the shared file, in dir_
  int fd_ = -1;
  dev_t mappedDev_ = 0;  // the identity of the file mapped
  ino_t mappedIno_ = 0;
  Millis lookedAt_ = 0;  // when replacedInItsFolder last looked at the folder
  SharedState* state_ = nullptr;
  std::mutex m_;  // threads of this process; the file lock excludes other processes
  std::mutex tokenM_;
  std::atomic<std::uint64_t> token_{0};  // set once, under tokenM_
  int tokenFd_ = -1;
};

// Stores a text into a fixed field, cut at a UTF-8 character boundary.
void copyText(char* field, std::size_t capacity, const std::string& text);

}  // namespace platform::win::detail
