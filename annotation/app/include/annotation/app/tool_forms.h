#pragma once
// The tool windows the hidden main form creates and owns, behind one interface: the long-press
// popups, the settings dialog, the reveal (screen cover) and spotlight windows, the desktop
// overlay and the full-screen snapshot capture. The main form decides when each is made, shown,
// dropped or freed; an implementation makes the real window. The program fills one entry per
// tool window as it is built; tests install a recording one.
//
// Lifetime: a window made by TToolForms lives until it reports its end through its destroyed
// or closed notice, or until the main form frees it (Free) or drops it (Drop). After either,
// the main form never touches it again, and an implementation may delete it then. Free fires
// no closed notice (the main form has let go already). Notices run on the main thread.

#include <functional>
#include <memory>
#include <string>

#include "annotation/common/config_info.h"
#include "boardctrl/foundation/ruvo_types.h"
#include "platform/win/windows.h"

namespace zorv {
class TZorvImageEx;
}

namespace annotation {

// The long-press popups, in the order CloseLongPressPopups closes them.
enum class TPopupKind { ToolBox, Eraser, Pen, Snapshot, WebSite, CustomFn };
inline constexpr int kPopupKindCount = 6;
const char* PopupKindName(TPopupKind kind);

// Where a popup shows: the screen edge the hard toolbar sits at, and, when AtPoint is set,
// around the point (else the popup chooses its own place).
struct TPopupPlace {
  int AnchorSide = 0;
  bool AtPoint = false;
  int X = 0, Y = 0;
};

// What a popup tells the main form. Each popup uses the events of its kind.
struct TPopupNotices {
  std::function<void()> OnPopupDestroy;
  std::function<void(int pen)> OnPenChosen;                  // pen popup: 1 or 2
  std::function<void(boardctrl::TEraserTypeEnum type)> OnEraserChosen;  // eraser popup
  std::function<void(TSnapshotModeEnum mode)> OnSnapshotModeChosen;
  std::function<void(int index)> OnItemChosen;  // web-site and custom-function popups
  std::function<void()> OnConfigClick;          // web-site and custom-function popups
};

class TToolPopup {
 public:
  virtual ~TToolPopup() = default;
  virtual void ShowAtPoint(const TPopupPlace& place) = 0;
  // The pen popup while its colour or texture dialog is open; false for the others.
  virtual bool Busy() const = 0;
  // The main form lets go: OnPopupDestroy is disconnected and the popup hidden; it frees
  // itself when its self-close timer closes it.
  virtual void Drop() = 0;
};

class TConfigDialog {
 public:
  virtual ~TConfigDialog() = default;
  virtual platform::win::HWND Handle() = 0;
  // Pages: 0 screen marking, 1 eraser, 2 spotlight, 3 reveal, 4 snapshot, 6 web sites, 7 F1,
  // 8 F2, 11 advanced; other numbers keep the current page. Shows the dialog.
  virtual void ShowPage(int page) = 0;
  virtual void Free() = 0;
};

// The reveal and the spotlight window.
class TCoverWindow {
 public:
  virtual ~TCoverWindow() = default;
  virtual platform::win::HWND Handle() = 0;
  virtual void Show() = 0;
  // Closes it as its own close button does: its closed notice follows.
  virtual void Close() = 0;
  virtual void Free() = 0;
};

struct TOverlayNotices {
  std::function<void()> OnConfigRequest;
  std::function<void()> OnSaveAsPicture;
  std::function<void()> OnSaveToBoard;
  std::function<void()> OnOverlayDestroyed;
};

class TOverlayWindow {
 public:
  virtual ~TOverlayWindow() = default;
  virtual platform::win::HWND Handle() = 0;
  virtual bool Visible() const = 0;
  // In its blank mode the overlay only serves a reveal or spotlight window.
  virtual bool BlankMode() const = 0;
  // A zoom capture is running in it.
  virtual bool ZoomCaptureRunning() const = 0;
  // The left button is held down on its canvas.
  virtual bool LeftButtonDown() const = 0;
  virtual void Show() = 0;
  // A mode name: "NormalPen", "ArtPen", "OfficeSnapView", "Eraser", "Clean", "ZoomIn".
  virtual void SetMode(const std::string& mode) = 0;
  virtual void Free() = 0;
};

class TToolForms {
 public:
  virtual ~TToolForms() = default;
  // Each returns the new window, or null when it cannot be made (the caller then goes on
  // without it). `number` is the pen (1, 2) of a pen popup and the list (1, 2) of a
  // custom-function popup, 0 otherwise.
  virtual TToolPopup* CreatePopup(TPopupKind kind, int number, TPopupNotices notices) = 0;
  virtual TConfigDialog* CreateConfigDialog(std::function<void()> onDestroyNotify) = 0;
  // `owner` is the overlay's window, or 0.
  virtual TCoverWindow* CreateReveal(platform::win::HWND owner, std::function<void()> onClosed) = 0;
  virtual TCoverWindow* CreateSpotlight(platform::win::HWND owner, std::function<void()> onClosed) = 0;
  virtual TOverlayWindow* CreateOverlay(TOverlayNotices notices) = 0;
  // The full-screen snapshot window's capture in a snapshot mode into `image`; true when the
  // person took a picture.
  virtual bool CaptureScreen(TSnapshotModeEnum mode, zorv::TZorvImageEx& image, bool playSound, bool showCamera) = 0;
};

// The program's tool forms.
std::unique_ptr<TToolForms> MakeProgramToolForms();

}  // namespace annotation
