#pragma once
// Input as window messages: the message numbers of mouse, keyboard, focus, touch and gesture
// input, the MK_ key-state flags of mouse messages, and the extra information an input message
// carries (GetMessageExtraInfo), which drivers of injected input set to tell their input apart
// (board pens send 1 to 10; touch promoted to mouse input carries a signature).

#include <cstdint>

#include "platform/win/windows.h"

namespace platform::win {

constexpr UINT WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008;
constexpr UINT WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_SYSKEYDOWN = 0x0104,
               WM_SYSKEYUP = 0x0105;
constexpr UINT WM_GESTURE = 0x0119, WM_GESTURENOTIFY = 0x011A;
constexpr UINT WM_IME_CHAR = 0x0286;
constexpr UINT WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203,
               WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206, WM_MBUTTONDOWN = 0x0207,
               WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209, WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_TOUCH = 0x0240;
// The non-client (frame) forms of the mouse messages.
constexpr UINT WM_NCMOUSEMOVE = 0x00A0, WM_NCLBUTTONDOWN = 0x00A1, WM_NCLBUTTONUP = 0x00A2,
               WM_NCRBUTTONDOWN = 0x00A4, WM_NCRBUTTONUP = 0x00A5;

// WM_NCHITTEST (lParam the screen point packed as MakeLParam) answers what part of the window
// lies under the point: one of the HT codes.
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr LRESULT HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2, HTSYSMENU = 3, HTHSCROLL = 6, HTVSCROLL = 7,
                  HTMINBUTTON = 8, HTMAXBUTTON = 9, HTLEFT = 10, HTRIGHT = 11, HTTOP = 12, HTTOPLEFT = 13,
                  HTTOPRIGHT = 14, HTBOTTOM = 15, HTBOTTOMLEFT = 16, HTBOTTOMRIGHT = 17, HTCLOSE = 20;

// wParam of mouse messages: the buttons held and Shift/Ctrl.
constexpr WPARAM MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008,
                 MK_MBUTTON = 0x0010;

// MAKELPARAM / MAKEWPARAM: two 16-bit words, low first.
constexpr LPARAM MakeLParam(int low, int high) {
  return static_cast<LPARAM>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(low)) |
                             (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16));
}
constexpr WPARAM MakeWParam(int low, int high) { return static_cast<WPARAM>(static_cast<std::uint32_t>(MakeLParam(low, high))); }
constexpr int LoWord(std::uintptr_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); }
constexpr int HiWord(std::uintptr_t v) { return static_cast<std::uint16_t>((v >> 16) & 0xFFFF); }
// GET_X_LPARAM / GET_Y_LPARAM: the signed words.
constexpr int GetXLParam(LPARAM l) { return static_cast<std::int16_t>(l & 0xFFFF); }
constexpr int GetYLParam(LPARAM l) { return static_cast<std::int16_t>((l >> 16) & 0xFFFF); }

// The extra information of the input message the calling thread is handling; 0 outside one
// and for messages that carry none (posted messages).
LPARAM GetMessageExtraInfo();

// Marks the input delivered on this thread while it lives with an extra information, as the
// system does for the message it hands to a window; nests, putting the outer value back.
class ScopedMessageExtraInfo {
 public:
  explicit ScopedMessageExtraInfo(LPARAM extraInfo);
  ~ScopedMessageExtraInfo();
  ScopedMessageExtraInfo(const ScopedMessageExtraInfo&) = delete;
  ScopedMessageExtraInfo& operator=(const ScopedMessageExtraInfo&) = delete;

 private:
  LPARAM saved_;
};

// Mouse input the system made from touch or a pen carries this signature in the upper 24
// bits of its extra information ((extra & kMouseSignatureMask) == kTouchMouseSignature).
constexpr LPARAM kTouchMouseSignature = static_cast<LPARAM>(0xFF515700u);
constexpr LPARAM kMouseSignatureMask = static_cast<LPARAM>(0xFFFFFF00u);

}  // namespace platform::win
