#include "platform/win/desktop_shell.h"

#include <atomic>
#include <stdexcept>

namespace platform::win {
namespace {

std::atomic<DesktopShell*> installed{nullptr};

}  // namespace

DesktopShell& desktopShell() {
  static SystemDesktopShell system;
  DesktopShell* shell = installed.load();
  return shell ? *shell : system;
}

void setDesktopShell(DesktopShell* shell) { installed.store(shell); }

void SystemDesktopShell::ToggleDesktop() {
  std::lock_guard lock(m_);
  // Bring back what the last toggle hid and is still minimised, bottom first so the windows
  // end in their old order with the topmost in front. A window the user restored meanwhile
  // stays as it is.
  std::vector<HWND> restore;
  restore.swap(minimised_);
  bool restored = false;
  for (auto it = restore.rbegin(); it != restore.rend(); ++it)
    if (IsWindow(*it) && IsIconic(*it)) {
      ShowWindow(*it, SW_RESTORE);
      restored = true;
    }
  if (restored) return;
  // Nothing of ours to bring back: this toggle shows the desktop. Windows the user had
  // minimised are not ours to restore later.
  for (HWND w : EnumWindows())
    if (IsWindowVisible(w) && !IsIconic(w)) {
      ShowWindow(w, SW_MINIMIZE);
      minimised_.push_back(w);
    }
}

void RecordingDesktopShell::ToggleDesktop() {
  std::lock_guard lock(m_);
  if (failing_) throw std::runtime_error("the shell automation object cannot be created");
  ++toggles_;
}

int RecordingDesktopShell::toggles() const {
  std::lock_guard lock(m_);
  return toggles_;
}

void RecordingDesktopShell::setFailing(bool failing) {
  std::lock_guard lock(m_);
  failing_ = failing;
}

}  // namespace platform::win
