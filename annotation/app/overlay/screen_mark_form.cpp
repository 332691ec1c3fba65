#include "annotation/app/overlay/screen_mark_form.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <vector>

#include "annotation/app/icons_form.h"
#include "annotation/app/office/excel_mark.h"
#include "annotation/app/office/powerpoint_mark.h"
#include "annotation/app/office/visio_mark.h"
#include "annotation/app/office/word_mark.h"
#include "annotation/app/overlay/mouse_hook.h"
#include "annotation/app/screen_tools/screen_zoom_form.h"
#include "annotation/common/app_messages.h"
#include "annotation/common/common_fn.h"
#include "annotation/common/config_info.h"
#include "annotation/common/hard_toolbar.h"
#include "base/image_ex.h"
#include "base/pic_fn.h"
#include "base/sys_fn.h"
#include "boardctrl/canvas/tool_tables.h"
#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/model/base_meta.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/formats.h"
#include "boardctrl/model/page_prop.h"
#include "boardctrl/model/page_schemes.h"
#include "boardctrl/model/pages.h"
#include "platform/clock.h"
#include "platform/vcl/display.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/input.h"
#include "platform/win/mouse_hook.h"
#include "platform/win/screen.h"

namespace annotation {

namespace win = platform::win;
namespace tool = boardctrl::tool;

ZORV_PUBLISHED(TScreenMarkRuvoImage)
ZORV_PUBLISHED(TScreenMarkForm)

namespace {

constexpr std::uint16_t VK_PRIOR = 0x21, VK_NEXT = 0x22;

// The magnifier's window, closed by Esc while the zoom is being chosen.
std::string magnifierWindowClass() { return AnnotationWindowClass("TScreenZoomForm"); }

// Runs `undo` when the scope ends, also on an exception.
template <class F>
struct Finally {
  F undo;
  ~Finally() { undo(); }
};
template <class F>
Finally(F) -> Finally<F>;

// Hides the visible windows of those classes and the soft toolbar, runs the capture, then shows
// them again (also on an exception).
void CaptureWithoutSiblings(std::initializer_list<const char*> classes, const std::function<void()>& capture) {
  std::vector<win::HWND> hidden;
  for (const char* cls : classes)
    if (const win::HWND w = TCommonfn::FindWindowByClass(cls); w && win::IsWindowVisible(w)) {
      win::ShowWindow(w, win::SW_HIDE);
      hidden.push_back(w);
    }
  TCommonfn::HideSoftbar(TScreenMarkForm::kSoftbarHideMs);
  Finally showAgain{[&hidden] {
    for (const win::HWND w : hidden) win::ShowWindow(w, win::SW_SHOWNA);
    TCommonfn::ShowSoftbar();
  }};
  capture();
}

}  // namespace

// --- The canvas

TScreenMarkRuvoImage::TScreenMarkRuvoImage(vcl::TComponent* owner) : TRuvoImage(owner) {}

win::LRESULT TScreenMarkRuvoImage::WndProc(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
  switch (msg) {
    case win::WM_LBUTTONDOWN:
      leftButtonDown_ = true;
      return TRuvoImage::WndProc(msg, wParam, lParam);
    case win::WM_LBUTTONUP: {
      const win::LRESULT result = TRuvoImage::WndProc(msg, wParam, lParam);
      leftButtonDown_ = false;
      return result;
    }
    case win::WM_RBUTTONDOWN: {
      if (leftButtonDown_ || !PopupMenu()) return 0;
      HideEraserRing();
      win::SetForegroundWindow(Handle());
      // The message's client point on the screen (the overlay may start left of the primary
      // monitor).
      int x = win::GetXLParam(lParam), y = win::GetYLParam(lParam);
      ClientToScreen(x, y);
      PopupMenu()->Popup(x, y);
      return 0;
    }
    case win::WM_RBUTTONUP: return 0;
    default: return TRuvoImage::WndProc(msg, wParam, lParam);
  }
}

void TScreenMarkRuvoImage::HookedDown(vcl::TMouseButton button, int x, int y, bool overOffice) {
  const std::uint64_t before = PressCount();
  RoutedMouse(TPointerStep::Press, button, {}, x, y);
  // A press the canvas did not take starts no stroke to refuse.
  if (PressCount() != before) officePress_ = overOffice ? PressCount() : 0;
}

bool TScreenMarkRuvoImage::AcceptsCreation(const boardctrl::TRuvoDesignData& design, const boardctrl::TMouseData& mouse) {
  // A stroke over Office becomes a native shape there: the overlay keeps nothing of it.
  return (officePress_ == 0 || mouse.Press != officePress_) && TRuvoImage::AcceptsCreation(design, mouse);
}

// --- The overlay

TScreenMarkForm::TScreenMarkForm(vcl::TComponent* owner, const std::string& initialMode, TOverlayNotices notices)
    : zorv::TBaseForm(owner), notices_(std::move(notices)), initialMode_(initialMode) {
  SetName("ScreenMarkForm");
  // What window lists show for it (the frozen overlay is an ordinary window there).
  SetCaption("标注");
  SetKeyPreview(true);
  SetBorderStyle(vcl::bsNone);
  pbTopCover = new vcl::TPaintBox(this);
  pbTopCover->SetVisible(false);
  MakeActions();
  OnCreate = [this](platform::TObject*) { FormCreate(); };
  OnClose = [](platform::TObject*, vcl::TCloseAction& action) { action = vcl::caFree; };
  OnKeyDown = [this](platform::TObject*, std::uint16_t& key, vcl::TShiftState shift) { FormKeyDown(key, shift); };
}

TScreenMarkForm::~TScreenMarkForm() {
  // The threads end before the line list goes; the hook before the window.
  office_.reset();
  workingLine_.reset();
  RemoveHookKeepingPress();  // a press it followed has nothing left to end into
  if (auto notice = std::exchange(notices_.OnOverlayDestroyed, nullptr)) notice();
}

void TScreenMarkForm::Free() {
  notices_.OnOverlayDestroyed = nullptr;
  delete this;
}

void TScreenMarkForm::CreateParams(vcl::TCreateParams& params) {
  zorv::TBaseForm::CreateParams(params);
  params.WinClassName = AnnotationWindowClass(ClassName());
  params.ExStyle |= vcl::WS_EX_NOACTIVATE;
}

vcl::LRESULT TScreenMarkForm::WndProc(vcl::UINT msg, vcl::WPARAM wParam, vcl::LPARAM lParam) {
  if (vcl::LRESULT answer = 0; HandleHookedMouse(msg, wParam, lParam, answer)) return answer;
  if (msg == WM_CONFIG_CHANGED) {
    ApplyScreenMarkSettings();
    return 0;
  }
  if (msg == CM_INVALIDATE) {
    // A snapshot is taken next: the overlay shows what it holds now.
    Invalidate();
    Update();
    vcl::PresentNow();
    return 0;
  }
  return zorv::TBaseForm::WndProc(msg, wParam, lParam);
}

vcl::TAction* TScreenMarkForm::NewAction(const std::string& caption, int imageIndex, std::function<void()> execute) {
  auto* action = new vcl::TAction(this);
  action->SetCaption(caption);
  action->SetImageIndex(imageIndex);
  action->SetActionList(alScreenMark);
  action->OnExecute = [execute = std::move(execute)](platform::TObject*) { execute(); };
  return action;
}

void TScreenMarkForm::MakeActions() {
  alScreenMark = new vcl::TActionList(this);
  ppScreenMark = new vcl::TPopupMenu(this);
  if (TIconsForm* icons = IconsForm()) {
    alScreenMark->SetImages(icons->PngImageList22);
    ppScreenMark->SetImages(icons->PngImageList22);
  }
  acClose = NewAction("退出", 20, [this] { win::PostMessage(Handle(), win::WM_CLOSE, 0, 0); });
  acPen1 = NewAction("第一支笔", 1, [this] { SetMode("NormalPen"); });
  acPen2 = NewAction("第二支笔", 2, [this] { SetMode("ArtPen"); });
  acEraser = NewAction("橡皮", 22, [this] { SetMode("Eraser"); });
  acClean = NewAction("清除屏幕", 27, [this] { SetMode("Clean"); });
  acSaveAsPicture = NewAction("保存为图片", 28, [this] {
    Repaint();
    if (notices_.OnSaveAsPicture) notices_.OnSaveAsPicture();
  });
  acSaveToBoard = NewAction("保存到电子白板", 29, [this] {
    Repaint();
    if (notices_.OnSaveToBoard) notices_.OnSaveToBoard();
  });
  acConfig = NewAction("设置...", 21, [this] {
    if (notices_.OnConfigRequest) notices_.OnConfigRequest();
  });
  acSnapView = NewAction("滚屏", 16, [this] {
    SelectCommand(tool::Pan);
    scrollView_ = true;
  });
  acZoomIn = NewAction("放大", 17, [this] {
    Repaint();
    SetMode("ZoomIn");
  });
  acZoomIn->SetVisible(false);
  acRestore = NewAction("恢复", 29, [this] { SetMode("ZoomIn"); });
  auto add = [this](vcl::TAction* action) {
    auto* item = new vcl::TMenuItem(this);
    if (action) item->SetAction(action);
    else item->SetCaption("-");
    ppScreenMark->Items()->Add(item);
  };
  for (vcl::TAction* action : {acClose, static_cast<vcl::TAction*>(nullptr), acPen1, acPen2, acEraser, acClean,
                               static_cast<vcl::TAction*>(nullptr), acZoomIn, acSnapView, acRestore,
                               static_cast<vcl::TAction*>(nullptr), acSaveAsPicture, acSaveToBoard,
                               static_cast<vcl::TAction*>(nullptr), acConfig})
    add(action);
  ppScreenMark->OnPopup = [this](platform::TObject*) { ppScreenMarkPopup(); };
}

void TScreenMarkForm::FormCreate() {
  powerPointOnly_ = false;
  if (const win::HWND board = THardToolBarCmd::FindBoardWindow(false)) {
    win::LRESULT answer = 0;
    powerPointOnly_ = win::SendMessageTimeout(board, WM_BOARD_OFFICEMARK_QUERY, 0, 0, kBoardQueryTimeoutMs, &answer) &&
                      answer == 1;
  }
  tool_ = smtNone;
  CreateCanvas();
  SetColor(vcl::clWhite);
  SetTransparentColorValue(vcl::clWhite);
  SetBorderStyle(vcl::bsNone);
  // Every monitor (set as bounds: a maximised window would cover the primary one only).
  const win::Rect all = win::GetVirtualScreenRect();
  SetBounds(all.left, all.top, all.width(), all.height());
  ApplyScreenMarkSettings();
  canvas_->CurrentDesignData().TextIsPenStroke = true;
  SetMode(initialMode_);
  awaitingMode_ = initialMode_.empty();
  workingLine_ = std::make_unique<TLine>();
  office_ = std::make_unique<TOverlayOfficeWork>(*this, vcl::Application().Loop());
  pressing_ = false;
}

void TScreenMarkForm::CreateCanvas() {
  if (canvas_) return;
  canvas_ = new TScreenMarkRuvoImage(this);
  canvas_->SetParent(this);
  canvas_->SetAlign(vcl::alClient);
  boardctrl::TRuvoGraphic& doc = *canvas_->Graphic();
  doc.Clear();
  doc.SetPageIndex(0);
  Page().Prop()->PageColor = vcl::ColorToArgb(vcl::clWhite);
  canvas_->ShowPageNumber = false;
  canvas_->OffsetLimited = true;
  doc.NoUndo = true;
  Page().Prop()->SetPicture(nullptr);
  canvas_->SetPopupMenu(ppScreenMark);
  canvas_->OnGesture = [this](platform::TObject*, boardctrl::TGestureTypeEnum gesture) { GestureToKeys(gesture); };
  pbTopCover->SetParent(canvas_);
  pbTopCover->SetAlign(vcl::alClient);
}

boardctrl::TRuvoPage& TScreenMarkForm::Page() const { return *canvas_->Graphic()->CurrentPage(); }

int TScreenMarkForm::ZoomRate() const { return Page().Zoomer().ZoomRate(); }

void TScreenMarkForm::SelectCommand(int command) { canvas_->SetCommandType(command); }

void TScreenMarkForm::ApplyScreenMarkSettings() {
  TConfigInfo& config = ConfigInfo();
  config.Load();
  if (!canvas_) return;
  const TScreenMarkInfo& info = *config.ScreenMarkInfo();
  boardctrl::TRuvoFormats& formats = *canvas_->CurrentDesignData().Formats();
  formats.PenData1()->Assign(info.PenData1());
  formats.PenData2()->Assign(info.PenData2());
  const int kind = canvas_->GetToolKind();
  SelectCommand(tool::Select);
  SelectCommand(kind);
  formats.SetEraserType(info.EraserType);
  if (canvas_->GetToolKind() == tool::Eraser) SelectCommand(tool::Eraser);
  formats.SmallEraserSize = info.SmallEraserSize;
  formats.BigEraserSize = info.BigEraserSize;
  if (info.EraserType == boardctrl::eteSmallEraser) formats.UseSmallEraser();
  else if (info.EraserType == boardctrl::eteBigEraser) formats.UseBigEraser();
}

void TScreenMarkForm::Show() {
  if (awaitingMode_) {
    showAfterMode_ = true;
    return;
  }
  zorv::TBaseForm::Show();
}

void TScreenMarkForm::SetMode(const std::string& mode) {
  if (zoomCaptureRunning_) return;
  // The first mode done (colour key, shape, first frame), the overlay appears as it set it.
  Finally appear{[this, first = std::exchange(awaitingMode_, false)] {
    if (first && std::exchange(showAfterMode_, false) && !Visible()) zorv::TBaseForm::Show();
  }};
  ApplyScreenMarkSettings();
  blankMode_ = false;
  auto is = [&mode](const char* name) { return TCommonfn::IsSwitch(name, mode); };
  if (is("Blank")) {
    ClearPageBackground();
    blankMode_ = true;
  } else if (is("NormalPen")) {
    RunPenMode(1);
  } else if (is("ArtPen")) {
    RunPenMode(2);
  } else if (is("OfficeSnapView")) {
    if (ZoomRate() != 100) RestoreZoom();
    ClearPageBackground();
    SelectCommand(tool::Select);
    tool_ = smtSnapView;
    if (live_) StartMouseHook();
  } else if (is("Clean")) {
    CleanMode();
  } else if (is("Eraser")) {
    if (Page().Conts()->Count() > 0) {
      SelectCommand(tool::Eraser);
      tool_ = smtEraser;
      scrollView_ = false;
    }
  } else if (is("ZoomIn")) {
    ZoomInMode();
  } else {
    StopMouseHook();
  }
}

void TScreenMarkForm::SetLive(bool live) {
  pbTopCover->SetVisible(live);
  SetTransparentColor(live);
  live_ = live;
}

void TScreenMarkForm::RunPenMode(int pen) {
  const TScreenMarkInfo& info = *ConfigInfo().ScreenMarkInfo();
  boardctrl::TRuvoDesignData& design = canvas_->CurrentDesignData();
  boardctrl::TRuvoFormats& formats = *design.Formats();
  const boardctrl::TRuvoPenData* settingsPen = pen == 1 ? info.PenData1() : info.PenData2();
  if (settingsPen->GetStyle() == boardctrl::bpsHandRecogPen) {
    formats.InsertObject = boardctrl::ioeText;
    SelectCommand(tool::Insert);
    tool_ = smtHandWriting;
    scrollView_ = false;
    return;
  }
  design.CurrentPenData = pen == 1 ? formats.PenData1() : formats.PenData2();
  const boardctrl::TBoardPenStyleEnum style = design.CurrentPenData->GetStyle();
  if (style == boardctrl::bpsGesturePen || style == boardctrl::bpsScreenMarkPen) {
    if (ZoomRate() != 100) RestoreZoom();
    ClearPageBackground();
    canvas_->SetPopupMenu(nullptr);
    SetFormStyle(vcl::fsStayOnTop);
    SetLive(true);
    StartMouseHook();
  } else {
    StopMouseHook();
    if (Page().Prop()->Picture()->IsEmpty()) {
      SetFormStyle(vcl::fsNormal);
      SnapScreenToPage();
      canvas_->Repaint();
      SetLive(false);
      // Frozen, the canvas takes the mouse itself: its menu is back, and the keyboard's focus,
      // so the menu key opens that menu before any press on the canvas.
      canvas_->SetPopupMenu(ppScreenMark);
      canvas_->SetFocus();
      BringToFront();
      zorv::TZorvSysfn::ForceForegroundWindow(Handle());
    }
  }
  tool_ = pen == 1 ? smtPen1 : smtPen2;
  if (boardctrl::TBoardPenEx* current = design.CurrentPenData->GetPen())
    current->SetWidth(current->GetWidth() / Page().Zoomer().Factor());
  SelectCommand(tool::Pen);
  lastPen_ = pen;
  scrollView_ = false;
}

void TScreenMarkForm::CleanMode() {
  const int kind = canvas_->GetToolKind();
  canvas_->DeleteAll();
  canvas_->Repaint();
  SelectCommand(kind);
  if (lastPen_ == 1 || lastPen_ == 2) RunPenMode(lastPen_);
}

void TScreenMarkForm::ZoomInMode() {
  if (zoomInBusy_) return;
  zoomInBusy_ = true;
  Finally done{[this] { zoomInBusy_ = false; }};
  const std::string magnifier = zorv::TZorvSysfn::GetExeDir() + kMagnifierProgram;
  if (std::error_code error; std::filesystem::is_regular_file(magnifier, error)) {
    zorv::TZorvSysfn::ShellOpen(magnifier, "", win::SW_SHOWNORMAL);
    return;
  }
  if (ZoomRate() == 100) {
    if (Page().Prop()->Picture()->IsEmpty()) {
      StopMouseHook();
      SnapScreenToPage();
      canvas_->Repaint();
      pbTopCover->SetVisible(false);
      SetTransparentColor(false);
    }
    ZoomScreen();
    return;
  }
  RestoreZoom();
  if (live_) {
    ClearPageBackground();
    SetTransparentColor(true);
    StartMouseHook();
  }
  if (tool_ == smtNone) win::PostMessage(Handle(), win::WM_CLOSE, 0, 0);
}

void TScreenMarkForm::StartMouseHook() {
  if (hookActive_) return;
  InstallHook();
  pbTopCover->SetVisible(true);
  hookActive_ = true;
}

void TScreenMarkForm::InstallHook() {
  // The judge answers presses from the moment the display takes the buttons, whatever this
  // thread is busy with (showing the overlay right after a pen command, say).
  InstallMouseHook(Handle(), JudgePress);
  // Where the display could not take the buttons for the hook, the overlay takes every press
  // itself (nothing passes below but the clicks it replays).
  if (win::LowLevelMouseHookRefused()) ShowPressCatcher(true);
}

void TScreenMarkForm::StopMouseHook() {
  if (!hookActive_) return;
  // The release of a press the hook follows will not reach us once the hook is gone: end the
  // press here, at its latest point, or the next press would be taken for a second one and its
  // release would replay a click at the old point.
  if (pressing_) ReleaseHooked(pressButton_, lastX_, lastY_, false);
  RemoveHookKeepingPress();
}

void TScreenMarkForm::RemoveHookKeepingPress() {
  if (!hookActive_) return;
  ShowPressCatcher(false);
  RemoveMouseHook();
  pbTopCover->SetVisible(false);
  hookActive_ = false;
}

void TScreenMarkForm::ShowPressCatcher(bool show) {
  if (!show) {
    if (pressCatcher_) pressCatcher_->Hide();
    return;
  }
  if (!pressCatcher_) {
    // A window over all of the overlay that shows nothing but takes the mouse (alpha 1); its
    // input goes to the overlay as the hook's would.
    pressCatcher_ = new vcl::TForm(this);
    pressCatcher_->SetBorderStyle(vcl::bsNone);
    pressCatcher_->SetFormStyle(vcl::fsStayOnTop);
    pressCatcher_->SetExStyle(pressCatcher_->ExStyle() | vcl::WS_EX_NOACTIVATE);
    pressCatcher_->SetAlphaBlend(true);
    pressCatcher_->SetAlphaBlendValue(1);
    auto hooked = [this](win::UINT msg, int x, int y) {
      win::SendMessage(Handle(), msg, kHookMarker, win::MakeLParam(x + Left(), y + Top()));
    };
    pressCatcher_->OnMouseDown = [hooked](platform::TObject*, vcl::TMouseButton b, vcl::TShiftState, int x, int y) {
      if (b != vcl::mbMiddle) hooked(b == vcl::mbRight ? win::WM_RBUTTONDOWN : win::WM_LBUTTONDOWN, x, y);
    };
    pressCatcher_->OnMouseMove = [hooked](platform::TObject*, vcl::TShiftState, int x, int y) {
      hooked(win::WM_MOUSEMOVE, x, y);
    };
    pressCatcher_->OnMouseUp = [hooked](platform::TObject*, vcl::TMouseButton b, vcl::TShiftState, int x, int y) {
      if (b != vcl::mbMiddle) hooked(b == vcl::mbRight ? win::WM_RBUTTONUP : win::WM_LBUTTONUP, x, y);
    };
  }
  pressCatcher_->SetBounds(Left(), Top(), Width(), Height());
  pressCatcher_->Show();
}

void TScreenMarkForm::ClearPageBackground() {
  boardctrl::TRuvoPage& page = Page();
  boardctrl::TRuvoPageProp& prop = *page.Prop();
  prop.SetPicture(nullptr);
  prop.PageColor = 0x00FFFFFF;
  const boardctrl::TPageSchemeClassList& schemes = boardctrl::PageSchemeClassList();
  if (const auto* custom = schemes.GetItems(schemes.IndexOfName("TCustomPageScheme"))) prop.SetScheme(*custom);
  for (int i = 0; i < page.Conts()->Count(); ++i)
    if (boardctrl::TBaseMeta* meta = page.Conts()->GetCont(i)->Meta()) meta->AntiAlias = false;
  // The picture that was shown (a frozen screen, a zoomed capture drawn on the form) goes.
  Invalidate();
  canvas_->Invalidate();
}

void TScreenMarkForm::SnapScreenToPage() {
  Hide();
  vcl::TBitmap shot;
  CaptureWithoutSiblings({kSiblingBar, kSiblingSnapshot, kSiblingMain}, [&] {
    // The desktop under the overlay, every monitor, so the picture lies where it was taken.
    shot.SetRaster(vcl::CaptureScreen(Left(), Top(), Width(), Height()), vcl::pfDevice);
  });
  boardctrl::TRuvoPageProp& prop = *Page().Prop();
  prop.GridStyle = boardctrl::gseNone;
  zorv::TZorvImageEx picture;
  picture.AssignGraphic(&shot, false);
  prop.SetPicture(&picture);
  prop.PicDrawStyle = boardctrl::pdsLeftTop;
  canvas_->Invalidate();
  Show();
}

void TScreenMarkForm::ZoomScreen() {
  zoomCaptureRunning_ = true;
  Finally done{[this] { zoomCaptureRunning_ = false; }};
  vcl::TBitmap shot;
  CaptureWithoutSiblings({kSiblingBar, kSiblingSnapshot}, [&shot] { zorv::TZorvPicfn::CaptureScreen(shot, true); });
  double zoom = Page().Zoomer().NextZoomRate() / 100.0, left = 0, top = 0;
  if (TScreenZoomForm::ChooseZoom(shot, zoom, left, top)) {
    // The magnifier shows the primary screen, which lies at (-Left(), -Top()) on the overlay
    // when a monitor is left of or above it; the chosen corner is put there.
    canvas_->SetVisible(false);
    Canvas()->Draw(-Left(), -Top(), shot);
    canvas_->SetZoomCentered(static_cast<int>(std::lround(zoom * 100)));
    boardctrl::TRuvoPage& page = Page();
    const float factor = page.Zoomer().Factor();
    page.ViewOffsetX = static_cast<float>(-Left() - (left - Left()) * factor);
    page.ViewOffsetY = static_cast<float>(-Top() - (top - Top()) * factor);
    SelectCommand(tool::Pan);
    scrollView_ = true;
    canvas_->SetVisible(true);
    canvas_->Repaint();
    BringToFront();
    return;
  }
  if (canvas_->GetToolKind() != tool::Select && live_) {
    ClearPageBackground();
    canvas_->SetPopupMenu(nullptr);
    SetTransparentColor(true);
    StartMouseHook();
    canvas_->Repaint();
  }
  if (canvas_->GetToolKind() == tool::Select) acClose->Execute();
}

void TScreenMarkForm::RestoreZoom() {
  canvas_->ResetZoom(false);
  boardctrl::TRuvoPage& page = Page();
  canvas_->ScrollBy(-page.ViewOffsetX, -page.ViewOffsetY);
  scrollView_ = false;
  canvas_->CancelCreating();
  canvas_->Repaint();
  if (tool_ == smtPen1 || tool_ == smtPen2) SelectCommand(tool::Pen);
  else if (tool_ == smtEraser) SelectCommand(tool::Eraser);
}

void TScreenMarkForm::ppScreenMarkPopup() {
  const boardctrl::TRuvoDesignData& design = canvas_->CurrentDesignData();
  const boardctrl::TRuvoFormats& formats = *design.Formats();
  const int kind = canvas_->GetToolKind();
  acPen1->SetChecked(kind == tool::Pen && design.GetPenSlot() == 1);
  acPen2->SetChecked(kind == tool::Pen && design.GetPenSlot() == 2);
  acPen1->SetImageIndex(PenStyleImageIndex(formats.PenData1()->GetStyle()));
  acPen2->SetImageIndex(PenStyleImageIndex(formats.PenData2()->GetStyle()));
  acEraser->SetImageIndex(EraserTypeImageIndex(formats.GetEraserType()));
  acEraser->SetChecked(kind == tool::Eraser);
  const bool hasObjects = Page().Conts()->Count() > 0;
  acEraser->SetVisible(hasObjects);
  acClean->SetVisible(hasObjects);
  const int rate = ZoomRate();
  acSnapView->SetChecked(rate > 100 && scrollView_);
  acSnapView->SetVisible(rate > 100);
  acZoomIn->SetVisible(rate == 100);
  acRestore->SetVisible(rate > 100);
}

void TScreenMarkForm::FormKeyDown(std::uint16_t& key, vcl::TShiftState) {
  if (key != vcl::VK_ESCAPE) return;
  if (zoomInBusy_) {
    if (const win::HWND magnifier = TCommonfn::FindWindowByClass(magnifierWindowClass()))
      win::PostMessage(magnifier, win::WM_CLOSE, 0, 0);
    return;
  }
  win::PostMessage(Handle(), win::WM_CLOSE, 0, 0);
}

void TScreenMarkForm::GestureToKeys(boardctrl::TGestureTypeEnum gesture) {
  bool hidden = false;
  if (win::GetForegroundWindow() == Handle()) {
    Hide();
    hidden = true;
  }
  Finally showAgain{[this, hidden] {
    if (hidden) Show();
  }};
  auto press = [](std::uint16_t key) {
    vcl::SendKeyDown(key);
    platform::sleepMs(kFlickHoldMs);
    vcl::SendKeyUp(key);
  };
  auto ctrlWheel = [](bool forward) {
    vcl::SendKeyDown(vcl::VK_CONTROL);
    if (forward) InjectWheelForward();
    else InjectWheelBackward();
    platform::sleepMs(kFlickHoldMs);
    vcl::SendKeyUp(vcl::VK_CONTROL);
  };
  switch (gesture) {
    case boardctrl::gteLeftToRight: press(vcl::VK_RIGHT); break;
    case boardctrl::gteRightToLeft: press(vcl::VK_LEFT); break;
    case boardctrl::gteTopToBottom: press(VK_NEXT); break;
    case boardctrl::gteBottomToTop: press(VK_PRIOR); break;
    case boardctrl::gteLeftTopToRightBottom: ctrlWheel(true); break;
    case boardctrl::gteRightBottomToLeftTop: ctrlWheel(false); break;
    default: break;
  }
}

TWndTypeEnum TScreenMarkForm::GetOfficeWndType(win::HWND window) {
  if (TWordMark::IsWordWindow(window)) return wteWord;
  if (TVisioMark::IsVisioWindow(window)) return wteVisio;
  if (TExcelMark::IsExcelWindow(window)) return wteExcel;
  if (TPowerPointMark::IsPowerPointWindow(window)) return wtePowerPoint;
  return wteUnknown;
}

}  // namespace annotation
