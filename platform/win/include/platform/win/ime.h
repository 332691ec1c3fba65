#pragma once
// The input method's side of a window: each window has one input context (HIMC), which a
// program takes with ImmGetContext and gives back with ImmReleaseContext around every use. A
// program places the composition window (where the input method shows what is being typed)
// and sets its font; when the person finishes a text, the window gets WM_IME_COMPOSITION with
// GCS_RESULTSTR in lParam and reads the finished text from its context, as bytes of the ANSI
// code page (CP936) through ImmGetCompositionString, as the "A" functions of Windows give it
// (characters CP936 lacks become "?").
//
// Nothing here composes: the input method is whoever sets a window's result text
// (ImeSetResultString; the virtual screen's SendImeResult does it and delivers the message).
// Any thread may call in; one lock guards the contexts.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win/input.h"
#include "platform/win/windows.h"

namespace platform::win {

using HIMC = std::uint32_t;  // 0: none

// WM_IME_CHAR is in input.h, beside the other character messages.
constexpr UINT WM_IME_STARTCOMPOSITION = 0x010D, WM_IME_ENDCOMPOSITION = 0x010E, WM_IME_COMPOSITION = 0x010F;
// lParam of WM_IME_COMPOSITION and the index of ImmGetCompositionString.
constexpr LPARAM GCS_COMPSTR = 0x0008, GCS_RESULTSTR = 0x0800;
// Answers of ImmGetCompositionString besides a size.
constexpr long IMM_ERROR_NODATA = -1, IMM_ERROR_GENERAL = -2;

// Styles of the composition window's form.
constexpr unsigned CFS_DEFAULT = 0x0000, CFS_RECT = 0x0001, CFS_POINT = 0x0002, CFS_FORCE_POSITION = 0x0020;
struct COMPOSITIONFORM {
  unsigned dwStyle = CFS_DEFAULT;
  int x = 0, y = 0;  // ptCurrentPos, client coordinates of the window
  Rect rcArea;
  bool operator==(const COMPOSITIONFORM&) const = default;
};
// The composition window's font: what of LOGFONT a program sets here.
struct LOGFONT {
  int lfHeight = 0;
  int lfWeight = 0;
  std::uint8_t lfCharSet = 0;
  std::string lfFaceName;  // UTF-8
  bool operator==(const LOGFONT&) const = default;
};

// The window's input context (the same for each call while the window lives); 0 for no window.
// Every context taken is to be given back.
HIMC ImmGetContext(HWND window);
// False when the context is not the window's or was not taken.
bool ImmReleaseContext(HWND window, HIMC context);
bool ImmSetCompositionWindow(HIMC context, const COMPOSITIONFORM& form);
bool ImmGetCompositionWindow(HIMC context, COMPOSITIONFORM& form);
bool ImmSetCompositionFont(HIMC context, const LOGFONT& font);
bool ImmGetCompositionFont(HIMC context, LOGFONT& font);
// GCS_RESULTSTR or GCS_COMPSTR as CP936 bytes, without a closing zero: with a buffer length
// of 0 the number of bytes there are; otherwise at most `length` bytes copied and their
// number answered. IMM_ERROR_GENERAL for an unknown context, IMM_ERROR_NODATA for another index.
long ImmGetCompositionString(HIMC context, LPARAM index, void* buffer, std::uint32_t length);

// The input method: the finished text (UTF-8) of the window's context; "" clears it. False
// for no window.
bool ImeSetResultString(HWND window, std::string_view utf8);
// Contexts taken and not given back, over all windows (a leak check for tests).
int ImeContextsInUse();

}  // namespace platform::win
