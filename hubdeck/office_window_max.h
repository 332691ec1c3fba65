#pragma once
// tttOfficeWindowMax: brings the window of a Word or Excel document the user opened up front
// and maximised. Hubdeck waits (up to 1000 x 10 ms) for a top-level window whose title shows
// the document's name, waits 1 s more, connects to Word or Excel, activates the matching
// window or workbook, maximises it and asks the desktop to open the file again, which brings
// its window forward. A workbook that closes in the connected Excel is reported to the client
// ("closeOfficeInfo") at once; Word's close and save are logged.
//
// Where no Word or Excel answers the automation (a desktop without them: LibreOffice or another
// program showing the document), the window found by its title is maximised and activated
// through the window manager instead, so the document still comes up front.
//
// Main thread only: the waits block the message loop, so later commands queue meanwhile.
// The Word and Excel connections, once made, stay until Hubdeck ends.

#include <memory>
#include <string>

#include "hub_log.h"
#include "platform/office/office.h"
#include "platform/win/windows.h"

namespace hubdeck {

class TCommandHub;

class TOfficeWindowMax {
 public:
  TOfficeWindowMax(TLog log, const TCommandHub& hub) : log_(std::move(log)), hub_(hub) {}

  void SetOfficeWindowMax(const std::string& json);
  // The Excel branch alone, for a path (the hidden debug button "testExcel").
  void SetExcelWindowMax(const std::string& path);
  // The first top-level window whose title (its first 256 characters) contains the path's
  // file name, looked for while the file exists, up to 1000 times 10 ms apart; 0 when none.
  platform::win::HWND CheckFileOpened(const std::string& path);

  static constexpr int kCheckAttempts = 1000;
  static constexpr int kCheckIntervalMs = 10;
  static constexpr int kConnectDelayMs = 1000;

 private:
  void SetWordWindowMax(const std::string& path);
  // The document's window maximised without the automation; `logLine` says which.
  void MaximiseFoundWindow(platform::win::HWND window, const std::string& logLine);
  void WordDocumentBeforeClose(const std::shared_ptr<platform::office::WordDocument>& d);
  void WordDocumentBeforeSave(const std::shared_ptr<platform::office::WordDocument>& d);
  void ExcelWorkbookBeforeClose(const std::shared_ptr<platform::office::Workbook>& b);

  TLog log_;
  const TCommandHub& hub_;
  std::unique_ptr<platform::office::WordApplication> word_;
  std::unique_ptr<platform::office::ExcelApplication> excel_;
};

}  // namespace hubdeck
