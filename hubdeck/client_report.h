#pragma once
// Hubdeck never answers the program that started it. Events the teaching client must know of
// are handed to the user's handler of the "ZorvSSO" URL scheme; documents PowerPoint cannot
// take are opened with the program associated with their type; the pen socket bridge is
// started for its scene mode.

#include <string>

#include "hub_log.h"
#include "platform/win/windows.h"

namespace platform {
class MainLoop;
}

namespace hubdeck {

// "ZorvSSO://--platform=<platform>&eventType=<type>&eventInfo=<info>&Rnd=<date time>", values
// percent-encoded as zorv::ClientEventUrl does.
std::string ClientEventUrl(const std::string& platform, const std::string& eventType, const std::string& eventInfo);
// The event information of a closed document: "file:" + its path with every '\' doubled.
std::string CloseOfficeEventInfo(const std::string& path);
// The text with each pair of backslashes made one, pairs taken from the left (three give two).
std::string UndoubleBackslashes(std::string text);
// Whether the path names an existing regular file (a document or program named by a command).
bool IsExistingFile(const std::string& path);
// Logs the URL and hands it to the user's URL handler. False when no handler took it.
bool SendInfoToClient(const std::string& platform, const std::string& eventType, const std::string& eventInfo,
                      const TLog& log);

// The program associated with the file's type, or "" when there is none or it does not exist.
// Windows-style commands (holding ".exe") are read the way the system writes them: lower
// case, cut after ".exe", quotes and '@' removed, doubled backslashes made single, a leading
// %SystemRoot% or %ProgramFiles% (any case) replaced by that environment variable. Other
// commands (the desktop's, "soffice --impress %1") give their first word, looked up in PATH
// when it names no folder.
std::string ExistsAssociatedExec(const std::string& path, const TLog& log);
// Opens an existing document with its associated program in the work area of the main
// window's monitor, less 55 pixels at the bottom; the program's first window is placed there
// once it shows (looked for, on the loop, for at most kPlaceWindowWaitMs). A path naming a
// program is refused: a command may name documents, never something to run. False when
// nothing was started.
bool OpenFileOtherFileExt(const std::string& path, platform::win::HWND mainWindow, platform::MainLoop* loop,
                          const TLog& log);
constexpr int kPlaceWindowWaitMs = 10'000;
// The text of the error box shown when no program takes a document.
constexpr const char* kNoMatchingProgramText = "请安装匹配的软件打开此文件！！！";

// The pen socket bridge: Hubdeck's folder + "../ZorvPenBridge/ZorvDelpSocketIO.exe".
std::string PenSocketHelperPath();
// Command tttZorvDelpSocketIO: when the command's sceneMode is not empty and the bridge
// exists, starts it in Hubdeck's folder with the scene mode as its one argument.
void StartPenSocketHelper(const std::string& json, const TLog& log);

}  // namespace hubdeck
