#include "platform/office/office_model.h"

#include <algorithm>
#include <mutex>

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
  // PowerPoint only.
  int slides = 1;
  int shownSlide = 0;  // 0: no show runs
  win::HWND showWindow = 0;
};
using DocumentPtr = std::shared_ptr<Document>;

struct OfficeModel::State {
  mutable std::recursive_mutex m;
  bool connectFails = false;
  std::vector<DocumentPtr> presentations, wordDocuments, workbooks;
  DocumentPtr activePresentation;  // of the active document window
  DocumentPtr activeWord, activeBook;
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
                       const std::shared_ptr<State>& self) {
    std::weak_ptr<State> weak = self;
    const win::HWND w = win::CreateWindow(className, title, [weak](win::HWND h, win::UINT msg, win::WPARAM wp,
                                                                  win::LPARAM lp) -> win::LRESULT {
      if (auto s = weak.lock(); s && msg != win::WM_DESTROY) {
        std::lock_guard g(s->m);
        s->messages.push_back({h, msg, wp, lp});
      }
      return 0;
    });
    win::MoveWindow(w, bounds.left, bounds.top, bounds.width(), bounds.height());
    win::ShowWindow(w, win::SW_SHOW);
    win::SetForegroundWindow(w);
    return w;
  }

  // A presentation opened as PowerPoint opens one: with its document window.
  DocumentPtr addPresentation(const std::string& path, int slides, const std::shared_ptr<State>& self) {
    auto d = std::make_shared<Document>(path);
    d->slides = std::max(1, slides);
    d->windows.push_back(makeWindow("PPTFrameClass", d->name + " - PowerPoint", win::GetWorkArea(), self));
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
    for (win::HWND w : d->windows) win::DestroyWindow(w);
    d->windows.clear();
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

 private:
  StatePtr s_;
  DocumentPtr d_;
  win::HWND w_;
};

template <class Events>
class Connection {
 public:
  Connection(StatePtr s, std::vector<Events*> State::*list) : s_(std::move(s)), list_(list) {}
  ~Connection() { disconnect(); }
  void connect(const char* what) {
    std::lock_guard g(s_->m);
    s_->requireConnect();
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
  Events events_;
};

class ModelPowerPoint : public PowerPointApplication {
 public:
  explicit ModelPowerPoint(StatePtr s) : c_(std::move(s), &State::powerPoints) {}
  void Connect() override { c_.connect("PowerPoint"); }
  void SetVisible(bool visible) override {
    live();
    c_.state().call(std::string("PowerPoint.Visible ") + (visible ? "1" : "0"));
  }
  void SetEvents(PowerPointEvents events) override { c_.set(std::move(events)); }
  std::shared_ptr<Presentation> Open(const std::string& path, bool, bool, bool) override {
    live();
    State& s = c_.state();
    std::lock_guard g(s.m);
    s.call("Presentations.Open " + path);
    DocumentPtr d = State::find(s.presentations, path);
    if (!d) d = s.addPresentation(path, 10, c_.statePtr());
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
  explicit ModelWord(StatePtr s) : c_(std::move(s), &State::words) {}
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

class ModelExcel : public ExcelApplication {
 public:
  explicit ModelExcel(StatePtr s) : c_(std::move(s), &State::excels) {}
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

 private:
  void live() {
    if (!c_.connected()) throw OfficeError("Excel is not connected");
  }
  Connection<ExcelEvents> c_;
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
  for (auto* list : {&state_->presentations, &state_->wordDocuments, &state_->workbooks})
    while (!list->empty()) state_->closeDocument(*list, list->front());
}

std::unique_ptr<PowerPointApplication> OfficeModel::CreatePowerPoint() { return std::make_unique<ModelPowerPoint>(state_); }
std::unique_ptr<WordApplication> OfficeModel::CreateWord() { return std::make_unique<ModelWord>(state_); }
std::unique_ptr<ExcelApplication> OfficeModel::CreateExcel() { return std::make_unique<ModelExcel>(state_); }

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
    d->windows.push_back(state_->makeWindow("OpusApp", d->name + suffix + " - Word", win::GetWorkArea(), state_));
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
  d->windows.push_back(state_->makeWindow("XLMAIN", d->name + " - Excel", win::GetWorkArea(), state_));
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
  for (const auto* list : {&state_->presentations, &state_->wordDocuments, &state_->workbooks})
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
