#include "annotation/app/main_form.h"

#include <exception>
#include <utility>

#include "annotation/app/icons_form.h"
#include "annotation/app/overlay/mouse_hook.h"
#include "annotation/app/overlay/screen_mark_form.h"
#include "annotation/common/app_messages.h"
#include "annotation/common/common_fn.h"
#include "annotation/common/config_info.h"
#include "annotation/common/hard_toolbar.h"
#include "annotation/common/window_guard.h"
#include "base/gdip_fn.h"
#include "base/image_ex.h"
#include "base/ods_trace.h"
#include "base/send_keys.h"
#include "base/single_instance.h"
#include "base/str_fn.h"
#include "base/sys_fn.h"
#include "base/vcl_fn.h"
#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/integer_text.h"
#include "platform/main_loop.h"
#include "platform/win/message_beep.h"

namespace annotation {
namespace {

namespace win = platform::win;

// How long the soft toolbar gets to leave the screen before a capture, and the settings
// dialog to come up before the command returns.
constexpr platform::Millis kSoftbarHideMs = 200;
constexpr platform::Millis kConfigShowMs = 200;
// The highest settings page; a hctConfig above it opens the first page.
constexpr int kLastConfigPage = 11;

// The popups of the long-press codes 26 to 33, with the trace line written after one is shown
// (the toolbox's is written before the popups are closed) and the answer.
struct LongPress {
  TPopupKind kind;
  int number;
  const char* trace;
  vcl::LRESULT result;
};
constexpr LongPress kLongPresses[] = {
    {TPopupKind::WebSite, 0, "LongPressInternet", 0},  {TPopupKind::Pen, 1, "LongPressFirstPen", 1},
    {TPopupKind::Pen, 2, "LongPressSecondPen", 1},     {TPopupKind::Eraser, 0, "LongPressEraser", 1},
    {TPopupKind::Snapshot, 0, "LongPressSnapshot", 1}, {TPopupKind::ToolBox, 0, nullptr, 1},
    {TPopupKind::CustomFn, 1, "LongPressF1", 0},       {TPopupKind::CustomFn, 2, "LongPressF2", 0},
};
const LongPress& longPressOf(int code) { return kLongPresses[code - hctLongPressInternet]; }

std::optional<std::int64_t> integerOf(const std::string& text) { return platform::valInteger(text, 32); }

// Posted to the main window by a snapshot command whose shape the person marks: the marking
// runs from the loop, so the command's sender has its answer at once.
constexpr vcl::UINT kWmMarkedSnapshot = platform::win::WM_APP + 0x108;

void logFailure(const std::string& what, const std::exception& e) {
  platform::debugOutput("Annotation: " + what + " failed: " + e.what());
}

}  // namespace

ZORV_PUBLISHED(TMainForm, prop("ResSnapshotNotSaved", &Self::ResSnapshotNotSaved),
               prop("ResSnapshotKeptAt", &Self::ResSnapshotKeptAt),
               prop("ResSnapshotKeptOnClipboard", &Self::ResSnapshotKeptOnClipboard),
               prop("ResSnapshotSavedForNoBoard", &Self::ResSnapshotSavedForNoBoard))

const char* PopupKindName(TPopupKind kind) {
  switch (kind) {
    case TPopupKind::ToolBox: return "toolbox";
    case TPopupKind::Eraser: return "eraser";
    case TPopupKind::Pen: return "pen";
    case TPopupKind::Snapshot: return "snapshot";
    case TPopupKind::WebSite: return "web-site";
    case TPopupKind::CustomFn: return "custom-function";
  }
  return "?";
}

TMainForm::TMainForm(vcl::TComponent* owner, TToolForms& toolForms, std::vector<std::string> commandLine)
    : zorv::TBaseForm(owner), toolForms_(toolForms), commandLine_(std::move(commandLine)) {
  SetName("MainForm");
  SetCaption("MainForm");
  OnCreate = [this](platform::TObject*) { FormCreate(); };
}

TMainForm::~TMainForm() {
  // Waits for a hand-over being answered; commands it queued find the form gone.
  if (HandleAllocated()) win::SetArrivalAnswer(Handle(), zorv::WM_FORWARDED_PARAMS, {});
  alive_.reset();
  FreeOverlay();
  if (auto* s = std::exchange(spotlight_.Form, nullptr)) s->Free();
  if (auto* r = std::exchange(reveal_.Form, nullptr)) r->Free();
  if (auto* c = std::exchange(config_.Form, nullptr)) c->Free();
}

void TMainForm::CreateParams(vcl::TCreateParams& params) {
  zorv::TBaseForm::CreateParams(params);
  params.WinClassName = AnnotationWindowClass(ClassName());
}

void TMainForm::FormCreate() {
  // No taskbar button and nothing on the screen: the form only receives commands.
  HideApplicationWindow();
  SetWidth(0);
  SetHeight(0);
  Handle();
  // A later start's hand-over is answered where it arrives, never behind a command running on
  // the loop: its text is read while that start waits, and its command queued after the others.
  loop_ = &vcl::Application().Loop();
  win::SetArrivalAnswer(Handle(), zorv::WM_FORWARDED_PARAMS,
                        [this](win::WPARAM, win::LPARAM) { return QueueForwardedParams(); });
  RunHardToolBarParam();
  RunParams();
}

vcl::LRESULT TMainForm::WndProc(vcl::UINT msg, vcl::WPARAM wParam, vcl::LPARAM lParam) {
  switch (msg) {
    case zorv::WM_FORWARDED_PARAMS: QueueForwardedParams(); return 0;
    case WM_HARDTOOLBAR_CMD: return WMHardToolBarCmd(wParam, lParam);
    case WM_HARDTOOLBAR_POINTCMD: return WMHardToolBarPointCmd(wParam, lParam);
    case WM_SCREENMARKPEN_BEGIN: {
      const vcl::LRESULT result = zorv::TBaseForm::WndProc(msg, wParam, lParam);
      WMScreenMarkPenBegin();
      return result;
    }
    case WM_SCREENMARKPEN_END: {
      const vcl::LRESULT result = zorv::TBaseForm::WndProc(msg, wParam, lParam);
      WMScreenMarkPenEnd();
      return result;
    }
    case WM_POPUP_ICONSIZE:
      largePopupIcons_ = lParam != 0;
      ApplyPopupIconSize();
      return 0;
    case kWmMarkedSnapshot: DoSnapshot(false); return 0;
  }
  return zorv::TBaseForm::WndProc(msg, wParam, lParam);
}

// --- Command line and forwarded parameters

void TMainForm::RunHardToolBarParam() {
  const std::vector<std::string>& params = commandLine_;
  if (params.empty()) return;
  const THardToolBarCmdType code = THardToolBarCmd::CodeOfName(params[0]);
  if (code == hctNone) return;
  const win::HWND self = Handle();
  if (!THardToolBarCmd::IsLongPress(code)) {
    THardToolBarCmd::SendCmd(self, code);
    return;
  }
  const auto anchor = static_cast<std::uint8_t>(params.size() >= 2 ? integerOf(params[1]).value_or(0) : 0);
  const auto point = static_cast<std::uint32_t>(params.size() >= 3 ? integerOf(params[2]).value_or(0) : 0);
  if (params.size() == 2)
    THardToolBarCmd::SendCmdEx(self, code, anchor);
  else
    THardToolBarCmd::SendPointCmd(self, code, static_cast<int>(point & 0xFFFF), static_cast<int>(point >> 16), anchor);
}

void TMainForm::RunParams(const std::optional<std::vector<std::string>>& lines) {
  std::vector<std::string> items;
  if (lines)
    items = *lines;
  else
    zorv::TZorvOneApp::ReadForwardedParams(items);
  for (std::string& item : items) item = zorv::TZorvStrfn::Trim(item);
  // Words the program does not act on are said, so a person trying one learns of --send.
  const auto ignored = [&] {
    std::string words;
    for (const std::string& item : items) words += (words.empty() ? "\"" : " \"") + item + "\"";
    platform::debugOutput("Annotation: not acted on: " + words +
                          " (annotation --help lists the words; annotation --send NAME hands a running Annotation any "
                          "hard-toolbar command)");
  };
  // A first start's button name was pressed already (RunHardToolBarParam).
  const bool firstStartButton = !lines && !items.empty() && THardToolBarCmd::CodeOfName(items[0]) != hctNone;
  switch (items.size()) {
    case 0: break;
    case 1: {
      const std::optional<int> code = platform::EnumInfoOf<THardToolBarCmdType>().ValueOf(items[0]);
      if (code == hctNormalPen || code == hctArtPen || code == hctEraser || code == hctEsc)
        THardToolBarCmd::SendCmd(Handle(), static_cast<THardToolBarCmdType>(*code));
      else if (!firstStartButton)
        ignored();
      break;
    }
    case 2:
      // The keys reach whichever window has the keyboard; the first word is exact.
      if (items[0] == "ShortCut")
        zorv::SendKeys(items[1]);
      else if (!firstStartButton)
        ignored();
      break;
    case 4: RunPenParams(items); break;
    default:
      if (!firstStartButton) ignored();
      break;
  }
}

void TMainForm::RunPenParams(const std::vector<std::string>& items) {
  const std::int64_t pen = integerOf(items[0]).value_or(1);
  const std::int64_t width = integerOf(items[2]).value_or(4);
  const std::int64_t color = integerOf(items[3]).value_or(0);
  THardToolBarCmdType code = hctNone;
  if (pen == 1 || pen == 2) {
    code = pen == 1 ? hctNormalPen : hctArtPen;
    ChangeSettings([&](TConfigInfo& config) {
      TScreenMarkInfo& marks = *config.ScreenMarkInfo();
      boardctrl::TRuvoPenData& target = pen == 1 ? *marks.PenData1() : *marks.PenData2();
      boardctrl::TRuvoPenData work;
      work.Assign(&target);
      bool changed = !items[1].empty();
      // A negative width is no pen's (drawing with it fails): it is left out as 0 is.
      if (width > 0) {
        work.GetPen()->SetWidth(static_cast<float>(width));
        changed = true;
      }
      if (color >= 0) {
        work.GetPen()->Brush()->SetSolidColor(zorv::TZorvGDIPfn::MakeARGB(255, static_cast<std::uint32_t>(color)));
        changed = true;
      }
      if (changed) target.Assign(&work);
      return changed;
    });
  } else if (pen == 3) {
    code = hctEraser;
  }
  if (code != hctNone) THardToolBarCmd::SendCmd(Handle(), code);
}

std::optional<win::LRESULT> TMainForm::QueueForwardedParams() {
  // Read while the forwarding start waits, then let it go: the command runs afterwards, on the
  // loop, so a slow command never keeps a start waiting.
  std::vector<std::string> lines;
  zorv::TZorvOneApp::ReadForwardedParams(lines);
  if (lines.empty() || !loop_) return 0;
  // A pen that marks live takes the mouse buttons before the start is let go: a press right
  // behind the command is judged by the overlay's hook (and drawn once the overlay is there)
  // instead of reaching the program below while the command waits on the loop.
  if (loop_->isLoopThread()) {
    const bool reserved = TakeButtonsFor(lines);
    loop_->post([this, alive = std::weak_ptr<bool>(alive_), lines, reserved] {
      RunForwardedParams(alive, lines, reserved);
    });
    return 0;
  }
  // Answered where it arrives, which must not wait for the loop (the answer holds the window
  // layer's lock every message to our windows takes). Only the loop takes the buttons, so such
  // a pen's hand-over is left to the loop (it comes back here there); any other command is
  // queued from here, and its start let go at once.
  if (const int pen = PenOf(lines); pen != 0 && MarksLive(pen, TConfigInfo())) return std::nullopt;
  loop_->post([this, alive = std::weak_ptr<bool>(alive_), lines] {
    const bool reserved = alive.lock() && TakeButtonsFor(lines);
    RunForwardedParams(alive, lines, reserved);
  });
  return 0;
}

bool TMainForm::TakeButtonsFor(const std::vector<std::string>& lines) {
  const int pen = PenOf(lines);
  if (pen == 0) return false;
  TConfigInfo& config = ConfigInfo();
  config.Load();  // as the overlay reads it when the mode is applied
  return MarksLive(pen, config) && ReserveMouseHook(TScreenMarkForm::JudgePress);
}

void TMainForm::RunForwardedParams(const std::weak_ptr<bool>& alive, const std::vector<std::string>& lines,
                                   bool reserved) {
  // Back off when no overlay took the buttons over, also when the command fails.
  struct Drop {
    bool reserved;
    ~Drop() {
      if (reserved) DropMouseHookReservation();
    }
  } drop{reserved};
  if (alive.lock()) RunParams(lines);
}

int TMainForm::PenOf(const std::vector<std::string>& lines) {
  std::vector<std::string> items = lines;
  for (std::string& item : items) item = zorv::TZorvStrfn::Trim(item);
  std::int64_t pen = 0;
  if (items.size() == 1) {
    const std::optional<int> code = platform::EnumInfoOf<THardToolBarCmdType>().ValueOf(items[0]);
    pen = code == hctNormalPen ? 1 : code == hctArtPen ? 2 : 0;
  } else if (items.size() == 4) {
    pen = integerOf(items[0]).value_or(1);
  }
  return pen == 1 || pen == 2 ? static_cast<int>(pen) : 0;
}

bool TMainForm::MarksLive(int pen, const TConfigInfo& config) {
  const boardctrl::TRuvoPenData& data =
      pen == 1 ? *config.ScreenMarkInfo()->PenData1() : *config.ScreenMarkInfo()->PenData2();
  return data.GetStyle() == boardctrl::bpsScreenMarkPen || data.GetStyle() == boardctrl::bpsGesturePen;
}

// --- Hard-toolbar commands

vcl::LRESULT TMainForm::WMHardToolBarCmd(vcl::WPARAM wParam, vcl::LPARAM lParam) {
  if (!IsWindowGuard(Handle(), wParam)) return 0;
  const THardToolBarCmdArgs args = THardToolBarCmd::DecodeCmd(lParam);
  const int code = args.Code;
  const TPopupPlace anchored{args.Extra, false, 0, 0};
  if (code == hctLongPressToolBox) zorv::ZorvODS().Print("LongPressToolBox");
  if (code != hctCheckReady && code != hctEsc && !CloseLongPressPopups()) return 0;
  if (THardToolBarCmd::IsLongPress(code)) {
    const LongPress& press = longPressOf(code);
    ShowPopup(press.kind, press.number, anchored);
    if (press.trace) zorv::ZorvODS().Print(press.trace);
    return press.result;
  }
  switch (code) {
    case hctCheckReady: return 1;
    case hctNormalPen: RunScreenMarkTool("NormalPen"); return 1;
    case hctArtPen: RunScreenMarkTool("ArtPen"); return 1;
    case hctOfficeSnapView: RunScreenMarkTool("OfficeSnapView"); return 1;
    case hctEraser:
    case hctClean:
      if (!overlay_.Form || !overlay_.Form->Visible()) return 0;
      RunScreenMarkTool(code == hctEraser ? "Eraser" : "Clean");
      return 1;
    case hctZoomIn:
      if (auto* s = std::exchange(spotlight_.Form, nullptr)) s->Free();
      if (auto* r = std::exchange(reveal_.Form, nullptr)) r->Free();
      RunScreenMarkTool("ZoomIn");
      return 1;
    case hctSpoltlight: ShowSpotlight(); return 1;
    case hctReveal: ShowReveal(); return 1;
    case hctSnapshot:
      if (ConfigInfo().SnapshotInfo()->SnapshotMode == smeFullScreen)
        DoSnapshot(false);
      else
        win::PostMessage(Handle(), kWmMarkedSnapshot, 0, 0);
      return 1;
    case hctEsc:
      if (auto* s = std::exchange(spotlight_.Form, nullptr)) {
        s->Free();
        FreeOverlayWhenBlank();
      } else if (auto* r = std::exchange(reveal_.Form, nullptr)) {
        r->Free();
        FreeOverlayWhenBlank();
      } else if (overlay_.Form && !overlay_.Form->ZoomCaptureRunning()) {
        FreeOverlay();
      } else {
        return 0;
      }
      return 1;
    case hctConfig: ShowConfig(args.Page > kLastConfigPage ? 0 : args.Page); return 1;
    case hctCloseRevealAndSpotlight:
      if (reveal_.Form) reveal_.Form->Close();
      if (spotlight_.Form) spotlight_.Form->Close();
      return 1;
    case hctToolBox: {
      TToolBoxBtnInfoList& tools = *ConfigInfo().ToolBoxBtnInfoList();
      const int index = tools.SelectedIndex;
      if (index >= 0 && index < tools.Count()) tools.GetItems(index)->Run();
      return 0;
    }
    default: return 0;
  }
}

vcl::LRESULT TMainForm::WMHardToolBarPointCmd(vcl::WPARAM wParam, vcl::LPARAM lParam) {
  // No guard: the sibling programs send it without one.
  const THardToolBarCmdArgs args = THardToolBarCmd::DecodePointCmd(wParam, lParam);
  const TPopupPlace place{args.Extra & 0xFF, true, args.X, args.Y};
  // The code is byte 0 of lParam; what stands above it is no code of this message.
  const int code = args.Code & 0xFF;
  if (!THardToolBarCmd::IsLongPress(code) || !CloseLongPressPopups()) return 0;
  const LongPress& press = longPressOf(code);
  ShowPopup(press.kind, press.number, place);
  return press.result;
}

void TMainForm::WMScreenMarkPenBegin() {
  ChangeSettings([this](TConfigInfo& config) {
    boardctrl::TRuvoPenData& pen = *config.ScreenMarkInfo()->PenData1();
    rememberedPenStyle_ = pen.GetStyle();
    pen.SetStyle(boardctrl::bpsScreenMarkPen);
    pen.GetPen()->Brush()->SetSolidColor(0xFFFF0000);
    return true;
  });
}

void TMainForm::WMScreenMarkPenEnd() {
  ChangeSettings([this](TConfigInfo& config) {
    config.ScreenMarkInfo()->PenData1()->SetStyle(rememberedPenStyle_);
    return true;
  });
}

void TMainForm::ApplyPopupIconSize() {
  if (TIconsForm* icons = IconsForm()) icons->UseIconSet(largePopupIcons_);
}

// --- Tool forms

void TMainForm::ShowApplication() {
  const win::HWND app = vcl::Application().Handle();
  if (win::IsIconic(app)) win::ShowWindow(app, win::SW_RESTORE);
  win::BringWindowToTop(app);
  HideApplicationWindow();
}

void TMainForm::HideApplicationWindow() { win::ShowWindow(vcl::Application().Handle(), win::SW_HIDE); }

win::HWND TMainForm::GetOverlayHandle() { return overlay_.Form ? overlay_.Form->Handle() : 0; }

bool TMainForm::CloseLongPressPopups() {
  for (Held<TToolPopup>& popup : popups_) {
    if (!popup.Form) continue;
    if (&popup == &popups_[static_cast<std::size_t>(TPopupKind::Pen)] && popup.Form->Busy()) return false;
    std::exchange(popup.Form, nullptr)->Drop();
  }
  HideApplicationWindow();
  return true;
}

void TMainForm::ShowPopup(TPopupKind kind, int number, const TPopupPlace& place) {
  Held<TToolPopup>& popup = popups_[static_cast<std::size_t>(kind)];
  if (popup.Form) {
    ShowApplication();
    popup.Form->ShowAtPoint(place);
    return;
  }
  const unsigned serial = ++serial_;
  TToolPopup* made = toolForms_.CreatePopup(kind, number, PopupNotices(kind, number, serial));
  if (!made) return;
  popup = {made, serial};
  made->ShowAtPoint(place);
  ShowApplication();
}

TPopupNotices TMainForm::PopupNotices(TPopupKind kind, int number, unsigned serial) {
  TPopupNotices n;
  n.OnPopupDestroy = [this, kind, serial] {
    Held<TToolPopup>& popup = popups_[static_cast<std::size_t>(kind)];
    if (!popup.Form || popup.Serial != serial) return;
    HideApplicationWindow();
    popup.Form = nullptr;
    HideApplicationWindow();
  };
  switch (kind) {
    case TPopupKind::Pen: n.OnPenChosen = [this](int pen) { PenChosen(pen); }; break;
    case TPopupKind::Eraser: n.OnEraserChosen = [this](boardctrl::TEraserTypeEnum type) { EraserTypeChosen(type); }; break;
    case TPopupKind::Snapshot:
      n.OnSnapshotModeChosen = [this](TSnapshotModeEnum mode) { SnapshotModeChosen(mode); };
      break;
    case TPopupKind::WebSite:
    case TPopupKind::CustomFn: {
      const int page = kind == TPopupKind::WebSite ? 6 : (number == 1 ? 7 : 8);
      if (kind == TPopupKind::WebSite)
        n.OnItemChosen = [this](int index) { WebSiteChosen(index); };
      else
        n.OnItemChosen = [this, number](int index) { CustomFnChosen(index, number); };
      n.OnConfigClick = [this, page] {
        const win::HWND self = Handle();
        win::SendMessage(self, WM_HARDTOOLBAR_CMD, WindowGuard(self),
                         static_cast<win::LPARAM>(hctConfig | (page << 8)));
      };
      break;
    }
    case TPopupKind::ToolBox: break;
  }
  return n;
}

void TMainForm::ShowConfig(int page) {
  if (config_.Form) {
    ShowApplication();
    config_.Form->ShowPage(page);
    return;
  }
  const unsigned serial = ++serial_;
  TConfigDialog* made = toolForms_.CreateConfigDialog([this, serial] {
    if (!config_.Form || config_.Serial != serial) return;
    HideApplicationWindow();
    config_.Form = nullptr;
    HideApplicationWindow();
  });
  if (!made) return;
  config_ = {made, serial};
  made->ShowPage(page);
  ShowApplication();
  zorv::TZorvSysfn::ForceForegroundWindow(made->Handle());
  platform::sleepMs(kConfigShowMs);
}

void TMainForm::ShowReveal() { ShowCover(reveal_, spotlight_, true); }

void TMainForm::ShowSpotlight() { ShowCover(spotlight_, reveal_, false); }

void TMainForm::ShowCover(Held<TCoverWindow>& shown, Held<TCoverWindow>& other, bool reveal) {
  if (auto* o = std::exchange(other.Form, nullptr)) o->Free();
  if (shown.Form) {
    ShowApplication();
    shown.Form->Show();
    return;
  }
  const unsigned serial = ++serial_;
  auto onClosed = [this, &shown, serial] { CoverClosed(shown, serial); };
  TCoverWindow* made = reveal ? toolForms_.CreateReveal(GetOverlayHandle(), onClosed)
                              : toolForms_.CreateSpotlight(GetOverlayHandle(), onClosed);
  if (!made) return;
  shown = {made, serial};
  made->Show();
  ShowApplication();
  zorv::TZorvSysfn::ForceForegroundWindow(made->Handle());
  zorv::TZorvSysfn::SetTopMost(made->Handle(), true);
}

void TMainForm::CoverClosed(Held<TCoverWindow>& cover, unsigned serial) {
  if (!cover.Form || cover.Serial != serial) return;
  HideApplicationWindow();
  cover.Form = nullptr;
  HideApplicationWindow();
  FreeOverlayWhenBlank();
}

void TMainForm::FreeOverlay() {
  if (auto* o = std::exchange(overlay_.Form, nullptr)) o->Free();
}

void TMainForm::FreeOverlayWhenBlank() {
  if (overlay_.Form && overlay_.Form->BlankMode()) FreeOverlay();
}

void TMainForm::RunScreenMarkTool(const std::string& mode) {
  if (TOverlayWindow* overlay = overlay_.Form) {
    ShowApplication();
    zorv::TZorvSysfn::ForceForegroundWindow(overlay->Handle());
    // A stroke in progress keeps its tool.
    if (!overlay->LeftButtonDown()) overlay->SetMode(mode);
    return;
  }
  const unsigned serial = ++serial_;
  TOverlayWindow* made = toolForms_.CreateOverlay(OverlayNotices(serial));
  if (!made) return;
  overlay_ = {made, serial};
  made->Show();
  zorv::TZorvSysfn::ForceForegroundWindow(made->Handle());
  ShowApplication();
  if (!mode.empty()) made->SetMode(mode);
  win::MessageBeep(0);
}

TOverlayNotices TMainForm::OverlayNotices(unsigned serial) {
  auto current = [this, serial] { return overlay_.Form && overlay_.Serial == serial; };
  TOverlayNotices n;
  n.OnConfigRequest = [this, current] {
    if (current()) ShowConfig(0);
  };
  auto snapshotTo = [this, current](TSnapshotOutputMode mode) {
    if (!current()) return;
    ChangeSettings([mode](TConfigInfo& config) {
      TSnapshotInfo& snapshot = *config.SnapshotInfo();
      if (snapshot.OutputMode == mode) return false;
      snapshot.OutputMode = mode;
      return true;
    });
    DoSnapshot(true);
  };
  n.OnSaveAsPicture = [snapshotTo] { snapshotTo(somSaveToFile); };
  n.OnSaveToBoard = [snapshotTo] { snapshotTo(somPasteToBoardExe); };
  n.OnOverlayDestroyed = [this, current] {
    if (!current()) return;
    overlay_.Form = nullptr;
    HideApplicationWindow();
  };
  return n;
}

void TMainForm::DoSnapshot(bool fullScreen) {
  if (snapshotRunning_) {
    // Asked again while the screen is frozen for marking (this runs inside that marking's
    // loop): the marking is cancelled, and this snapshot waits until its window has gone, or
    // the new picture would be taken of the frozen screen, hint and all.
    if (const win::HWND snapshot = THardToolBarCmd::FindSnapshotWindow()) win::SendMessage(snapshot, win::WM_CLOSE, 0, 0);
    snapshotAgain_ = fullScreen;
    return;
  }
  // Our own windows repaint at once, so the capture sees them as they are now; a snapshot
  // window still open from before goes.
  if (const win::HWND overlay = THardToolBarCmd::FindScreenMarkWindow()) win::SendMessage(overlay, CM_INVALIDATE, 0, 0);
  if (const win::HWND snapshot = THardToolBarCmd::FindSnapshotWindow()) {
    win::SendMessage(snapshot, CM_INVALIDATE, 0, 0);
    win::SendMessage(snapshot, win::WM_CLOSE, 0, 0);
  }
  snapshotRunning_ = true;
  TakeSnapshot(fullScreen ? smeFullScreen : ConfigInfo().SnapshotInfo()->SnapshotMode);
  snapshotRunning_ = false;
  if (const std::optional<bool> again = std::exchange(snapshotAgain_, std::nullopt))
    vcl::Application().Loop().post([this, alive = std::weak_ptr<bool>(alive_), full = *again] {
      if (alive.lock()) DoSnapshot(full);
    });
}

void TMainForm::TakeSnapshot(TSnapshotModeEnum mode) {
  zorv::TZorvImageEx image;
  TCommonfn::HideSoftbar(kSoftbarHideMs);
  try {
    const TSnapshotInfo& snapshot = *ConfigInfo().SnapshotInfo();
    if (toolForms_.CaptureScreen(mode, image, snapshot.PlaySound, snapshot.ShowCamera)) {
      std::string fileName;
      if (snapshot.OutputSnapshot(image, fileName) == TSnapshotDelivery::SavedForNoBoard)
        TellLater(ResSnapshotSavedForNoBoard + "\n" + fileName, false);
    }
  } catch (const ESnapshotWriteError& e) {
    // The flash and the shutter said it was taken: the teacher must hear that it is not kept.
    logFailure("the snapshot", e);
    std::string kept;
    if (e.KeptAt() == kSnapshotOnClipboard) kept = "\n" + ResSnapshotKeptOnClipboard;
    else if (!e.KeptAt().empty()) kept = "\n" + ResSnapshotKeptAt + e.KeptAt();
    TellLater(ResSnapshotNotSaved + "\n" + e.File() + "\n" + e.Reason() + kept, true);
  } catch (const std::exception& e) {
    logFailure("the snapshot", e);
  }
  TCommonfn::ShowSoftbar();
}

void TMainForm::TellLater(std::string text, bool error) {
  // From the loop: the command's sender is not kept waiting while the box is open.
  vcl::Application().Loop().post([text = std::move(text), error] {
    if (error)
      zorv::TZorvVclfn::ErrorBox(text);
    else
      zorv::TZorvVclfn::InfoBox(text);
  });
}

// --- Choices of the popups

void TMainForm::RouteToolChoice(int tool, int code) {
  if (const win::HWND selection = TCommonfn::FindWindowByClass(std::string(kToolSelectionWindowClass))) {
    win::SendMessage(selection, WM_SOFTBAR_SELECTTOOL, 0, tool);
    return;
  }
  const win::HWND board = THardToolBarCmd::FindBoardWindow(true);
  THardToolBarCmd::SendCmd(board ? board : Handle(), static_cast<THardToolBarCmdType>(code));
}

void TMainForm::PenChosen(int pen) { RouteToolChoice(pen + 1, pen == 1 ? hctNormalPen : hctArtPen); }

void TMainForm::EraserTypeChosen(boardctrl::TEraserTypeEnum type) {
  ChangeSettings([type](TConfigInfo& config) {
    config.ScreenMarkInfo()->EraserType = type;
    return true;
  });
  if (const win::HWND board = THardToolBarCmd::FindBoardWindow(false)) win::SendMessage(board, WM_CONFIG_CHANGED, 0, 0);
  RouteToolChoice(4, hctEraser);
}

void TMainForm::SnapshotModeChosen(TSnapshotModeEnum mode) {
  ChangeSettings([mode](TConfigInfo& config) {
    config.SnapshotInfo()->SnapshotMode = mode;
    return true;
  });
  THardToolBarCmd::SendCmd(Handle(), hctSnapshot);
}

void TMainForm::WebSiteChosen(int index) { ListItemChosen(*ConfigInfo().WebSiteList(), index); }

void TMainForm::CustomFnChosen(int index, int list) {
  ListItemChosen(list == 1 ? static_cast<TBaseCustomBtnInfoList&>(*ConfigInfo().R36F1List())
                           : static_cast<TBaseCustomBtnInfoList&>(*ConfigInfo().R36F2List()),
                 index);
}

void TMainForm::ListItemChosen(TBaseCustomBtnInfoList& list, int index) {
  // `list` is one of the process's settings: the reload fills it in place.
  ChangeSettings([&list, index](TConfigInfo&) {
    list.SetDefaultIndex(index);
    return true;
  });
  const win::HWND self = Handle();
  for (const win::HWND window : win::EnumWindows())
    if (window != self) win::PostMessage(window, WM_CONFIG_CHANGED, 0, 0);
  if (const win::HWND softbar = TCommonfn::FindWindowByClass(std::string(kSoftbarWindowClass)))
    win::PostMessage(softbar, WM_CONFIG_CHANGED, 0, 0);
  try {
    list.ExecuteDefault();
  } catch (const std::exception& e) {
    logFailure("the chosen entry", e);
  }
}

}  // namespace annotation
