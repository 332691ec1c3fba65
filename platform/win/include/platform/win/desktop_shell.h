#pragma once
// The shell's "show the desktop" toggle (the shell automation object's ToggleDesktop). The
// system's shell minimises the shown top-level windows of every program and, at the next
// toggle, restores those of them that are still minimised; when there is none left to
// restore, the toggle shows the desktop again. Tests install a RecordingDesktopShell.

#include <mutex>
#include <vector>

#include "platform/win/windows.h"

namespace platform::win {

class DesktopShell {
 public:
  virtual ~DesktopShell() = default;
  // May throw when the shell cannot be reached.
  virtual void ToggleDesktop() = 0;
};

// The shell in use: the system's unless a test installed another.
DesktopShell& desktopShell();
void setDesktopShell(DesktopShell* shell);

class SystemDesktopShell : public DesktopShell {
 public:
  void ToggleDesktop() override;

 private:
  std::mutex m_;
  std::vector<HWND> minimised_;  // what the last toggle hid; restored by the next one
};

// Counts the toggles; can be made to fail as an unreachable shell does.
class RecordingDesktopShell : public DesktopShell {
 public:
  void ToggleDesktop() override;
  int toggles() const;
  void setFailing(bool failing);

 private:
  mutable std::mutex m_;
  int toggles_ = 0;
  bool failing_ = false;
};

class ScopedDesktopShell {
 public:
  explicit ScopedDesktopShell(DesktopShell& shell) { setDesktopShell(&shell); }
  ~ScopedDesktopShell() { setDesktopShell(nullptr); }
  ScopedDesktopShell(const ScopedDesktopShell&) = delete;
  ScopedDesktopShell& operator=(const ScopedDesktopShell&) = delete;
};

}  // namespace platform::win
