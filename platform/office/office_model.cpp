#include "platform/office/office_model.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "platform/win/screen.h"

namespace platform::office {

namespace win = platform::win;

namespace {

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// One document of any of the three applications.
struct Document {
  explicit Document(std::string p) : path(std::move(p)), folder(folderOf(path)), name(nameOf(path)) {}
  std::string path, folder, name;
  bool open = true;
  std::vector<win::HWND> windows;
  std::vector<win::HWND> panes;     // the innermost window of each of `windows`
  std::vector<win::HWND> children;  // every inner window, destroyed before `windows`
  double zoom = 100;                // per cent; Visio: 1 = 100 %
  int viewSlide = 1;                // PowerPoint: the slide its document window shows
  bool chartSheet = false;          // Excel: the active sheet is a chart
  std::array<double, 4> view{};     // Visio: left, top, width, height in page units
  // PowerPoint only.
  int slides = 1;
  int shownSlide = 0;  // 0: no show runs
  win::HWND showWindow = 0;
};
using DocumentPtr = std::shared_ptr<Document>;

struct OfficeModel::State {
  mutable std::recursive_mutex m;
  bool connectFails = false;
  std::vector<DocumentPtr> presentations, wordDocuments, workbooks, visioDocuments;
  DocumentPtr activePresentation;  // of the active document window
  DocumentPtr activeWord, activeBook, activeVisio;
  std::string failingCall;
  std::string nextShapeName;
  int shapeCount = 0;
  long undoScopes = 0;
  std::vector<std::shared_ptr<ShapeRecord>> shapes;
  std::vector<PowerPointEvents*> powerPoints;  // connected application objects
  std::vector<WordEvents*> words;
  std::vector<ExcelEvents*> excels;
  std::vector<std::string> calls;
  std::vector<Message> messages;

  void call(std::string line) {
    std::lock_guard g(m);
    calls.push_back(std::move(line));
  }

  win::HWND makeWindow(const std::string& className, const std::string& title, const win::Rect& bounds,
                       const std::shared_ptr<State>& self, win::HWND parent = 0) {
    std::weak_ptr<State> weak = self;
    const win::HWND w = win::CreateWindow(
        className, title,
        [weak](win::HWND h, win::UINT msg, win::WPARAM wp, win::LPARAM lp) -> win::LRESULT {
          if (auto s = weak.lock(); s && msg != win::WM_DESTROY) {
            std::lock_guard g(s->m);
            s->messages.push_back({h, msg, wp, lp});
          }
          return 0;
        },
        parent);
    win::MoveWindow(w, bounds.left, bounds.top, bounds.width(), bounds.height());
    win::ShowWindow(w, win::SW_SHOW);
    if (!parent) win::SetForegroundWindow(w);
    return w;
  }

  // A document window with its chain of inner windows, the last of which shows the document:
  // the top-level window less a band of bars above and a status bar below.
  win::HWND addDocumentWindow(Document& d, const std::string& className, const std::string& title,
                              const std::vector<std::string>& inner, const std::shared_ptr<State>& self) {
    const win::Rect r = win::GetWorkArea();
    const win::HWND top = makeWindow(className, title, r, self);
    const win::Rect pane{r.left + 8, r.top + 120, r.right - 8, r.bottom - 30};
    win::HWND parent = top;
    for (const auto& cls : inner) {
      parent = makeWindow(cls, "", pane, self, parent);
      d.children.push_back(parent);
    }
    d.windows.push_back(top);
    d.panes.push_back(parent);
    return top;
  }

  void maybeFail(const std::string& name) const {
    if (!failingCall.empty() && name == failingCall) throw OfficeError("the automation call failed: " + name);
  }

  std::shared_ptr<ShapeRecord> newShape(const char* application, const Document& d, int slide,
                                        const std::string& kind) {
    auto r = std::make_shared<ShapeRecord>();
    r->application = application;
    r->document = d.name;
    r->slide = slide;
    ++shapeCount;
    // A given name is for the next drawing, not for a line made on the way.
    r->name = nextShapeName.empty() || kind == "Line" ? kind + " " + std::to_string(shapeCount)
                                                      : std::exchange(nextShapeName, {});
    return r;
  }

  // A presentation opened as PowerPoint opens one: with its document window unless not asked.
  DocumentPtr addPresentation(const std::string& path, int slides, const std::shared_ptr<State>& self,
                              bool withWindow = true) {
    auto d = std::make_shared<Document>(path);
    d->slides = std::max(1, slides);
    if (withWindow) addDocumentWindow(*d, "PPTFrameClass", d->name + " - PowerPoint", {"mdiClass", "paneClassDC"}, self);
    presentations.push_back(d);
    return d;
  }

  static DocumentPtr find(const std::vector<DocumentPtr>& list, const std::string& path) {
    for (const auto& d : list)
      if (d->open && d->path == path) return d;
    return nullptr;
  }

  void endShow(Document& d) {
    if (d.showWindow) win::DestroyWindow(d.showWindow);
    d.showWindow = 0;
    d.shownSlide = 0;
  }

  void closeDocument(std::vector<DocumentPtr>& list, const DocumentPtr& d) {
    d->open = false;
    endShow(*d);
    for (auto w = d->children.rbegin(); w != d->children.rend(); ++w) win::DestroyWindow(*w);
    for (win::HWND w : d->windows) win::DestroyWindow(w);
    d->children.clear();
    d->windows.clear();
    d->panes.clear();
    list.erase(std::remove(list.begin(), list.end(), d), list.end());
  }

  void requireConnect() const {
    if (connectFails) throw OfficeError("the Office application does not answer");
  }
};

namespace {

using State = OfficeModel::State;
using StatePtr = std::shared_ptr<State>;

void requireOpen(const Document& d) {
  if (!d.open) throw OfficeError("the document has been closed: " + d.name);
}

using ShapeRecord = OfficeModel::ShapeRecord;
using ShapeRecordPtr = std::shared_ptr<ShapeRecord>;

// Pixels per point at 96 pixels per inch.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

// The screen pixel of a document position in points, shown in `pane` at `zoom` per cent.
int pointsToPixel(int paneOrigin, double points, double zoom) {
  return paneOrigin + OfficeModel::kDocumentInset + static_cast<int>(std::lround(points * zoom / 100 * kPixelsPerPoint));
}

win::HWND paneOf(const Document& d, win::HWND window) {
  for (std::size_t i = 0; i < d.windows.size(); ++i)
    if (d.windows[i] == window) return d.panes[i];
  throw OfficeError("the window has been closed: " + d.name);
}

class ModelShape : public Shape {
 public:
  ModelShape(StatePtr s, ShapeRecordPtr r) : s_(std::move(s)), r_(std::move(r)) {}
  std::string Name() override {
    std::lock_guard g(s_->m);
    live();
    return r_->name;
  }
  void SetName(const std::string& name) override {
    std::lock_guard g(s_->m);
    live();
    s_->maybeFail("Name");
    r_->name = name;
  }
  void Delete() override {
    std::lock_guard g(s_->m);
    live();
    s_->maybeFail("Delete");
    s_->shapes.erase(std::find(s_->shapes.begin(), s_->shapes.end(), r_));
  }
  void SetProperty(const std::string& path, double value) override {
    std::lock_guard g(s_->m);
    live();
    s_->maybeFail(path);
    r_->properties[path] = value;
  }
  const ShapeRecord& record() const { return *r_; }

 private:
  void live() const {
    if (std::find(s_->shapes.begin(), s_->shapes.end(), r_) == s_->shapes.end())
      throw OfficeError("the shape has been deleted");
  }
  StatePtr s_;
  ShapeRecordPtr r_;
};

class ModelBuilder : public FreeformBuilder {
 public:
  ModelBuilder(StatePtr s, ShapeRecordPtr r) : s_(std::move(s)), r_(std::move(r)) {}
  void AddNodes(int segmentType, int editingType, float x1, float y1, float x2, float y2, float x3,
                float y3) override {
    std::lock_guard g(s_->m);
    s_->maybeFail("AddNodes");
    if (editingType != msoEditingCorner) throw OfficeError("only corner nodes are supported");
    r_->segments.push_back(segmentType);
    if (segmentType == msoSegmentCurve) r_->nodes.insert(r_->nodes.end(), {{x1, y1}, {x2, y2}, {x3, y3}});
    else if (segmentType == msoSegmentLine) r_->nodes.push_back({x1, y1});
    else throw OfficeError("unknown segment type");
  }
  std::shared_ptr<Shape> ConvertToShape() override {
    std::lock_guard g(s_->m);
    s_->maybeFail("ConvertToShape");
    if (r_->segments.empty()) throw OfficeError("a freeform needs a segment");
    s_->shapes.push_back(r_);
    return std::make_shared<ModelShape>(s_, r_);
  }

 private:
  StatePtr s_;
  ShapeRecordPtr r_;
};

class ModelShapes : public Shapes {
 public:
  ModelShapes(StatePtr s, const char* application, DocumentPtr d, int slide)
      : s_(std::move(s)), application_(application), d_(std::move(d)), slide_(slide) {}
  std::shared_ptr<FreeformBuilder> BuildFreeform(int editingType, float x1, float y1) override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->maybeFail("BuildFreeform");
    if (editingType != msoEditingCorner) throw OfficeError("only corner nodes are supported");
    auto r = s_->newShape(application_, *d_, slide_, application_ == std::string("Word") ? "vFreeForm" : "Freeform");
    r->nodes.push_back({x1, y1});
    return std::make_shared<ModelBuilder>(s_, r);
  }
  std::shared_ptr<Shape> AddLine(float beginX, float beginY, float endX, float endY) override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->maybeFail("AddLine");
    auto r = s_->newShape(application_, *d_, slide_, "Line");
    r->nodes = {{beginX, beginY}, {endX, endY}};
    r->segments = {msoSegmentLine};
    s_->shapes.push_back(r);
    return std::make_shared<ModelShape>(s_, r);
  }

 private:
  StatePtr s_;
  const char* application_;
  DocumentPtr d_;
  int slide_;
};

class ModelSlide : public Slide {
 public:
  ModelSlide(StatePtr s, DocumentPtr d, int index) : s_(std::move(s)), d_(std::move(d)), index_(index) {}
  int SlideIndex() override { return index_; }
  std::shared_ptr<platform::office::Shapes> Shapes() override {
    return std::make_shared<ModelShapes>(s_, "PowerPoint", d_, index_);
  }

 private:
  StatePtr s_;
  DocumentPtr d_;
  int index_;
};

class ModelDocumentView : public DocumentView {
 public:
  ModelDocumentView(StatePtr s, DocumentPtr d) : s_(std::move(s)), d_(std::move(d)) {}
  int Zoom() override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->maybeFail("Zoom");
    return static_cast<int>(d_->zoom);
  }
  std::shared_ptr<platform::office::Slide> Slide() override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->maybeFail("Slide");
    return std::make_shared<ModelSlide>(s_, d_, d_->viewSlide);
  }

 private:
  StatePtr s_;
  DocumentPtr d_;
};

class ModelPresentation;

class ModelView : public SlideShowView {
 public:
  ModelView(StatePtr s, DocumentPtr d) : s_(std::move(s)), d_(std::move(d)) {}
  int SlideIndex() override {
    std::lock_guard g(s_->m);
    live();
    return d_->shownSlide;
  }
  void GotoSlide(int index, bool) override {
    std::lock_guard g(s_->m);
    live();
    if (index < 1 || index > d_->slides) throw OfficeError("slide index out of range");
    d_->shownSlide = index;
    s_->call("View.GotoSlide " + d_->name + " " + std::to_string(index));
  }
  void Exit() override;

 private:
  void live() const {
    if (!d_->open || d_->shownSlide == 0) throw OfficeError("the slide show has ended");
  }
  StatePtr s_;
  DocumentPtr d_;
};

class ModelShowWindow : public SlideShowWindow {
 public:
  ModelShowWindow(StatePtr s, DocumentPtr d) : s_(std::move(s)), d_(std::move(d)), hwnd_(d_->showWindow) {}
  std::shared_ptr<SlideShowView> View() override {
    std::lock_guard g(s_->m);
    if (!d_->open || d_->showWindow != hwnd_ || hwnd_ == 0) throw OfficeError("the slide show has ended");
    return std::make_shared<ModelView>(s_, d_);
  }
  std::shared_ptr<platform::office::Presentation> Presentation() override;
  win::HWND HWND() override { return hwnd_; }

 private:
  StatePtr s_;
  DocumentPtr d_;
  win::HWND hwnd_;
};

class ModelSettings : public SlideShowSettings {
 public:
  ModelSettings(StatePtr s, DocumentPtr d) : s_(std::move(s)), d_(std::move(d)) {}
  void SetShowType(int showType) override { s_->call("SlideShowSettings.ShowType " + d_->name + " " + std::to_string(showType)); }
  std::shared_ptr<platform::office::SlideShowWindow> Run() override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->call("SlideShowSettings.Run " + d_->name);
    // A show started through automation replaces a running one and raises no further event.
    s_->endShow(*d_);
    d_->shownSlide = 1;
    d_->showWindow = s_->makeWindow("screenClass", "PowerPoint 幻灯片放映 - " + d_->name, win::GetScreenRect(), s_);
    return std::make_shared<ModelShowWindow>(s_, d_);
  }

 private:
  StatePtr s_;
  DocumentPtr d_;
};

class ModelPresentation : public Presentation {
 public:
  ModelPresentation(StatePtr s, DocumentPtr d) : s_(std::move(s)), d_(std::move(d)) {}
  std::string Path() override { return d_->folder; }
  std::string Name() override { return d_->name; }
  std::shared_ptr<platform::office::SlideShowWindow> SlideShowWindow() override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    if (!d_->showWindow) throw OfficeError("no slide show is running: " + d_->name);
    return std::make_shared<ModelShowWindow>(s_, d_);
  }
  std::shared_ptr<platform::office::SlideShowSettings> SlideShowSettings() override {
    requireOpen(*d_);
    return std::make_shared<ModelSettings>(s_, d_);
  }

 private:
  StatePtr s_;
  DocumentPtr d_;
};

std::shared_ptr<Presentation> ModelShowWindow::Presentation() { return std::make_shared<ModelPresentation>(s_, d_); }

class ModelDocumentWindow : public DocumentWindow {
 public:
  ModelDocumentWindow(StatePtr s, DocumentPtr d, win::HWND w) : s_(std::move(s)), d_(std::move(d)), w_(w) {}
  std::shared_ptr<platform::office::Presentation> Presentation() override {
    return std::make_shared<ModelPresentation>(s_, d_);
  }
  void Activate() override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->activePresentation = d_;
    s_->call("Window.Activate " + d_->name);
  }
  void SetWindowState(int state) override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->call("Window.WindowState " + d_->name + " " + std::to_string(state));
    win::ShowWindow(w_, state == ppWindowMaximized   ? win::SW_SHOWMAXIMIZED
                        : state == ppWindowMinimized ? win::SW_MINIMIZE
                                                     : win::SW_SHOWNORMAL);
  }
  win::HWND HWND() override { return w_; }
  std::shared_ptr<DocumentView> View() override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    return std::make_shared<ModelDocumentView>(s_, d_);
  }
  int PointsToScreenPixelsX(float points) override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->maybeFail("PointsToScreenPixelsX");
    return pointsToPixel(win::GetWindowRect(paneOf(*d_, w_)).left, points, d_->zoom);
  }
  int PointsToScreenPixelsY(float points) override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->maybeFail("PointsToScreenPixelsY");
    return pointsToPixel(win::GetWindowRect(paneOf(*d_, w_)).top, points, d_->zoom);
  }

 private:
  StatePtr s_;
  DocumentPtr d_;
  win::HWND w_;
};

template <class Events>
class Connection {
 public:
  Connection(StatePtr s, std::vector<Events*> State::*list, std::vector<DocumentPtr> State::*documents)
      : s_(std::move(s)), list_(list), documents_(documents) {}
  ~Connection() { disconnect(); }
  void setKind(ConnectKind kind) { kind_ = kind; }
  void connect(const char* what) {
    std::lock_guard g(s_->m);
    s_->requireConnect();
    if (kind_ == ConnectKind::RunningInstance && ((*s_).*documents_).empty())
      throw OfficeError(std::string(what) + " is not running");
    s_->call(std::string(what) + ".Connect");
    auto& l = (*s_).*list_;
    if (std::find(l.begin(), l.end(), &events_) == l.end()) l.push_back(&events_);
  }
  void disconnect() {
    std::lock_guard g(s_->m);
    auto& l = (*s_).*list_;
    l.erase(std::remove(l.begin(), l.end(), &events_), l.end());
  }
  void set(Events e) {
    std::lock_guard g(s_->m);
    events_ = std::move(e);
  }
  bool connected() const {
    std::lock_guard g(s_->m);
    const auto& l = (*s_).*list_;
    return std::find(l.begin(), l.end(), &events_) != l.end();
  }
  State& state() { return *s_; }
  const StatePtr& statePtr() { return s_; }

 private:
  StatePtr s_;
  std::vector<Events*> State::*list_;
  std::vector<DocumentPtr> State::*documents_;
  ConnectKind kind_ = ConnectKind::RunningOrNew;
  Events events_;
};

class ModelPowerPoint : public PowerPointApplication {
 public:
  explicit ModelPowerPoint(StatePtr s) : c_(std::move(s), &State::powerPoints, &State::presentations) {}
  void SetConnectKind(ConnectKind kind) override { c_.setKind(kind); }
  void Connect() override { c_.connect("PowerPoint"); }
  void SetVisible(bool visible) override {
    live();
    c_.state().call(std::string("PowerPoint.Visible ") + (visible ? "1" : "0"));
  }
  void SetEvents(PowerPointEvents events) override { c_.set(std::move(events)); }
  std::shared_ptr<Presentation> Open(const std::string& path, bool, bool, bool withWindow) override {
    live();
    State& s = c_.state();
    std::lock_guard g(s.m);
    s.call("Presentations.Open " + path);
    DocumentPtr d = State::find(s.presentations, path);
    if (!d) d = s.addPresentation(path, 10, c_.statePtr(), withWindow);
    s.activePresentation = d;
    return std::make_shared<ModelPresentation>(c_.statePtr(), d);
  }
  int WindowsCount() override {
    live();
    std::lock_guard g(c_.state().m);
    int n = 0;
    for (const auto& d : c_.state().presentations) n += static_cast<int>(d->windows.size());
    return n;
  }
  std::shared_ptr<DocumentWindow> Window(int index) override {
    live();
    std::lock_guard g(c_.state().m);
    int n = 0;
    for (const auto& d : c_.state().presentations)
      for (win::HWND w : d->windows)
        if (++n == index) return std::make_shared<ModelDocumentWindow>(c_.statePtr(), d, w);
    throw OfficeError("window index out of range");
  }
  std::shared_ptr<DocumentWindow> ActiveWindow() override {
    live();
    std::lock_guard g(c_.state().m);
    const DocumentPtr& d = c_.state().activePresentation;
    if (!d || !d->open || d->windows.empty()) throw OfficeError("no active window");
    return std::make_shared<ModelDocumentWindow>(c_.statePtr(), d, d->windows.front());
  }
  std::shared_ptr<Presentation> ActivePresentation() override {
    live();
    std::lock_guard g(c_.state().m);
    const DocumentPtr& d = c_.state().activePresentation;
    if (!d || !d->open) throw OfficeError("no active presentation");
    return std::make_shared<ModelPresentation>(c_.statePtr(), d);
  }

 private:
  void live() {
    if (!c_.connected()) throw OfficeError("PowerPoint is not connected");
  }
  Connection<PowerPointEvents> c_;
};

class ModelWordWindow;

class ModelWordDocument : public WordDocument {
 public:
  ModelWordDocument(StatePtr s, DocumentPtr d) : s_(std::move(s)), d_(std::move(d)) {}
  std::string Path() override { return d_->folder; }
  std::string Name() override { return d_->name; }
  void Activate() override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->activeWord = d_;
    s_->call("Word.Document.Activate " + d_->name);
  }
  std::shared_ptr<WordWindow> ActiveWindow() override;
  std::shared_ptr<platform::office::Shapes> Shapes() override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    return std::make_shared<ModelShapes>(s_, "Word", d_, 0);
  }

 private:
  StatePtr s_;
  DocumentPtr d_;
};

class ModelWordWindow : public WordWindow {
 public:
  ModelWordWindow(StatePtr s, DocumentPtr d, win::HWND w, int number) : s_(std::move(s)), d_(std::move(d)), w_(w), number_(number) {}
  std::shared_ptr<WordDocument> Document() override { return std::make_shared<ModelWordDocument>(s_, d_); }
  void Activate() override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->call("Word.Window.Activate " + d_->name + ":" + std::to_string(number_));
    win::SetForegroundWindow(w_);
  }
  void SetWindowState(int state) override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->call("Word.Window.WindowState " + d_->name + ":" + std::to_string(number_) + " " + std::to_string(state));
    if (state == wdWindowStateMaximize) win::ShowWindow(w_, win::SW_SHOWMAXIMIZED);
  }
  void GetPoint(int& left, int& top, int& width, int& height, Shape& shape) override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->maybeFail("GetPoint");
    auto* model = dynamic_cast<ModelShape*>(&shape);
    if (!model) throw OfficeError("not a shape of this document");
    (void)model->Name();  // a deleted shape throws
    const ShapeRecord& r = model->record();
    const win::Rect pane = win::GetWindowRect(paneOf(*d_, w_));
    double minX = r.nodes.front().x, minY = r.nodes.front().y, maxX = minX, maxY = minY;
    for (const auto& n : r.nodes) {
      minX = std::min(minX, n.x), maxX = std::max(maxX, n.x);
      minY = std::min(minY, n.y), maxY = std::max(maxY, n.y);
    }
    left = pointsToPixel(pane.left, minX, d_->zoom);
    top = pointsToPixel(pane.top, minY, d_->zoom);
    width = pointsToPixel(pane.left, maxX, d_->zoom) - left;
    height = pointsToPixel(pane.top, maxY, d_->zoom) - top;
  }
  int ZoomPercentage() override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->maybeFail("Zoom");
    return static_cast<int>(d_->zoom);
  }
  void SmallScroll(int down, int up, int toRight, int toLeft) override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->maybeFail("SmallScroll");
    s_->call("Word.SmallScroll " + std::to_string(down) + " " + std::to_string(up) + " " + std::to_string(toRight) +
             " " + std::to_string(toLeft));
  }

 private:
  StatePtr s_;
  DocumentPtr d_;
  win::HWND w_;
  int number_;
};

std::shared_ptr<WordWindow> ModelWordDocument::ActiveWindow() {
  std::lock_guard g(s_->m);
  if (!d_->open || d_->windows.empty()) return nullptr;
  return std::make_shared<ModelWordWindow>(s_, d_, d_->windows.front(), 1);
}

class ModelWord : public WordApplication {
 public:
  explicit ModelWord(StatePtr s) : c_(std::move(s), &State::words, &State::wordDocuments) {}
  void SetConnectKind(ConnectKind kind) override { c_.setKind(kind); }
  void Connect() override { c_.connect("Word"); }
  void SetEvents(WordEvents events) override { c_.set(std::move(events)); }
  int WindowsCount() override {
    live();
    std::lock_guard g(c_.state().m);
    int n = 0;
    for (const auto& d : c_.state().wordDocuments) n += static_cast<int>(d->windows.size());
    return n;
  }
  std::shared_ptr<WordWindow> Window(int index) override {
    live();
    std::lock_guard g(c_.state().m);
    int n = 0;
    for (const auto& d : c_.state().wordDocuments)
      for (std::size_t i = 0; i < d->windows.size(); ++i)
        if (++n == index) return std::make_shared<ModelWordWindow>(c_.statePtr(), d, d->windows[i], static_cast<int>(i) + 1);
    throw OfficeError("window index out of range");
  }
  std::shared_ptr<WordDocument> ActiveDocument() override {
    live();
    std::lock_guard g(c_.state().m);
    const DocumentPtr& d = c_.state().activeWord;
    if (!d || !d->open) return nullptr;
    return std::make_shared<ModelWordDocument>(c_.statePtr(), d);
  }
  std::shared_ptr<WordWindow> ActiveWindow() override {
    live();
    std::lock_guard g(c_.state().m);
    const DocumentPtr& d = c_.state().activeWord;
    if (!d || !d->open || d->windows.empty()) return nullptr;
    return std::make_shared<ModelWordWindow>(c_.statePtr(), d, d->windows.front(), 1);
  }

 private:
  void live() {
    if (!c_.connected()) throw OfficeError("Word is not connected");
  }
  Connection<WordEvents> c_;
};

class ModelWorkbook : public Workbook {
 public:
  ModelWorkbook(StatePtr s, DocumentPtr d) : s_(std::move(s)), d_(std::move(d)) {}
  std::string Path() override { return d_->folder; }
  std::string Name() override { return d_->name; }
  void Activate() override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->activeBook = d_;
    s_->call("Excel.Workbook.Activate " + d_->name);
  }

 private:
  StatePtr s_;
  DocumentPtr d_;
};

class ModelExcelWindow : public ExcelWindow {
 public:
  ModelExcelWindow(StatePtr s, DocumentPtr d) : s_(std::move(s)), d_(std::move(d)) {}
  double Zoom() override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->maybeFail("Zoom");
    return d_->zoom;
  }
  int PointsToScreenPixelsX(float points) override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->maybeFail("PointsToScreenPixelsX");
    return pointsToPixel(win::GetWindowRect(d_->panes.front()).left, points, d_->zoom);
  }
  int PointsToScreenPixelsY(float points) override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->maybeFail("PointsToScreenPixelsY");
    return pointsToPixel(win::GetWindowRect(d_->panes.front()).top, points, d_->zoom);
  }
  void SmallScroll(int down, int up, int toRight, int toLeft) override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->maybeFail("SmallScroll");
    s_->call("Excel.SmallScroll " + std::to_string(down) + " " + std::to_string(up) + " " + std::to_string(toRight) +
             " " + std::to_string(toLeft));
  }

 private:
  StatePtr s_;
  DocumentPtr d_;
};

class ModelWorksheet : public Worksheet {
 public:
  ModelWorksheet(StatePtr s, DocumentPtr d) : s_(std::move(s)), d_(std::move(d)) {}
  std::string Name() override { return "Sheet1"; }
  std::shared_ptr<platform::office::Shapes> Shapes() override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    return std::make_shared<ModelShapes>(s_, "Excel", d_, 0);
  }

 private:
  StatePtr s_;
  DocumentPtr d_;
};

class ModelExcel : public ExcelApplication {
 public:
  explicit ModelExcel(StatePtr s) : c_(std::move(s), &State::excels, &State::workbooks) {}
  void SetConnectKind(ConnectKind kind) override { c_.setKind(kind); }
  void Connect() override { c_.connect("Excel"); }
  void SetEvents(ExcelEvents events) override { c_.set(std::move(events)); }
  int WorkbooksCount() override {
    live();
    std::lock_guard g(c_.state().m);
    return static_cast<int>(c_.state().workbooks.size());
  }
  std::shared_ptr<Workbook> Workbooks(int index) override {
    live();
    std::lock_guard g(c_.state().m);
    const auto& books = c_.state().workbooks;
    if (index < 1 || index > static_cast<int>(books.size())) throw OfficeError("workbook index out of range");
    return std::make_shared<ModelWorkbook>(c_.statePtr(), books[index - 1]);
  }
  std::shared_ptr<Workbook> ActiveWorkbook() override {
    live();
    std::lock_guard g(c_.state().m);
    const DocumentPtr& d = c_.state().activeBook;
    if (!d || !d->open) return nullptr;
    return std::make_shared<ModelWorkbook>(c_.statePtr(), d);
  }
  void SetWindowState(int state) override {
    live();
    std::lock_guard g(c_.state().m);
    c_.state().call("Excel.WindowState " + std::to_string(state));
    if (const DocumentPtr& d = c_.state().activeBook; d && d->open && !d->windows.empty() && state == xlMaximized)
      win::ShowWindow(d->windows.front(), win::SW_SHOWMAXIMIZED);
  }
  std::shared_ptr<ExcelWindow> ActiveWindow() override {
    live();
    std::lock_guard g(c_.state().m);
    const DocumentPtr& d = c_.state().activeBook;
    if (!d || !d->open || d->windows.empty()) return nullptr;
    return std::make_shared<ModelExcelWindow>(c_.statePtr(), d);
  }
  std::shared_ptr<Worksheet> ActiveSheet() override {
    live();
    std::lock_guard g(c_.state().m);
    c_.state().maybeFail("ActiveSheet");
    const DocumentPtr& d = c_.state().activeBook;
    if (!d || !d->open) throw OfficeError("no workbook is open");
    if (d->chartSheet) throw OfficeError("the active sheet is no worksheet");
    return std::make_shared<ModelWorksheet>(c_.statePtr(), d);
  }

 private:
  void live() {
    if (!c_.connected()) throw OfficeError("Excel is not connected");
  }
  Connection<ExcelEvents> c_;
};

class ModelVisioCell : public VisioCell {
 public:
  ModelVisioCell(StatePtr s, ShapeRecordPtr r, std::string address)
      : s_(std::move(s)), r_(std::move(r)), address_(std::move(address)) {}
  void SetFormula(const std::string& formula) override {
    std::lock_guard g(s_->m);
    s_->maybeFail("Formula");
    r_->formulas[address_] = formula;
  }

 private:
  StatePtr s_;
  ShapeRecordPtr r_;
  std::string address_;
};

class ModelVisioShape : public VisioShape {
 public:
  ModelVisioShape(StatePtr s, ShapeRecordPtr r) : s_(std::move(s)), r_(std::move(r)) {}
  std::shared_ptr<VisioCell> CellsSRC(int section, int row, int cell) override {
    return std::make_shared<ModelVisioCell>(
        s_, r_, std::to_string(section) + "," + std::to_string(row) + "," + std::to_string(cell));
  }

 private:
  StatePtr s_;
  ShapeRecordPtr r_;
};

class ModelVisioPage : public VisioPage {
 public:
  ModelVisioPage(StatePtr s, DocumentPtr d) : s_(std::move(s)), d_(std::move(d)) {}
  std::shared_ptr<VisioShape> DrawPolyline(const std::vector<double>& xy, int) override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->maybeFail("DrawPolyline");
    if (xy.size() < 4 || xy.size() % 2 != 0) throw OfficeError("a polyline needs two points or more");
    auto r = s_->newShape("Visio", *d_, 0, "Sheet");
    for (std::size_t i = 0; i < xy.size(); i += 2) r->nodes.push_back({xy[i], xy[i + 1]});
    r->segments.assign(r->nodes.size() - 1, msoSegmentLine);
    s_->shapes.push_back(r);
    return std::make_shared<ModelVisioShape>(s_, r);
  }

 private:
  StatePtr s_;
  DocumentPtr d_;
};

class ModelVisioWindow : public VisioWindow {
 public:
  ModelVisioWindow(StatePtr s, DocumentPtr d) : s_(std::move(s)), d_(std::move(d)) {}
  void GetViewRect(double& left, double& top, double& width, double& height) override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->maybeFail("GetViewRect");
    left = d_->view[0], top = d_->view[1], width = d_->view[2], height = d_->view[3];
  }
  void SetViewRect(double left, double top, double width, double height) override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->maybeFail("SetViewRect");
    d_->view = {left, top, width, height};
    s_->call("Visio.SetViewRect " + d_->name);
  }
  void GetWindowRect(int& left, int& top, int& width, int& height) override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->maybeFail("GetWindowRect");
    const win::Rect r = win::GetWindowRect(d_->panes.front());
    left = r.left, top = r.top, width = r.width(), height = r.height();
  }
  double Zoom() override {
    std::lock_guard g(s_->m);
    requireOpen(*d_);
    s_->maybeFail("Zoom");
    return d_->zoom;
  }

 private:
  StatePtr s_;
  DocumentPtr d_;
};

class ModelVisio : public VisioApplication {
 public:
  explicit ModelVisio(StatePtr s) : s_(std::move(s)) {}
  void SetConnectKind(ConnectKind kind) override { kind_ = kind; }
  void Connect() override {
    std::lock_guard g(s_->m);
    s_->requireConnect();
    if (kind_ == ConnectKind::RunningInstance && s_->visioDocuments.empty()) throw OfficeError("Visio is not running");
    s_->call("Visio.Connect");
    connected_ = true;
  }
  std::shared_ptr<VisioWindow> ActiveWindow() override {
    std::lock_guard g(s_->m);
    live();
    const DocumentPtr& d = s_->activeVisio;
    if (!d || !d->open) return nullptr;
    return std::make_shared<ModelVisioWindow>(s_, d);
  }
  std::shared_ptr<VisioPage> ActivePage() override {
    std::lock_guard g(s_->m);
    live();
    const DocumentPtr& d = s_->activeVisio;
    if (!d || !d->open) return nullptr;
    return std::make_shared<ModelVisioPage>(s_, d);
  }
  long BeginUndoScope(const std::string& name) override {
    std::lock_guard g(s_->m);
    live();
    s_->maybeFail("BeginUndoScope");
    s_->call("Visio.BeginUndoScope " + name);
    return ++s_->undoScopes;
  }
  void EndUndoScope(long scope, bool commit) override {
    std::lock_guard g(s_->m);
    live();
    s_->call("Visio.EndUndoScope " + std::to_string(scope) + (commit ? " commit" : " discard"));
  }

 private:
  void live() const {
    if (!connected_) throw OfficeError("Visio is not connected");
  }
  StatePtr s_;
  ConnectKind kind_ = ConnectKind::RunningOrNew;
  bool connected_ = false;
};

// The handlers of the connected applications, copied so they run without the model's lock.
template <class Events, class Handler>
std::vector<Handler> handlers(State& s, std::vector<Events*> State::*list, Handler Events::*member) {
  std::lock_guard g(s.m);
  std::vector<Handler> out;
  for (Events* e : s.*list)
    if (e->*member) out.push_back(e->*member);
  return out;
}

// PowerPoint raises the show's end during the call, as when its user ends it.
void ModelView::Exit() {
  {
    std::lock_guard g(s_->m);
    live();
    s_->call("View.Exit " + d_->name);
    s_->endShow(*d_);
  }
  for (auto& h : handlers(*s_, &State::powerPoints, &PowerPointEvents::SlideShowEnd))
    h(std::make_shared<ModelPresentation>(s_, d_));
}

}  // namespace

OfficeModel::OfficeModel() : state_(std::make_shared<State>()) {}

OfficeModel::~OfficeModel() {
  std::lock_guard g(state_->m);
  for (auto* list : {&state_->presentations, &state_->wordDocuments, &state_->workbooks, &state_->visioDocuments})
    while (!list->empty()) state_->closeDocument(*list, list->front());
}

std::unique_ptr<PowerPointApplication> OfficeModel::CreatePowerPoint() { return std::make_unique<ModelPowerPoint>(state_); }
std::unique_ptr<WordApplication> OfficeModel::CreateWord() { return std::make_unique<ModelWord>(state_); }
std::unique_ptr<ExcelApplication> OfficeModel::CreateExcel() { return std::make_unique<ModelExcel>(state_); }
std::unique_ptr<VisioApplication> OfficeModel::CreateVisio() { return std::make_unique<ModelVisio>(state_); }

std::shared_ptr<WordWindow> OfficeModel::WordWindowFromHandle(win::HWND window) {
  std::lock_guard g(state_->m);
  for (const auto& d : state_->wordDocuments)
    for (std::size_t i = 0; i < d->panes.size(); ++i)
      if (window && d->panes[i] == window)
        return std::make_shared<ModelWordWindow>(state_, d, d->windows[i], static_cast<int>(i) + 1);
  return nullptr;
}

void OfficeModel::SetFailingCall(const std::string& name) {
  std::lock_guard g(state_->m);
  state_->failingCall = name;
}

void OfficeModel::SetNextShapeName(const std::string& name) {
  std::lock_guard g(state_->m);
  state_->nextShapeName = name;
}

void OfficeModel::SetChartSheetActive(const std::string& path, bool chart) {
  std::lock_guard g(state_->m);
  if (const DocumentPtr d = State::find(state_->workbooks, path)) d->chartSheet = chart;
}

namespace {

// Visio shows its page at 96 pixels per inch times the zoom; the view keeps its top left.
void fitVisioView(Document& d) {
  const win::Rect pane = win::GetWindowRect(d.panes.front());
  d.view[2] = pane.width() / 96.0 / d.zoom;
  d.view[3] = pane.height() / 96.0 / d.zoom;
}

}  // namespace

void OfficeModel::OpenVisioDocument(const std::string& path) {
  std::lock_guard g(state_->m);
  if (State::find(state_->visioDocuments, path)) return;
  auto d = std::make_shared<Document>(path);
  d->zoom = 1;
  state_->addDocumentWindow(*d, "VISIOA", d->name + " - Visio", {"VISIOG"}, state_);
  fitVisioView(*d);
  d->view[0] = 0;
  d->view[1] = d->view[3];
  state_->visioDocuments.push_back(d);
  state_->activeVisio = d;
}

void OfficeModel::CloseVisioDocument(const std::string& path) {
  std::lock_guard g(state_->m);
  const DocumentPtr d = State::find(state_->visioDocuments, path);
  if (!d) return;
  state_->closeDocument(state_->visioDocuments, d);
  if (state_->activeVisio == d)
    state_->activeVisio = state_->visioDocuments.empty() ? nullptr : state_->visioDocuments.back();
}

void OfficeModel::SetZoom(const std::string& path, double zoom) {
  std::lock_guard g(state_->m);
  if (zoom <= 0) return;
  for (auto* list : {&state_->presentations, &state_->wordDocuments, &state_->workbooks})
    if (const DocumentPtr d = State::find(*list, path)) d->zoom = zoom;
  if (const DocumentPtr d = State::find(state_->visioDocuments, path)) {
    d->zoom = zoom;
    fitVisioView(*d);
  }
}

win::HWND OfficeModel::PaneOf(const std::string& path) const {
  std::lock_guard g(state_->m);
  for (const auto* list : {&state_->presentations, &state_->wordDocuments, &state_->workbooks, &state_->visioDocuments})
    if (const DocumentPtr d = State::find(*list, path); d && !d->panes.empty()) return d->panes.front();
  return 0;
}

std::vector<OfficeModel::ShapeRecord> OfficeModel::Shapes() const {
  std::lock_guard g(state_->m);
  std::vector<ShapeRecord> out;
  for (const auto& r : state_->shapes) out.push_back(*r);
  return out;
}

std::array<double, 4> OfficeModel::VisioViewRect(const std::string& path) const {
  std::lock_guard g(state_->m);
  const DocumentPtr d = State::find(state_->visioDocuments, path);
  return d ? d->view : std::array<double, 4>{};
}

void OfficeModel::SetConnectFails(bool fails) {
  std::lock_guard g(state_->m);
  state_->connectFails = fails;
}

void OfficeModel::OpenPresentation(const std::string& path, int slides) {
  std::lock_guard g(state_->m);
  if (State::find(state_->presentations, path)) return;
  state_->activePresentation = state_->addPresentation(path, slides, state_);
}

void OfficeModel::StartSlideShow(const std::string& path, int slide) {
  DocumentPtr d;
  {
    std::lock_guard g(state_->m);
    d = State::find(state_->presentations, path);
    if (!d) return;
    state_->endShow(*d);
    d->shownSlide = std::clamp(slide, 1, d->slides);
    d->showWindow = state_->makeWindow("screenClass", "PowerPoint 幻灯片放映 - " + d->name, win::GetScreenRect(), state_);
    state_->activePresentation = d;
  }
  for (auto& h : handlers(*state_, &State::powerPoints, &PowerPointEvents::SlideShowBegin))
    h(std::make_shared<ModelShowWindow>(state_, d));
}

void OfficeModel::NextSlide(const std::string& path) {
  DocumentPtr d;
  {
    std::lock_guard g(state_->m);
    d = State::find(state_->presentations, path);
    if (!d || d->shownSlide == 0) return;
    if (d->shownSlide < d->slides) ++d->shownSlide;
  }
  for (auto& h : handlers(*state_, &State::powerPoints, &PowerPointEvents::SlideShowNextSlide))
    h(std::make_shared<ModelShowWindow>(state_, d));
}

void OfficeModel::EndSlideShow(const std::string& path) {
  DocumentPtr d;
  {
    std::lock_guard g(state_->m);
    d = State::find(state_->presentations, path);
    if (!d || d->shownSlide == 0) return;
    state_->endShow(*d);
  }
  for (auto& h : handlers(*state_, &State::powerPoints, &PowerPointEvents::SlideShowEnd))
    h(std::make_shared<ModelPresentation>(state_, d));
}

void OfficeModel::ClosePresentation(const std::string& path) {
  DocumentPtr d;
  {
    std::lock_guard g(state_->m);
    d = State::find(state_->presentations, path);
    if (!d) return;
  }
  if (d->shownSlide) EndSlideShow(path);
  // PowerPoint raises the close while the presentation still answers.
  for (auto& h : handlers(*state_, &State::powerPoints, &PowerPointEvents::PresentationClose))
    h(std::make_shared<ModelPresentation>(state_, d));
  std::lock_guard g(state_->m);
  state_->closeDocument(state_->presentations, d);
  if (state_->activePresentation == d)
    state_->activePresentation = state_->presentations.empty() ? nullptr : state_->presentations.back();
}

void OfficeModel::OpenWordDocument(const std::string& path, int windows) {
  std::lock_guard g(state_->m);
  if (State::find(state_->wordDocuments, path)) return;
  auto d = std::make_shared<Document>(path);
  for (int i = 0; i < std::max(1, windows); ++i) {
    const std::string suffix = windows > 1 ? ":" + std::to_string(i + 1) : "";
    state_->addDocumentWindow(*d, "OpusApp", d->name + suffix + " - Word", {"_WwF", "_WwB", "_WwG"}, state_);
  }
  state_->wordDocuments.push_back(d);
  state_->activeWord = d;
}

void OfficeModel::SaveWordDocument(const std::string& path) {
  DocumentPtr d;
  {
    std::lock_guard g(state_->m);
    d = State::find(state_->wordDocuments, path);
    if (!d) return;
  }
  for (auto& h : handlers(*state_, &State::words, &WordEvents::DocumentBeforeSave)) {
    bool saveAsUI = false, cancel = false;
    h(std::make_shared<ModelWordDocument>(state_, d), saveAsUI, cancel);
  }
}

void OfficeModel::CloseWordDocument(const std::string& path) {
  DocumentPtr d;
  {
    std::lock_guard g(state_->m);
    d = State::find(state_->wordDocuments, path);
    if (!d) return;
  }
  bool cancel = false;
  for (auto& h : handlers(*state_, &State::words, &WordEvents::DocumentBeforeClose))
    h(std::make_shared<ModelWordDocument>(state_, d), cancel);
  if (cancel) return;
  std::lock_guard g(state_->m);
  state_->closeDocument(state_->wordDocuments, d);
  if (state_->activeWord == d) state_->activeWord = state_->wordDocuments.empty() ? nullptr : state_->wordDocuments.back();
}

void OfficeModel::OpenWorkbook(const std::string& path) {
  std::lock_guard g(state_->m);
  if (State::find(state_->workbooks, path)) return;
  auto d = std::make_shared<Document>(path);
  state_->addDocumentWindow(*d, "XLMAIN", d->name + " - Excel", {"XLDESK", "EXCEL7"}, state_);
  state_->workbooks.push_back(d);
  state_->activeBook = d;
}

void OfficeModel::CloseWorkbook(const std::string& path) {
  DocumentPtr d;
  {
    std::lock_guard g(state_->m);
    d = State::find(state_->workbooks, path);
    if (!d) return;
  }
  bool cancel = false;
  for (auto& h : handlers(*state_, &State::excels, &ExcelEvents::WorkbookBeforeClose))
    h(std::make_shared<ModelWorkbook>(state_, d), cancel);
  if (cancel) return;
  std::lock_guard g(state_->m);
  state_->closeDocument(state_->workbooks, d);
  if (state_->activeBook == d) state_->activeBook = state_->workbooks.empty() ? nullptr : state_->workbooks.back();
}

int OfficeModel::PowerPointConnections() const {
  std::lock_guard g(state_->m);
  return static_cast<int>(state_->powerPoints.size());
}

bool OfficeModel::IsPresentationOpen(const std::string& path) const {
  std::lock_guard g(state_->m);
  return State::find(state_->presentations, path) != nullptr;
}

int OfficeModel::ShownSlide(const std::string& path) const {
  std::lock_guard g(state_->m);
  const DocumentPtr d = State::find(state_->presentations, path);
  return d ? d->shownSlide : 0;
}

win::HWND OfficeModel::SlideShowWindowOf(const std::string& path) const {
  std::lock_guard g(state_->m);
  const DocumentPtr d = State::find(state_->presentations, path);
  return d ? d->showWindow : 0;
}

win::HWND OfficeModel::DocumentWindowOf(const std::string& path) const {
  std::lock_guard g(state_->m);
  for (const auto* list : {&state_->presentations, &state_->wordDocuments, &state_->workbooks, &state_->visioDocuments})
    if (const DocumentPtr d = State::find(*list, path); d && !d->windows.empty()) return d->windows.front();
  return 0;
}

std::vector<std::string> OfficeModel::Calls() const {
  std::lock_guard g(state_->m);
  return state_->calls;
}

void OfficeModel::ClearCalls() {
  std::lock_guard g(state_->m);
  state_->calls.clear();
}

std::vector<OfficeModel::Message> OfficeModel::Messages() const {
  std::lock_guard g(state_->m);
  return state_->messages;
}

void OfficeModel::ClearMessages() {
  std::lock_guard g(state_->m);
  state_->messages.clear();
}

}  // namespace platform::office
