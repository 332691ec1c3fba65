#pragma once
// The hard-toolbar commands: the codes Annotation, the board program and the button launchers
// exchange, the two messages that carry them, and THardToolBarCmd, which finds the windows
// and sends the messages. What a receiver does with each code belongs to the receiver.
//
// Both messages are sent, never posted: the sender waits for the answer (1 = done or ready,
// anything else = not done). A send to another program ends after the window layer's time-out
// (platform::win::kDefaultSendTimeoutMs) with 0, so a hung receiver reads as "not done".

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/enum_info.h"
#include "platform/win/windows.h"

namespace annotation {

// Codes travel as one byte; value names are what the command line and settings use.
// hctSpoltlight is spelled so; its button name is "Spotlight".
ZORV_ENUM(THardToolBarCmdType, hctNone, hctCheckActive, hctCheckReady, hctBringToFront, hctInternet, hctNormalPen,
          hctNormalThinPen, hctNormalMiddlePen, hctNormalBoldPen, hctPicIdentifyPen, hctArtPen, hctOfficeSnapView,
          hctEraser, hctGestureEraser, hctUnGestureEraser, hctClean, hctZoomIn, hctSpoltlight, hctReveal, hctSnapshot,
          hctEsc, hctConfig, hctCloseRevealAndSpotlight, hctToolBox, hctR36F1, hctR36F2, hctLongPressInternet,
          hctLongPressFirstPen, hctLongPressSecondPen, hctLongPressEraser, hctLongPressSnapshot, hctLongPressToolBox,
          hctLongPressR36F1, hctLongPressR36F2)

// wParam: WindowGuard of the receiver; lParam: byte 0 the code, byte 1 the settings page
// (hctConfig), byte 2 the extra argument (long-press codes).
constexpr platform::win::UINT WM_HARDTOOLBAR_CMD = platform::win::WM_USER + 2001;  // 3025
// wParam: x in the low, y in the high 16 bits (screen point, each cut to 16 bits); lParam: the
// code in the low, the extra argument in the high 16 bits. No guard.
constexpr platform::win::UINT WM_HARDTOOLBAR_POINTCMD = platform::win::WM_USER + 2002;  // 3026

// Window classes looked for (exact names, top-level windows, any title).
inline constexpr std::string_view kAnnotationWindowClass = "TMainForm{C390B18F-2DB5-4821-92A8-53B0D270B5B4}.UnicodeClass";
inline constexpr std::string_view kBoardWindowClass = "TMainForm{D1CDD5F8-51D4-4B97-ABF5-1E161B0E35BD}.UnicodeClass";
inline constexpr std::string_view kScreenMarkWindowClass =
    "TScreenMarkForm{C390B18F-2DB5-4821-92A8-53B0D270B5B4}.UnicodeClass";
inline constexpr std::string_view kSnapshotWindowClass = "TSnapshotFullForm.UnicodeClass";

// Annotation's program file as teachers start it, started from the program folder when no
// Annotation answers (a file of the Windows program's name there is none of ours).
inline constexpr std::string_view kAnnotationProgram = "annotation";

// What a receiver reads out of the two messages.
struct THardToolBarCmdArgs {
  int Code = 0;        // as sent: codes above hctLongPressR36F2 are unknown to this build
  int Page = 0;        // settings page (WM_HARDTOOLBAR_CMD only)
  int Extra = 0;       // extra argument
  int X = 0, Y = 0;    // screen point, sign-extended from 16 bits (WM_HARDTOOLBAR_POINTCMD only)
};

class THardToolBarCmd {
 public:
  THardToolBarCmd() = delete;

  // Sends hctCheckReady; true when the window answers 1.
  static bool ProbeWindow(platform::win::HWND window);
  // Annotation's main window by class; with `probe`, only when it answers the probe.
  static platform::win::HWND FindAnnotationWindow(bool probe);
  // The board program's main window, the same way.
  static platform::win::HWND FindBoardWindow(bool probe);
  static platform::win::HWND FindScreenMarkWindow();
  static platform::win::HWND FindSnapshotWindow();

  // Codes 26 to 33.
  static bool IsLongPress(int code);
  // The code of a button name, compared ignoring case in table order; hctNone for any other
  // text (the value names are not button names).
  static THardToolBarCmdType CodeOfName(std::string_view name);

  // WM_HARDTOOLBAR_CMD with the window's guard and lParam = code; true when answered 1.
  static bool SendCmd(platform::win::HWND window, THardToolBarCmdType code);
  // hctConfig with the settings page in byte 1 of lParam.
  static bool SendConfigCmd(platform::win::HWND window, std::uint8_t page);
  // As SendCmd, with the extra argument in byte 2 of lParam.
  static bool SendCmdEx(platform::win::HWND window, THardToolBarCmdType code, std::uint8_t extra);
  // WM_HARDTOOLBAR_POINTCMD with the point (each coordinate cut to its low 16 bits).
  static bool SendPointCmd(platform::win::HWND window, THardToolBarCmdType code, int x, int y, std::uint8_t extra);

  // Sends hctSpoltlight to a running Annotation that answers the probe; else starts
  // "annotation Spotlight" from the program folder when the file is there; else nothing.
  static void StartSpotlight();

  // The receiver's side: the arguments of either message.
  static THardToolBarCmdArgs DecodeCmd(platform::win::LPARAM lParam);
  static THardToolBarCmdArgs DecodePointCmd(platform::win::WPARAM wParam, platform::win::LPARAM lParam);
};

}  // namespace annotation
