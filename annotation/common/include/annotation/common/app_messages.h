#pragma once
// Annotation's identity and the messages its main form, tool windows and sibling programs
// exchange besides the hard-toolbar commands (hard_toolbar.h) and the soft-toolbar handshake
// (common_fn.h).

#include <string>
#include <string_view>

#include "platform/win/windows.h"

namespace annotation {

// The instance GUID: the single-instance block and mutex are named after it, and Annotation's
// own windows carry it in their class names.
inline constexpr std::string_view kAnnotationGuid = "{C390B18F-2DB5-4821-92A8-53B0D270B5B4}";

// The class name an Annotation form registers: its own class name, the instance GUID and, as
// the wide-string form layer adds, ".UnicodeClass" ("TMainForm{C390B18F-...}.UnicodeClass").
// Sibling programs find Annotation's windows by these names only.
inline std::string AnnotationWindowClass(std::string_view formClassName) {
  return std::string(formClassName) + std::string(kAnnotationGuid) + ".UnicodeClass";
}

// Settings were written: holders reload Config.ini (wParam 0, lParam 0).
constexpr platform::win::UINT WM_CONFIG_CHANGED = platform::win::WM_USER + 900;  // 1924
// The overlay starts and ends marking with the screen-marking pen (no arguments).
constexpr platform::win::UINT WM_SCREENMARKPEN_BEGIN = platform::win::WM_USER + 901;  // 1925
constexpr platform::win::UINT WM_SCREENMARKPEN_END = platform::win::WM_USER + 902;    // 1926
// lParam non-zero: the popups show large (36-pixel) icons; 0: small (22-pixel) ones.
constexpr platform::win::UINT WM_POPUP_ICONSIZE = platform::win::WM_USER + 918;  // 1942
// To the tool-selection window: wParam 0, lParam the tool (2 first pen, 3 second pen, 4 eraser).
constexpr platform::win::UINT WM_SOFTBAR_SELECTTOOL = platform::win::WM_USER + 1125;  // 2149
// To the board program: whether it marks Office itself (answer 1: PowerPoint only).
constexpr platform::win::UINT WM_BOARD_OFFICEMARK_QUERY = platform::win::WM_USER + 4143;  // 5167
// The form layer's "repaint everything" request (CM_BASE + 52).
constexpr platform::win::UINT CM_INVALIDATE = 0xB034;

// The tool-selection window of a sibling program (exact class name, top-level, any title).
inline constexpr std::string_view kToolSelectionWindowClass = "{E0A39AD7-372E-4874-A959-DFE4B31D5831}";

}  // namespace annotation
