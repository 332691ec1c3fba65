#pragma once
// The screen-marking commands: tttScreenMark (ChangePenCmd) switches the marking tool (none,
// pen, bold pen, eraser) with its pen size, colour and eraser type for one page of one
// document of one activity; tttCleanScreenMark (CleanScreenMark) erases the page.
//
// A tool creates the overlay and its mouse catcher and loads and paints the page's stroke
// file; tool none saves the page's strokes and frees everything. A command naming another page
// (or document, or activity) while a tool is applied saves the held page under its own path
// and switches the overlay to the new page. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/win/windows.h"
#include "file_info_store.h"
#include "hub_log.h"
#include "screen_mark_info.h"
#include "screen_mark_strokes.h"

namespace hubdeck {

class TBK;
class TScreenMarkForm;

// The steps the command asks of the hub: bring the slide show of a document forward, and
// minimise PowerPoint's windows (when PowerPoint is connected), both by the Office following;
// tell the client that a page's strokes could not be written to their stroke file.
struct TScreenMarkOffice {
  std::function<void(const std::string& fileName)> setForegroundSlideShowWindow;
  std::function<void()> minimizePowerPointWindows;
  std::function<void(const std::string& strokeFilePath)> reportUnsavedStrokes;
};

class TScreenMarkCommand {
 public:
  // `endHubdeck` runs when the overlay's or catcher's popup item is chosen: Hubdeck ends
  // without saving the strokes (by default, the application terminates).
  TScreenMarkCommand(TLog log, TFileInfoStore& records, TScreenMarkOffice office,
                     std::function<void()> endHubdeck = {});
  // The overlay, the catcher and the held strokes go without saving.
  ~TScreenMarkCommand();
  TScreenMarkCommand(const TScreenMarkCommand&) = delete;
  TScreenMarkCommand& operator=(const TScreenMarkCommand&) = delete;

  // tttScreenMark. workTypeID 0..3 (0 none, 1 pen, 2 bold pen, 3 eraser); a value outside
  // that range leaves everything as it is (logged). A penType naming no TPenTypeScreenMark
  // value is refused and the pen type kept; without the text "penType" the pen type is
  // ptEraser. A document record of the view file moves the page to its GoSlideIndex.
  void ChangePenCmd(const std::string& json);
  // Hubdeck ends by a signal (a logout): the held page's strokes are saved under its keys as
  // tool none saves them; nothing else changes. A failed save is logged and told to the client.
  void SaveHeldPage();
  // tttCleanScreenMark: deletes the page's stroke file; with a tool applied, also clears the
  // overlay and the held strokes.
  void CleanScreenMark();

  void ApplyTool(int workTypeID);
  void SelectScreenMarkTool(const std::string& toolName);
  void ShowScreenMark(const std::string& toolName);

  int WorkTypeID() const { return FWorkTypeID; }
  int PenSize() const { return FPenSize; }
  int PenColor() const { return FPenColor; }
  TPenTypeScreenMark PenType() const { return FPenType; }
  int ActivityId() const { return FActivityId; }
  int ViewFileId() const { return FViewFileId; }
  int ViewFilePageIndex() const { return FViewFilePageIndex; }
  int ScreenMode() const { return FScreenMode; }
  bool LocalTreatment() const { return FLocalTreatment; }
  // The page's stroke file path for the current keys.
  std::string StrokeFilePath() const;

  TScreenMarkForm* Overlay() const { return overlay_.get(); }
  TBK* Catcher() const { return catcher_.get(); }
  TScreenMarkStrokes& Strokes() { return strokes_; }

 private:
  // Tool number of an exact tool name: 0..3, -1 for other names.
  static int ToolNumber(const std::string& toolName);
  void FreeForms();
  // Both to the foreground, the catcher first; the catcher then directly below the overlay.
  void BringFormsForward();
  // Saves the held page under its keys and lets it go: the overlay drops its list and is
  // cleared, the held file is freed.
  void LeaveHeldPage();
  // Saves the held strokes to the page's stroke file. A save that fails (a folder that cannot
  // be written, a full disk) is logged and told to the client, and gives false: the caller
  // keeps the strokes so that a later save can still write them.
  bool SaveHeldStrokes(const char* step);

  TLog log_;
  TFileInfoStore& records_;
  TScreenMarkOffice office_;
  std::function<void()> endHubdeck_;

  int FWorkTypeID = 0;
  int FPenSize = 0;
  int FPenColor = 0;
  TPenTypeScreenMark FPenType = ptPen1;
  int FActivityId = 0;
  int FViewFileId = 0;
  int FViewFilePageIndex = 0;
  int FScreenMode = 1;
  bool FLocalTreatment = false;
  platform::win::HWND FMarkedAreaWindow = 0;  // never set: the overlay covers the screen

  std::unique_ptr<TScreenMarkForm> overlay_;
  std::unique_ptr<TBK> catcher_;
  TScreenMarkStrokes strokes_;
};

}  // namespace hubdeck
