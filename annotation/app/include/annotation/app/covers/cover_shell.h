#pragma once
// The rules of the screen cover's and the spotlight's window (their base, TCoverForm in
// cover_form.h, applies them): a layered, colour-keyed window over the work area whose menu
// offers colours, transparency, a rectangle selection, a reset and exit, and whose choices go
// into the settings at once.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/vcl/actions.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/tool_bar.h"
#include "platform/win/windows.h"

namespace annotation {


// To the sibling program's main window when the person leaves a cover window by its exit
// action (wParam 0, lParam 0).
constexpr platform::win::UINT WM_COVER_TOOL_EXIT = platform::win::WM_USER + 2043;  // 3067

// The window's key colour: fuchsia, or a light blue when the sheet itself is fuchsia.
constexpr vcl::TColor kCoverKey = 0xFF00FF, kCoverKeyOfFuchsia = 0xF0CAA6;
vcl::TColor CoverKeyColor(std::int32_t backColor);
// Alpha 255 switches blending off; any other value blends, at least 1 so the window still
// takes the clicks.
void ApplyCoverLook(vcl::TCustomForm& form, std::uint8_t alpha, std::int32_t backColor);
// The alpha a transparency choice stores: (100 - percent) x 255 div 100.
std::uint8_t CoverAlphaOfPercent(int percent);
// The transparency choice an alpha shows: 100 - round(alpha / 255 x 100).
int CoverPercentOfAlpha(std::uint8_t alpha);

// The window shell as the form is made: a tool window alone, no border, double-buffered, placed
// by PlaceCoverWindow, freed when it closes. `closedNotice` (the form's own, left empty once
// run) runs as it closes, so the program forgets the cover at once even when its free waits
// for a dialog of the cover's.
void SetUpCoverWindow(vcl::TCustomForm& form, std::function<void()>& closedNotice);
// The window at the work area's top left, the work area's width, the screen's height less 50.
void PlaceCoverWindow(vcl::TCustomForm& form);
// A release within 2 pixels of the press on both axes is a click.
bool IsCoverClick(int pressX, int pressY, int releaseX, int releaseY);
// The exit action: closes the window, then posts WM_COVER_TOOL_EXIT to the sibling program's
// main window when it is there.
void ExitCoverWindow(vcl::TCustomForm& form);
// The colour dialog on `current`, the window out of the top-most band meanwhile; nullopt when
// cancelled.
std::optional<vcl::TColor> ChooseCoverColor(vcl::TCustomForm& form, vcl::TColor current);

// The taskbar's always-on-top bit: read once 300 ms after the window opens, and set again when
// the window closes when it was set then.
class TCoverTaskbarMark {
 public:
  static constexpr int kRecordMs = 300;
  // The once-only timer that records the mark, started, and the restore as the form is asked
  // to close; the form's destructor calls Restore too.
  vcl::TTimer* Attach(vcl::TCustomForm& form);
  void Record();
  void Restore() const;

 private:
  bool mark_ = false;
  bool recorded_ = false;
};

// The actions and menu both windows offer: colours, transparency, rectangle selection, reset,
// exit (Alt+F4). The handlers are the window's; the actions and items belong to `owner`.
class TCoverMenu {
 public:
  static constexpr vcl::TColor kBlack = 0x000000, kBlue = 0xFF0000, kGray = 0x808080;
  // The shortcut word of Alt+F4 (scAlt + VK_F4).
  static constexpr std::uint16_t kAltF4 = 0x8000 | vcl::VK_F4;

  struct Handlers {
    std::function<void(vcl::TColor)> OnColor;
    std::function<void()> OnCustomColor;
    std::function<void(int percent)> OnAlpha;
    std::function<void()> OnSelectRect, OnReset, OnExit;
    // The checks and enabled states, run as the menu opens.
    std::function<void()> OnUpdate;
  };

  TCoverMenu(vcl::TComponent* owner, Handlers handlers);

  vcl::TActionList* alMain;
  vcl::TPopupMenu* ppMenu;
  vcl::TAction *acColorBlack, *acColorBlue, *acColorGray, *acColorCustom;
  // 0 %, 10 %, ... 100 %; the menu lists 0 to 80 %.
  std::array<vcl::TAction*, 11> acAlpha;
  vcl::TAction *acSelectRect, *acReset, *actExit;

  vcl::TAction* NewAction(const std::string& caption, std::function<void()> execute, int tag = 0);
  vcl::TMenuItem* AddSubmenu(const std::string& caption);
  vcl::TMenuItem* AddItem(vcl::TMenuItem* parent, vcl::TAction* action);
  // The submenus in the window's order: the colours first, then the window's own and the
  // transparency (0 to 80 %), then AddTail.
  void AddColors();
  void AddTransparency();
  // "选择矩形区域(&R)", "还原(&E)", "退出(&X)".
  void AddTail();
  // Checks the colour and transparency actions of the settings.
  void CheckColorAndAlpha(std::int32_t backColor, std::uint8_t alpha);
  // The menu panel: a tool bar with the drop-down "菜单" (opens the menu under it) and an exit
  // button, on the window.
  vcl::TPanel* MakeMenuPanel(vcl::TWinControl* parent);
  // Opens the menu under the "菜单" button, as its click does.
  void PopupAtMenuButton();
  // Esc closes the window; the menu key and Shift+F10 open the menu at its button (the window
  // takes the keyboard, so the menu is reached without the mouse); a key with the shortcut of an
  // enabled action runs it.
  void KeyDown(vcl::TCustomForm& form, std::uint16_t key, vcl::TShiftState shift);
  // The release rule: nothing unless the sheet or view is dragging; a right release closes the
  // window; any other ends the drag (`endDrag`) and, when it is a click, opens the menu at its
  // screen point.
  void MouseRelease(vcl::TCustomForm& form, bool dragging, vcl::TMouseButton button, int pressX, int pressY, int x,
                    int y, const std::function<void()>& endDrag);

 private:
  vcl::TComponent* owner_;
  Handlers handlers_;
  vcl::TRzToolButton* menuButton_ = nullptr;  // "菜单", made with the panel
};

}  // namespace annotation
