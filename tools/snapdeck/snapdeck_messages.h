#pragma once
// Snapdeck's identity and the window messages it exchanges with its own badges and with the
// outside recorder. The numbers are fixed: the recorder and the badges rely on them.

#include "platform/win/windows.h"

namespace snapdeck {

using platform::win::LPARAM;
using platform::win::UINT;

constexpr const char* kSnapdeckGuid = "{6DC833C8-9293-4D2D-A6F7-BBCCF63C6CB5}";
constexpr const char* kMainFormCaption = "trovaskhalvenet";
// The recorder: a program in Snapdeck's folder whose top-level window has this title.
constexpr const char* kRecorderFileName = "vscap.exe";
constexpr const char* kRecorderTitle = "Trovask";
// The recorder's last start argument.
constexpr int kRecorderMode = 101;

// To the hidden message window. WM_START_RECORDING's lParam (low 16 bits) says which step.
constexpr UINT WM_START_RECORDING = 0x0BE5;
constexpr LPARAM kStartRecorder = 0;     // the countdown ended
constexpr LPARAM kPrepareRecording = 1;  // the start badge was clicked
constexpr UINT WM_STOP_RECORDING = 0x0BE6;    // also to the recording bar: as its stop button
constexpr UINT WM_CANCEL_RECORDING = 0x0C02;  // the start badge closed without a click
// To the main window, from the recorder: the video file is written.
constexpr UINT WM_RECORDING_SAVED = 0x0C03;
// To the recorder's window.
constexpr UINT WM_RECORDER_STOP = 0x0FB9;
constexpr UINT WM_RECORDER_PAUSE = 0x13A1;
constexpr UINT WM_RECORDER_RESUME = 0x13A2;

}  // namespace snapdeck
