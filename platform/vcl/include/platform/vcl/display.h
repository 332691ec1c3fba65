#pragma once
// Where the forms are shown. Chosen once, with the application's window or the first form's:
// when $DISPLAY names an X server that answers, this process's shown forms become X windows
// painted from their bitmaps and fed by the server's input, hot keys and monitors
// (platform/x11); else, or when the server fails to answer (logged once), everything stays on
// the virtual screen. Test programs clear $DISPLAY; the X tests connect to their own server.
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

namespace platform::x11 {
class XDisplay;
}

namespace vcl {

class TCustomForm;
class TDialogService;
class TPopupMenu;

// Connects to the named X display and shows the forms there from now on; false (and the
// forms stay where they were) when it does not answer.
bool ConnectDisplay(const std::string& name);
// Back to the virtual screen alone.
void DisconnectDisplay();
// The X display in use; null on the virtual screen.
std::shared_ptr<platform::x11::XDisplay> CurrentXDisplay();
// Whether a form's alpha blends it over what lies below: always on the virtual screen, on the
// display only while a compositing manager runs (else alpha shows opaque).
bool DisplayBlendsAlpha();
// Sends the forms' changed pixels to the display now instead of from the loop, for paints that
// must show before the caller goes on without the loop (an animation's steps, a flash); nothing
// on the virtual screen, which shows them at once.
void PresentNow();

namespace detail {
// Chooses the display from $DISPLAY, the first time only.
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
