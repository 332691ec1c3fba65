#pragma once
// Hubdeck's commands: the parameter lines of a start are parsed (the JSON command and the
// platform word "prepare" or "class") and the command is dispatched on its toolName. Holds
// the command state every command shares. Runs on the main thread; nothing here answers the
// sender: results are effects, log lines and client reports.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/tool_type.h"
#include "file_info_store.h"
#include "hub_log.h"
#include "platform/win/windows.h"

namespace platform {
class MainLoop;
}

namespace hubdeck {

class TScreenMarkCommand;
class TPowerPointWatch;
class TOfficeWindowMax;

class TCommandHub {
 public:
  // `mainWindow` and `loop` may be 0/null (tests): what needs them is skipped. `endHubdeck`
  // runs when the screen-marking overlay's popup ends Hubdeck (by default the application
  // terminates).
  TCommandHub(TLog log, platform::win::HWND mainWindow = 0, platform::MainLoop* loop = nullptr,
              std::function<void()> endHubdeck = {});
  ~TCommandHub();

  // One start's parameter lines: line 1 the JSON command, then the platform word rules
  // (one line: its "platform" member or the word after its object; two lines: the second
  // line; three or more: "prepare"). Runs the command when the platform word is "prepare" or
  // "class" (any case).
  void DoParseParams(const std::vector<std::string>& lines);
  // Dispatches one JSON command on its toolName (empty: tttScreenMark). Errors are logged.
  void ChooseTool(const std::string& json);
  // Hubdeck ending: the close threads of closed documents end without reporting.
  void StopOfficeClosing();
  // At start, after the start command ran: prunes the dated folders of its user's records and
  // of its activity's strokes to the kept days.
  void ClearDataFolders();

  // Command state (start values as the program starts).
  bool IsFromBoard() const { return FIsFromBoard; }
  const std::string& Platform() const { return FPlatform; }
  // The platform word of client reports: the command's when it is "prepare" or "class" (any
  // case, as written), else "prepare".
  std::string ReportPlatform() const;
  // A watched document closed: reported to the client ("closeOfficeInfo" with its path) unless
  // the last command came from the board.
  void ReportOfficeClosed(const std::string& path) const;
  int UserId() const { return records_.UserId(); }
  TFileInfoStore& Records() { return records_; }
  // The "activityID" of the last dispatched command (0 without one).
  int ActivityId() const;
  // The screen-marking commands and their state (overlay, catcher, held strokes).
  TScreenMarkCommand& ScreenMark() { return *screenMark_; }
  // PowerPoint following, and Word and Excel activation.
  TPowerPointWatch& PowerPoint() { return *powerPoint_; }
  TOfficeWindowMax& OfficeWindowMax() { return *officeWindowMax_; }

  // Reads one member of a JSON command: a string (kind 7), or an integer (kind 4) converted
  // with the default when the member is missing or its text is no 32-bit integer.
  static std::string ReadString(const std::string& json, const std::string& key);
  static int ReadInt(const std::string& json, const std::string& key, int defaultValue);
  // The member fileName, each pair of backslashes made one (the platform doubles them).
  static std::string ReadFileName(const std::string& json);

 private:

  TLog log_;
  platform::win::HWND mainWindow_;
  platform::MainLoop* loop_;

  bool FIsFromBoard = false;  // the last command came from the board: no client reports
  std::string FPlatform;      // platform word of the last accepted command, as written
  int FActivityId = 0;        // activity of the last dispatched command
  TFileInfoStore records_;    // document records of the current user
  std::unique_ptr<TPowerPointWatch> powerPoint_;
  std::unique_ptr<TOfficeWindowMax> officeWindowMax_;
  std::unique_ptr<TScreenMarkCommand> screenMark_;
};

}  // namespace hubdeck
