#pragma once
// Where the forms are shown. Chosen once, with the application's window or the first form's:
// when the program chose a display at start-up (platform/win/presenter.h; a program on X calls
// platform::x11::UseDisplayFromEnvironment in its main), this process's shown forms become
// windows of that display painted from their bitmaps and fed by its input, hot keys and
// monitors; else, or when the display fails to answer (logged once), everything stays on the
// virtual screen. Libraries and tests choose no display; the X tests connect to their own
// server.
//
// Popup menus and message boxes appear on the display too, drawn by this layer as small
// windows; a message box waits for the person (a service installed by a test still answers
// instead).
//
// On the display: top-most forms without a border are override-redirect windows (raised again
// over whatever comes above), other borderless forms undecorated managed windows; framed forms
// are managed windows showing the client area.
// Pixels of the transparent colour are left out and let the mouse through, as are windows
// with WS_EX_TRANSPARENT; with a compositing manager windows have alpha, without one alpha
// shows opaque and a window below alpha 16 takes the mouse while showing nothing.

#include <memory>
#include <string>

#include "platform/vcl/types.h"
#include "platform/win/windows.h"

namespace platform::win {
class PresentingDisplay;
}

namespace vcl {

class TCustomForm;
class TDialogService;
class TPopupMenu;

// Connects to the named display (of the kind the program chose) and shows the forms there from
// now on; false (and the forms stay where they were) when it does not answer or the program
// chose no kind of display.
bool ConnectDisplay(const std::string& name);
// Back to the virtual screen alone.
void DisconnectDisplay();
// The display in use; null on the virtual screen.
std::shared_ptr<platform::win::PresentingDisplay> CurrentFormDisplay();
// Whether a form's alpha blends it over what lies below: always on the virtual screen, on the
// display only while a compositing manager runs (else alpha shows opaque).
bool DisplayBlendsAlpha();
// Sends the forms' changed pixels to the display now instead of from the loop, for paints that
// must show before the caller goes on without the loop (an animation's steps, a flash); nothing
// on the virtual screen, which shows them at once.
void PresentNow();
// Paints again at once the parts of the forms that a closed popup uncovered, so that a capture
// of the screen made next shows the forms (a menu item taking a snapshot); nothing on the
// virtual screen.
void RepaintExposedNow();

namespace detail {
// Connects to the display the program chose, the first time only.
void ChooseDisplayOnce();
// A form's window is made: it is shown on the display when there is one.
void FormWindowCreated(TCustomForm& form);
// The form's pixels changed within `rect` (the form's coordinates, its frame included).
void FormNeedsPresent(TCustomForm& form, const TRect& rect);
// A control's cursor, the program-wide one or the cursor table changed: the pointer shows the
// cursor now due where it is.
void CursorsChanged();
// Shows the menu on the display at a screen point, in `window` (made, owned by the menu, when
// null); returns the window, or null without a display.
TCustomForm* ShowPopupOnDisplay(TPopupMenu& menu, TCustomForm* window, int x, int y);
// Message boxes a person answers on the display; null without a display.
TDialogService* DisplayDialogService();
// A press on the display anywhere but on an open popup closes the popup (and is not passed
// on); true when one was closed.
bool DismissPopupsExcept(platform::win::HWND window);
}  // namespace detail

}  // namespace vcl
