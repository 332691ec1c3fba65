#pragma once
// Input a remote teaching platform injects as if a user acted: tttSendKeys types a key
// combination into the foreground window, tttScreenPositionConversion clicks, moves or scrolls
// the mouse at a screen point, tttExportToPPT pastes a file into a presentation being shown
// as a new slide. Main thread; the waits of ExportToPPT block the message loop.

#include <cstdint>
#include <string>

#include "hub_log.h"
#include "platform/win/windows.h"

namespace hubdeck {

// tttSendKeys: assistKey + "{" + infoValue + "}" in the send-keys notation, sent only when
// infoType is "ShortCut" exactly. Malformed keys are logged and nothing is sent.
void ZorvSendKey(const std::string& json, const TLog& log);

// tttScreenPositionConversion: mouseType (ignoring case) LeftClick, LeftdbClick, LeftDown,
// MouseMoveing, LeftUp, RightClick, MiddleClick or MiddleWheel at x, y; other types do nothing.
void ScreenPositionConversion(const std::string& json, const TLog& log);

// One mouse input: a move alone (MOUSEEVENTF_MOVE) goes absolute to the screen point (x, y),
// scaled to 0..65535 over width - 1 and height - 1 in 64-bit arithmetic; other flags go as they
// are, at the pointer.
void SendMouseInput(unsigned flags, int x, int y);
// The normalised coordinate (0..65535) of a pixel on an axis of `size` pixels; points off the
// screen give its edge.
int NormalisedCoordinate(int pixel, int size);

// tttExportToPPT: when the file and its presentation's show window exist (looked for by
// FindDocumentWindow(file + ".pptx")), Ctrl+M (a new slide), the file on the clipboard as a
// drop list, Ctrl+V, 500 ms apart.
void ExportToPPT(const std::string& json, const TLog& log);
// The first top-level window showing the document: up to 15 attempts 100 ms apart while the
// file exists, then, when the file exists, 15 more 10 ms apart by the stem of its name (cut
// before the first "."); 0 when none.
platform::win::HWND FindDocumentWindow(const std::string& path);
// Whether a window shows the searched document: its title (first 256 characters) contains the
// searched file name and, for a name whose extension holds "PPT" (any case), its class is a
// slide show's: "screenClass" (PowerPoint) or "QWidget" (WPS).
bool FindSlideShowWindowsProc(platform::win::HWND window, const std::string& searched);
// Puts the file on the clipboard as a file-drop list (CF_HDROP). False when the clipboard is
// taken.
bool CopyFileToClipboard(const std::string& fileName);

}  // namespace hubdeck
