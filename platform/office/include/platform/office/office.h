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
#include <vector>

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

// How Connect reaches the application (the ConnectKind of the type-library wrappers).
enum class ConnectKind { RunningOrNew, RunningInstance };

// Constants of the Office shape model.
constexpr int msoEditingCorner = 1;
constexpr int msoSegmentLine = 0, msoSegmentCurve = 1;
constexpr int msoFalse = 0, msoTrue = -1;
constexpr int msoLineSolid = 1, msoLineSingle = 1;
constexpr int msoArrowheadNone = 1, msoArrowheadLengthMedium = 2, msoArrowheadWidthMedium = 2;

// One shape of a slide, a document or a sheet.
class Shape {
 public:
  virtual ~Shape() = default;
  virtual std::string Name() = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual void Delete() = 0;
  // A property set late-bound by its dotted path from the shape ("Line.Weight",
  // "Line.ForeColor.RGB", "Fill.Visible"), as a variant holding a number.
  virtual void SetProperty(const std::string& path, double value) = 0;
};

// Shapes.BuildFreeform's builder: a start node, then segments, then the shape. Coordinates in
// points from the document's top left corner.
class FreeformBuilder {
 public:
  virtual ~FreeformBuilder() = default;
  // A curve segment takes two control points and its end point; a line segment only (x1, y1).
  virtual void AddNodes(int segmentType, int editingType, float x1, float y1, float x2 = 0, float y2 = 0,
                        float x3 = 0, float y3 = 0) = 0;
  virtual std::shared_ptr<Shape> ConvertToShape() = 0;
};

class Shapes {
 public:
  virtual ~Shapes() = default;
  virtual std::shared_ptr<FreeformBuilder> BuildFreeform(int editingType, float x1, float y1) = 0;
  virtual std::shared_ptr<Shape> AddLine(float beginX, float beginY, float endX, float endY) = 0;
};

class Slide {
 public:
  virtual ~Slide() = default;
  virtual int SlideIndex() = 0;
  virtual std::shared_ptr<platform::office::Shapes> Shapes() = 0;
};

// DocumentWindow.View of PowerPoint.
class DocumentView {
 public:
  virtual ~DocumentView() = default;
  // Per cent.
  virtual int Zoom() = 0;
  virtual std::shared_ptr<platform::office::Slide> Slide() = 0;
};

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
  virtual std::shared_ptr<DocumentView> View() = 0;
  // Screen pixel of a slide position in points.
  virtual int PointsToScreenPixelsX(float points) = 0;
  virtual int PointsToScreenPixelsY(float points) = 0;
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
  // Connects to a running PowerPoint or starts one (RunningInstance: only a running one, else
  // it throws); the events flow from then on.
  virtual void SetConnectKind(ConnectKind kind) = 0;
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
  virtual std::shared_ptr<platform::office::Shapes> Shapes() = 0;
};

class WordWindow {
 public:
  virtual ~WordWindow() = default;
  virtual std::shared_ptr<WordDocument> Document() = 0;
  virtual void Activate() = 0;
  virtual void SetWindowState(int state) = 0;
  // Window.GetPoint: the screen rectangle of a shape, in pixels.
  virtual void GetPoint(int& left, int& top, int& width, int& height, Shape& shape) = 0;
  // ActivePane.View.Zoom.Percentage.
  virtual int ZoomPercentage() = 0;
  // SmallScroll(Down, Up, ToRight, ToLeft): lines and columns.
  virtual void SmallScroll(int down, int up, int toRight, int toLeft) = 0;
};

struct WordEvents {
  std::function<void(std::shared_ptr<WordDocument>, bool& cancel)> DocumentBeforeClose;
  std::function<void(std::shared_ptr<WordDocument>, bool& saveAsUI, bool& cancel)> DocumentBeforeSave;
};

class WordApplication {
 public:
  virtual ~WordApplication() = default;
  virtual void SetConnectKind(ConnectKind kind) = 0;
  virtual void Connect() = 0;
  virtual void SetEvents(WordEvents events) = 0;
  virtual int WindowsCount() = 0;
  virtual std::shared_ptr<WordWindow> Window(int index) = 0;
  // Null when no document is open.
  virtual std::shared_ptr<WordDocument> ActiveDocument() = 0;
  // Null when Word has no window.
  virtual std::shared_ptr<WordWindow> ActiveWindow() = 0;
};

class Workbook {
 public:
  virtual ~Workbook() = default;
  virtual std::string Path() = 0;
  virtual std::string Name() = 0;
  virtual void Activate() = 0;
};

// Excel's Window.
class ExcelWindow {
 public:
  virtual ~ExcelWindow() = default;
  // Per cent.
  virtual double Zoom() = 0;
  virtual int PointsToScreenPixelsX(float points) = 0;
  virtual int PointsToScreenPixelsY(float points) = 0;
  virtual void SmallScroll(int down, int up, int toRight, int toLeft) = 0;
};

class Worksheet {
 public:
  virtual ~Worksheet() = default;
  virtual std::string Name() = 0;
  virtual std::shared_ptr<platform::office::Shapes> Shapes() = 0;
};

struct ExcelEvents {
  std::function<void(std::shared_ptr<Workbook>, bool& cancel)> WorkbookBeforeClose;
};

class ExcelApplication {
 public:
  virtual ~ExcelApplication() = default;
  virtual void SetConnectKind(ConnectKind kind) = 0;
  virtual void Connect() = 0;
  virtual void SetEvents(ExcelEvents events) = 0;
  virtual int WorkbooksCount() = 0;
  virtual std::shared_ptr<Workbook> Workbooks(int index) = 0;
  // Null when no workbook is open.
  virtual std::shared_ptr<Workbook> ActiveWorkbook() = 0;
  virtual void SetWindowState(int state) = 0;
  // Null when Excel has no window.
  virtual std::shared_ptr<ExcelWindow> ActiveWindow() = 0;
  // ActiveSheet taken as a worksheet: throws when the active sheet is a chart or none is open.
  virtual std::shared_ptr<Worksheet> ActiveSheet() = 0;
};

// Visio: cells of the shape sheet, addressed by section, row and cell.
constexpr int visSectionObject = 1, visRowLine = 2, visLineWeight = 0, visLineColor = 1;

class VisioCell {
 public:
  virtual ~VisioCell() = default;
  virtual void SetFormula(const std::string& formula) = 0;
};

class VisioShape {
 public:
  virtual ~VisioShape() = default;
  virtual std::shared_ptr<VisioCell> CellsSRC(int section, int row, int cell) = 0;
};

class VisioPage {
 public:
  virtual ~VisioPage() = default;
  // Points as x0, y0, x1, y1, ... in page units (inches, y upward).
  virtual std::shared_ptr<VisioShape> DrawPolyline(const std::vector<double>& xy, int flags) = 0;
};

class VisioWindow {
 public:
  virtual ~VisioWindow() = default;
  // The page area shown, in page units: left, top (y grows upward), width, height.
  virtual void GetViewRect(double& left, double& top, double& width, double& height) = 0;
  virtual void SetViewRect(double left, double top, double width, double height) = 0;
  // The drawing area, in screen pixels.
  virtual void GetWindowRect(int& left, int& top, int& width, int& height) = 0;
  // 1 is 100 per cent.
  virtual double Zoom() = 0;
};

class VisioApplication {
 public:
  virtual ~VisioApplication() = default;
  virtual void SetConnectKind(ConnectKind kind) = 0;
  virtual void Connect() = 0;
  // Null when Visio has no window or page.
  virtual std::shared_ptr<VisioWindow> ActiveWindow() = 0;
  virtual std::shared_ptr<VisioPage> ActivePage() = 0;
  // Everything between the two calls is one step of Visio's undo; commit false discards it.
  virtual long BeginUndoScope(const std::string& name) = 0;
  virtual void EndUndoScope(long scope, bool commit) = 0;
};

// Makes the application objects (the type-library server objects); connecting is theirs.
class OfficeServer {
 public:
  virtual ~OfficeServer() = default;
  virtual std::unique_ptr<PowerPointApplication> CreatePowerPoint() = 0;
  virtual std::unique_ptr<WordApplication> CreateWord() = 0;
  virtual std::unique_ptr<ExcelApplication> CreateExcel() = 0;
  virtual std::unique_ptr<VisioApplication> CreateVisio() = 0;
  // The Word window object of a document window's handle (what the accessibility layer
  // answers for OBJID_NATIVEOM); null when the handle is no Word document window.
  virtual std::shared_ptr<WordWindow> WordWindowFromHandle(platform::win::HWND window) = 0;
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
