#pragma once
// PowerPoint following: tttWatchOfficePPT opens a presentation (or, when PowerPoint cannot be
// reached, hands it to the program of its type), the watched documents are kept with their
// slide-show windows, PowerPoint's show events store the slide shown in the document records
// and bring the show forward, and a watched presentation that closes is reported to the
// client ("closeOfficeInfo") from a close thread: the current one 2 s later, another at once.
// tttOverSlideShowWindow ends the remembered show, tttFocusOnPPT brings a document's show
// forward, tttSynchronizedFileStatus stores the slide of the running show.
//
// Everything runs on the main thread except the close threads, which touch the list only
// under OfficeListLock. The connection to PowerPoint lives from the first watch command until
// the last watched document is closed.

#include <memory>
#include <string>

#include "client_report.h"
#include "file_info_store.h"
#include "hub_log.h"
#include "office_file_list.h"
#include "platform/office/office.h"
#include "platform/win/windows.h"

namespace platform {
class MainLoop;
}

namespace hubdeck {

class TCommandHub;

class TPowerPointWatch {
 public:
  // `hub` gives the platform word and isFromBoard of the last command.
  TPowerPointWatch(TLog log, TFileInfoStore& records, const TCommandHub& hub, platform::win::HWND mainWindow,
                   platform::MainLoop* loop);
  // Stops the close threads before the list goes.
  ~TPowerPointWatch();
  TPowerPointWatch(const TPowerPointWatch&) = delete;
  TPowerPointWatch& operator=(const TPowerPointWatch&) = delete;

  // The commands.
  void WatchOfficePPT(const std::string& json);
  void DoWatchOfficePPT(const std::string& path, int slide);
  void EndSlideShow();
  void SetFocusOnPPT(const std::string& json);
  void SynchronizedFileStatus(const std::string& json);

  // The screen-marking command's Office steps: bring a document's show forward; minimise
  // PowerPoint's windows and its show while it is connected.
  void setForegroundSlideShowWindow(const std::string& fileName);
  void MinimizePowerPointWindows();
  // The hidden debug button: logs the active show's presentation and every open one.
  void LogPresentations();
  // The activation hook's message: logs whether the window is the current document's show.
  void LogActivatedShowWindow(platform::win::HWND activated);

  // State as the commands leave it (for tests and the log).
  bool Connected() const { return ppt_ != nullptr; }
  const std::string& CurrentFileName() const { return FCurrentFileName; }
  int CurrentFileId() const { return FCurrentFileId; }
  int CurrentSlideIndex() const { return FCurrentSlideIndex; }
  // A copy of the watched documents, taken under OfficeListLock.
  TOfficeFileList OfficeFiles() const;
  // Close threads still running.
  bool Closing() { return closeWorks_.Busy(); }
  // Ends the close threads (Hubdeck ending): no report follows.
  void StopClosing() { closeWorks_.Stop(); }

  // PowerPoint's events.
  void SlideShowBegin(const std::shared_ptr<platform::office::SlideShowWindow>& w);
  void SlideShowNextSlide(const std::shared_ptr<platform::office::SlideShowWindow>& w);
  void SlideShowEnd(const std::shared_ptr<platform::office::Presentation>& p);
  void PresentationClose(const std::shared_ptr<platform::office::Presentation>& p);

 private:
  int IsInOfficeFileList(const std::string& fileName);
  bool IsCurrentPresentation(const std::shared_ptr<platform::office::Presentation>& p) const;
  bool FindOpenPresentation(const std::string& folder, const std::string& name, std::string& foundPath);
  void SaveFileSlideShowInfo(const std::string& fileName, int id);
  void setSlideShowWindowHWNDZero(const std::string& fileName);
  void SynchronizeSlideIndex(int slide, const std::string& fileName, const std::string& netAction);
  void OfficeFileClosed(const std::string& fileName);

  TLog log_;
  TFileInfoStore& records_;
  const TCommandHub& hub_;
  platform::win::HWND mainWindow_;
  platform::MainLoop* loop_;

  std::unique_ptr<platform::office::PowerPointApplication> ppt_;
  std::shared_ptr<platform::office::SlideShowWindow> FSlideShowWindow;
  std::string FCurrentFileName;
  int FCurrentFileId = 0;
  int FCurrentSlideIndex = 1;
  TOfficeFileList FOfficeFileList;  // under OfficeListLock
  // Declared after the list: destroyed (stopped and joined) before it.
  TDeleteOfficeFileListWorks closeWorks_{FOfficeFileList, loop_};
};

// "Path" + separator + "Name" of an Office document; the separator is the one the folder
// uses ('/' on this system, '\' in Windows paths), none when the folder ends in one.
std::string OfficeDocumentPath(const std::string& folder, const std::string& name);
// The folder (without its closing separator) and the file name of a path.
std::string OfficeFolderOf(const std::string& path);
std::string OfficeNameOf(const std::string& path);
// A window brought up front: to the top, the foreground, shown.
void BringWindowForward(platform::win::HWND window);

}  // namespace hubdeck
