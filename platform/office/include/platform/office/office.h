#pragma once
// The Office automation the programs drive: PowerPoint (presentations, document windows, slide
// shows and their events), Word (document windows, close and save events) and Excel
// (workbooks, the close event). The calls mirror the published object models; collections are
// numbered from 1 as there. A failing call throws OfficeError, as a COM call raises.
//
// Nothing on Linux can be driven this way: the system's server (officeServer()) makes
// applications whose Connect throws. Tests and the demo install the in-memory model
// (office_model.h) with ScopedOfficeServer.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/win/windows.h"

namespace platform::office {

class OfficeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// WindowState values of the object models.
constexpr int ppWindowMaximized = 3, ppWindowMinimized = 2;
constexpr int wdWindowStateMaximize = 1;
constexpr int xlMaximized = -4137;
// SlideShowSettings.ShowType: a speaker-run show (full screen).
constexpr int ppShowTypeSpeaker = 1;

class Presentation;

class SlideShowView {
 public:
  virtual ~SlideShowView() = default;
  // Slide.SlideIndex of the slide shown.
  virtual int SlideIndex() = 0;
  virtual void GotoSlide(int index, bool resetSlide = false) = 0;
  // Ends the show.
  virtual void Exit() = 0;
};

class SlideShowWindow {
 public:
  virtual ~SlideShowWindow() = default;
  // Throws once the show has ended.
  virtual std::shared_ptr<SlideShowView> View() = 0;
  virtual std::shared_ptr<platform::office::Presentation> Presentation() = 0;
  virtual platform::win::HWND HWND() = 0;
};

class SlideShowSettings {
 public:
  virtual ~SlideShowSettings() = default;
  virtual void SetShowType(int showType) = 0;
  // Starts a show of the presentation and answers its window.
  virtual std::shared_ptr<platform::office::SlideShowWindow> Run() = 0;
};

class Presentation {
 public:
  virtual ~Presentation() = default;
  // The folder, without a closing separator, and the file name.
  virtual std::string Path() = 0;
  virtual std::string Name() = 0;
  // The window of the running show; throws when none runs.
  virtual std::shared_ptr<platform::office::SlideShowWindow> SlideShowWindow() = 0;
  virtual std::shared_ptr<platform::office::SlideShowSettings> SlideShowSettings() = 0;
};

class DocumentWindow {
 public:
  virtual ~DocumentWindow() = default;
  virtual std::shared_ptr<platform::office::Presentation> Presentation() = 0;
  virtual void Activate() = 0;
  virtual void SetWindowState(int state) = 0;
  virtual platform::win::HWND HWND() = 0;
};

// The events of an application arrive on the thread that drives it (the main thread).
struct PowerPointEvents {
  std::function<void(std::shared_ptr<SlideShowWindow>)> SlideShowBegin;
  std::function<void(std::shared_ptr<SlideShowWindow>)> SlideShowNextSlide;
  std::function<void(std::shared_ptr<Presentation>)> SlideShowEnd;
  std::function<void(std::shared_ptr<Presentation>)> PresentationClose;
};

class PowerPointApplication {
 public:
  virtual ~PowerPointApplication() = default;
  // Connects to a running PowerPoint or starts one; the events flow from then on.
  virtual void Connect() = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetEvents(PowerPointEvents events) = 0;
  // Presentations.Open(path, ReadOnly, Untitled, WithWindow).
  virtual std::shared_ptr<Presentation> Open(const std::string& path, bool readOnly, bool untitled,
                                             bool withWindow) = 0;
  // Windows.Count and Windows.Item(i), i from 1.
  virtual int WindowsCount() = 0;
  virtual std::shared_ptr<DocumentWindow> Window(int index) = 0;
  // Throw when there is none.
  virtual std::shared_ptr<DocumentWindow> ActiveWindow() = 0;
  virtual std::shared_ptr<Presentation> ActivePresentation() = 0;
};

class WordDocument {
 public:
  virtual ~WordDocument() = default;
  virtual std::string Path() = 0;
  virtual std::string Name() = 0;
  virtual void Activate() = 0;
  // Document.ActiveWindow; null when it has none.
  virtual std::shared_ptr<class WordWindow> ActiveWindow() = 0;
};

class WordWindow {
 public:
  virtual ~WordWindow() = default;
  virtual std::shared_ptr<WordDocument> Document() = 0;
  virtual void Activate() = 0;
  virtual void SetWindowState(int state) = 0;
};

struct WordEvents {
  std::function<void(std::shared_ptr<WordDocument>, bool& cancel)> DocumentBeforeClose;
  std::function<void(std::shared_ptr<WordDocument>, bool& saveAsUI, bool& cancel)> DocumentBeforeSave;
};

class WordApplication {
 public:
  virtual ~WordApplication() = default;
  virtual void Connect() = 0;
  virtual void SetEvents(WordEvents events) = 0;
  virtual int WindowsCount() = 0;
  virtual std::shared_ptr<WordWindow> Window(int index) = 0;
  // Null when no document is open.
  virtual std::shared_ptr<WordDocument> ActiveDocument() = 0;
};

class Workbook {
 public:
  virtual ~Workbook() = default;
  virtual std::string Path() = 0;
  virtual std::string Name() = 0;
  virtual void Activate() = 0;
};

struct ExcelEvents {
  std::function<void(std::shared_ptr<Workbook>, bool& cancel)> WorkbookBeforeClose;
};

class ExcelApplication {
 public:
  virtual ~ExcelApplication() = default;
  virtual void Connect() = 0;
  virtual void SetEvents(ExcelEvents events) = 0;
  virtual int WorkbooksCount() = 0;
  virtual std::shared_ptr<Workbook> Workbooks(int index) = 0;
  // Null when no workbook is open.
  virtual std::shared_ptr<Workbook> ActiveWorkbook() = 0;
  virtual void SetWindowState(int state) = 0;
};

// Makes the application objects (the type-library server objects); connecting is theirs.
class OfficeServer {
 public:
  virtual ~OfficeServer() = default;
  virtual std::unique_ptr<PowerPointApplication> CreatePowerPoint() = 0;
  virtual std::unique_ptr<WordApplication> CreateWord() = 0;
  virtual std::unique_ptr<ExcelApplication> CreateExcel() = 0;
};

// The server in use: the system's (whose applications cannot connect here) unless a test or the
// demo installed another.
OfficeServer& officeServer();
void setOfficeServer(OfficeServer* server);

class ScopedOfficeServer {
 public:
  explicit ScopedOfficeServer(OfficeServer& s) { setOfficeServer(&s); }
  ~ScopedOfficeServer() { setOfficeServer(nullptr); }
  ScopedOfficeServer(const ScopedOfficeServer&) = delete;
  ScopedOfficeServer& operator=(const ScopedOfficeServer&) = delete;
};

}  // namespace platform::office
