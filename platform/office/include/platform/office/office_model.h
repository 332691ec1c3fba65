#pragma once
// An in-memory PowerPoint, Word and Excel that tests and the demo drive as a user would (open a
// document, start a show, go to the next slide, end it, close, save) while the program under
// test drives them through the automation interfaces. Events are raised at once on the thread
// that drives the model, to every application object connected at the time.
//
// Document and show windows are real platform/win windows (owned by the driving thread) with
// the classes and titles Office gives them, so the programs find them by class and title:
//   PowerPoint document window  "PPTFrameClass"  "<name> - PowerPoint"
//   PowerPoint slide show       "screenClass"    "PowerPoint 幻灯片放映 - <name>"
//   Word document window        "OpusApp"        "<name> - Word"
//   Excel workbook window       "XLMAIN"         "<name> - Excel"
// The window messages they receive (keys and mouse input sent to them) are recorded.
//
// Every automation call that changes something is written to Calls() as a line, e.g.
// "Presentations.Open /d/a.pptx", "View.GotoSlide a.pptx 5", "Excel.WindowState -4137".
// Paths are split at the last '/' or '\': Path() is the folder without it, Name() the rest.

#include <memory>
#include <string>
#include <vector>

#include "platform/office/office.h"

namespace platform::office {

class OfficeModel : public OfficeServer {
 public:
  OfficeModel();
  ~OfficeModel() override;
  OfficeModel(const OfficeModel&) = delete;
  OfficeModel& operator=(const OfficeModel&) = delete;

  std::unique_ptr<PowerPointApplication> CreatePowerPoint() override;
  std::unique_ptr<WordApplication> CreateWord() override;
  std::unique_ptr<ExcelApplication> CreateExcel() override;

  // While set, Connect of every application throws (no Office installed, or it hangs).
  void SetConnectFails(bool fails);

  // PowerPoint, as its user drives it. A presentation opens with one document window (which
  // becomes the active one); its show starts at a slide (raising SlideShowBegin), advances
  // (SlideShowNextSlide), ends (SlideShowEnd); closing ends its show and raises
  // PresentationClose (a show ended through its view's Exit raises SlideShowEnd as well).
  // Unknown paths do nothing.
  void OpenPresentation(const std::string& path, int slides = 10);
  void StartSlideShow(const std::string& path, int slide = 1);
  void NextSlide(const std::string& path);
  void EndSlideShow(const std::string& path);
  void ClosePresentation(const std::string& path);

  // Word: a document in one or more windows; closing raises DocumentBeforeClose (a cancel
  // keeps it open), saving DocumentBeforeSave.
  void OpenWordDocument(const std::string& path, int windows = 1);
  void SaveWordDocument(const std::string& path);
  void CloseWordDocument(const std::string& path);
  // Excel: closing raises WorkbookBeforeClose (a cancel keeps it open).
  void OpenWorkbook(const std::string& path);
  void CloseWorkbook(const std::string& path);

  // State as a test reads it.
  // PowerPoint application objects connected now (with their events).
  int PowerPointConnections() const;
  bool IsPresentationOpen(const std::string& path) const;
  // The slide its show shows; 0 when no show runs.
  int ShownSlide(const std::string& path) const;
  // Its show window; 0 when no show runs.
  platform::win::HWND SlideShowWindowOf(const std::string& path) const;
  // Its first document window (PowerPoint, Word or Excel); 0 when none.
  platform::win::HWND DocumentWindowOf(const std::string& path) const;

  std::vector<std::string> Calls() const;
  void ClearCalls();

  struct Message {
    platform::win::HWND window;
    platform::win::UINT msg;
    platform::win::WPARAM wParam;
    platform::win::LPARAM lParam;
  };
  // Messages the model's windows received, in order (posted ones once the driving thread ran
  // them: its MainLoop or PumpMessages).
  std::vector<Message> Messages() const;
  void ClearMessages();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace platform::office
