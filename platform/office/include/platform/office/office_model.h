#pragma once
// An in-memory PowerPoint, Word, Excel and Visio that tests and the demo drive as a user would
// (open a document, start a show, go to the next slide, end it, close, save, zoom) while the
// program under test drives them through the automation interfaces. Events are raised at once
// on the thread that drives the model, to every application object connected at the time.
//
// Document and show windows are real platform/win windows (owned by the driving thread) with
// the classes and titles Office gives them, so the programs find them by class and title:
//   PowerPoint document window  "PPTFrameClass"  "<name> - PowerPoint"
//     its slide pane            "mdiClass" > "paneClassDC"
//   PowerPoint slide show       "screenClass"    "PowerPoint 幻灯片放映 - <name>"
//   Word document window        "OpusApp"        "<name> - Word"
//     its text pane             "_WwF" > "_WwB" > "_WwG"
//   Excel workbook window       "XLMAIN"         "<name> - Excel"
//     its sheet pane            "XLDESK" > "EXCEL7"
//   Visio drawing window        "VISIOA"         "<name> - Visio"
//     its drawing area          "VISIOG"
// The inner windows are children covering the top-level window less its bars (PaneOf). The
// window messages they receive (keys and mouse input sent to them) are recorded.
//
// A document is shown with its top left corner (point 0,0) kDocumentInset pixels inside its pane,
// at 96 pixels per inch and the document's zoom: PointsToScreenPixels, Word's GetPoint and
// Visio's view rectangle follow from that. A running application is one with a document open;
// an application set to connect to a running instance only fails to connect without one.
//
// Every automation call that changes something is written to Calls() as a line, e.g.
// "Presentations.Open /d/a.pptx", "View.GotoSlide a.pptx 5", "Excel.WindowState -4137",
// "Word.SmallScroll 2 0 -1 0", "Visio.BeginUndoScope DrawPolyline".
// Paths are split at the last '/' or '\': Path() is the folder without it, Name() the rest.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/office/office.h"

namespace platform::office {

class OfficeModel : public OfficeServer {
 public:
  static constexpr int kDocumentInset = 40;

  // A shape as the model keeps it: its nodes in points (page units for Visio) in the order
  // drawn (a freeform's start node, then each segment's points: three for a curve, one for a
  // line), the segment types, every property set by path and every cell formula.
  struct ShapeRecord {
    std::string application;  // "PowerPoint", "Word", "Excel", "Visio"
    std::string document;     // its name
    int slide = 0;            // PowerPoint's slide index
    std::string name;
    struct Node {
      double x = 0, y = 0;
      bool operator==(const Node&) const = default;
    };
    std::vector<Node> nodes;
    std::vector<int> segments;
    std::map<std::string, double> properties;
    std::map<std::string, std::string> formulas;  // by "section,row,cell"
  };

  OfficeModel();
  ~OfficeModel() override;
  OfficeModel(const OfficeModel&) = delete;
  OfficeModel& operator=(const OfficeModel&) = delete;

  std::unique_ptr<PowerPointApplication> CreatePowerPoint() override;
  std::unique_ptr<WordApplication> CreateWord() override;
  std::unique_ptr<ExcelApplication> CreateExcel() override;
  std::unique_ptr<VisioApplication> CreateVisio() override;
  std::shared_ptr<WordWindow> WordWindowFromHandle(platform::win::HWND window) override;

  // While set, Connect of every application throws (no Office installed, or it hangs).
  void SetConnectFails(bool fails);
  // While set, every automation call of that name throws, as a failing COM call raises: a
  // member by its name ("ConvertToShape", "GetPoint", "DrawPolyline", "SmallScroll",
  // "SetViewRect", "Zoom", "Delete", "Formula"), a shape property by its path ("Line.Weight").
  // An empty name fails nothing.
  void SetFailingCall(const std::string& name);
  // The name the next freeform or polyline gets (once; lines keep theirs). By default a shape is
  // named "<kind> <number>": "Freeform", Word's "vFreeForm", "Line", Visio's "Sheet".
  void SetNextShapeName(const std::string& name);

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
  // Excel: the workbook's active sheet becomes a chart sheet (or a worksheet again).
  void SetChartSheetActive(const std::string& path, bool chart);
  // Visio: a drawing opens at zoom 1, its view showing page units from (0, top) rightward and
  // downward as far as its drawing area reaches.
  void OpenVisioDocument(const std::string& path);
  void CloseVisioDocument(const std::string& path);
  // The zoom of a document's view: per cent in PowerPoint, Word and Excel, 1 = 100 % in Visio
  // (its view rectangle keeps its top left corner).
  void SetZoom(const std::string& path, double zoom);

  // State as a test reads it.
  // PowerPoint application objects connected now (with their events).
  int PowerPointConnections() const;
  bool IsPresentationOpen(const std::string& path) const;
  // The slide its show shows; 0 when no show runs.
  int ShownSlide(const std::string& path) const;
  // Its show window; 0 when no show runs.
  platform::win::HWND SlideShowWindowOf(const std::string& path) const;
  // Its first document window (PowerPoint, Word, Excel or Visio); 0 when none.
  platform::win::HWND DocumentWindowOf(const std::string& path) const;
  // The innermost window of its first document window, where the document is shown
  // ("paneClassDC", "_WwG", "EXCEL7", "VISIOG"); 0 when none.
  platform::win::HWND PaneOf(const std::string& path) const;
  // Live shapes of every application, in the order they were made.
  std::vector<ShapeRecord> Shapes() const;
  // Visio's view rectangle of the drawing: left, top, width, height.
  std::array<double, 4> VisioViewRect(const std::string& path) const;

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
