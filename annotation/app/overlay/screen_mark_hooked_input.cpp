// The overlay's hooked input: each mouse event the hook hands over is drawn on the canvas
// (swallowed) or let through to the window below, and strokes and right drags over Office
// windows feed the line queue and the replay thread.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "annotation/app/office/office_mark.h"
#include "annotation/app/overlay/mouse_hook.h"
#include "annotation/app/overlay/screen_mark_form.h"
#include "annotation/common/app_messages.h"
#include "annotation/common/common_fn.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/formats.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/pen.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/display.h"
#include "platform/win/input.h"
#include "platform/win/screen.h"

namespace annotation {

namespace win = platform::win;
namespace gdip = platform::gdiplus;

namespace {

// Windows a press goes through to, whole class name, case ignored. The reveal and spotlight
// windows of this program register their names with the instance GUID.
bool IsLetThroughClass(win::HWND window) {
  static const std::string names[] = {"ScrollBar",
                                      "TTntScrollBar",
                                      "TSpTBXToolbar.UnicodeClass",
                                      "TBoardRuvoImage",
                                      "TNotalyRuvoImage",
                                      "TSelectRectForm.UnicodeClass",
                                      "TSnapshotFullForm.UnicodeClass",
                                      TScreenMarkForm::kSiblingBar,
                                      AnnotationWindowClass("TRevealForm"),
                                      AnnotationWindowClass("TSpotlightForm")};
  for (const std::string& name : names)
    if (WindowClassIs(window, name)) return true;
  return WindowClassIs(window, "NetUIHWND") && WindowClassIs(win::GetParent(window), "NUIScrollbar");
}

bool IsFrameHit(win::LRESULT code) {
  switch (code) {
    case win::HTCAPTION:
    case win::HTSYSMENU:
    case win::HTHSCROLL:
    case win::HTVSCROLL:
    case win::HTMINBUTTON:
    case win::HTCLOSE: return true;
    default: return code >= win::HTLEFT && code <= win::HTBOTTOMRIGHT;
  }
}

// A right drag's step for the replay thread (a move names no button).
void QueueRightDragStep(TSnapViewThread& replay, TMouseActionMode mode, int x, int y) {
  auto action = std::make_unique<TMouseActionData>();
  action->Mode = mode;
  if (mode != mamMove) action->Button = vcl::mbRight;
  action->X = x;
  action->Y = y;
  replay.Push(std::move(action));
}

// Takes a finished eraser track (screen points, the pen's width) off the cover: the canvas has
// taken the erased ink away below it, and white left on the cover would cut a gap into every
// later stroke there.
void ClearEraserTrack(vcl::TPaintBox& cover, const std::vector<gdip::PointF>& points, float width, int left, int top) {
  if (points.empty()) return;
  const int reach = static_cast<int>(std::ceil(width / 2)) + 2;
  float minX = points.front().X, maxX = minX, minY = points.front().Y, maxY = minY;
  for (const gdip::PointF& p : points) {
    minX = std::min(minX, p.X);
    maxX = std::max(maxX, p.X);
    minY = std::min(minY, p.Y);
    maxY = std::max(maxY, p.Y);
  }
  const vcl::TRect track{static_cast<int>(std::floor(minX)) - left - reach, static_cast<int>(std::floor(minY)) - top - reach,
                         static_cast<int>(std::ceil(maxX)) - left + reach + 1,
                         static_cast<int>(std::ceil(maxY)) - top + reach + 1};
  if (!cover.SurfaceBitmap(track)) return;
  const auto g = cover.SurfaceGraphics();
  g->setClip(gdip::RectF{float(track.Left), float(track.Top), float(track.Width()), float(track.Height())});
  g->clear(0);
}

// The window the mouse reaches at a screen point, down to its innermost child.
win::HWND WindowUnder(int x, int y) { return win::ChildWindowFromPoint(vcl::WindowFromScreenPoint(x, y), {x, y}); }

}  // namespace

bool TScreenMarkForm::IsDrawablePoint(win::HWND window, int x, int y) {
  if (IsFrameHit(win::SendMessage(window, win::WM_NCHITTEST, 0, win::MakeLParam(x, y)))) return false;
  return !IsLetThroughClass(window);
}

bool TScreenMarkForm::JudgePress(win::HWND overlay, int x, int y, platform::Millis deadline) {
  // The server's answer counts input shapes: where the overlay shows nothing it names the
  // window below. Where it names the overlay (a stroke there, or its shape not sent yet right
  // after it was shown) the window below it is judged.
  win::HWND top = win::WindowFromPoint({x, y});
  if (top == overlay) {
    top = 0;
    for (const win::ShownWindow& shown : win::ShownWindowsAt({x, y}))
      if (shown.handle != overlay && shown.alpha != 0) {
        top = shown.handle;
        break;
      }
  }
  // This program's own windows over the overlay (a pen popup's width bar, a dialog) are the
  // person's to use, whatever their class: the overlay never draws on them.
  if (top && top != overlay && !win::ForeignWindowId(top)) return false;
  const win::HWND under = win::ChildWindowFromPoint(top, {x, y});
  win::LRESULT code = 0;
  const win::SendOutcome asked = win::SendMessageOrWithdraw(under, win::WM_NCHITTEST, 0, win::MakeLParam(x, y),
                                                            std::max<platform::Millis>(deadline - platform::nowMs(), 0), 0, &code);
  // No answer in time: the press goes on, as it would after the hook's time.
  if (asked == win::SendOutcome::Withdrawn || asked == win::SendOutcome::Unanswered) return false;
  return !IsFrameHit(code) && !IsLetThroughClass(under);
}

bool TScreenMarkForm::HandleHookedMouse(vcl::UINT msg, vcl::WPARAM wParam, vcl::LPARAM lParam, vcl::LRESULT& answer) {
  if (!hookActive_ || (wParam != kHookMarker && wParam != kHookTakenMarker)) return false;
  const bool taken = wParam == kHookTakenMarker;
  // Signed: monitors left of or above the primary one have negative coordinates.
  const int x = win::GetXLParam(lParam), y = win::GetYLParam(lParam);
  bool swallow = false;
  switch (msg) {
    case win::WM_MOUSEMOVE:
    case win::WM_NCMOUSEMOVE: HookedMouseMove(x, y); break;
    case win::WM_LBUTTONDOWN:
    case win::WM_NCLBUTTONDOWN: swallow = HookedMouseDown(0, x, y, taken); break;
    case win::WM_RBUTTONDOWN:
    case win::WM_NCRBUTTONDOWN: swallow = HookedMouseDown(1, x, y, taken); break;
    case win::WM_LBUTTONUP:
    case win::WM_NCLBUTTONUP: swallow = HookedMouseUp(0, x, y); break;
    case win::WM_RBUTTONUP:
    case win::WM_NCRBUTTONUP: swallow = HookedMouseUp(1, x, y); break;
    default: break;  // the wheel, the middle and extra buttons go through untouched
  }
  answer = swallow ? 1 : 0;
  return true;
}

bool TScreenMarkForm::HookedMouseDown(int button, int x, int y, bool taken) {
  if (pressing_) return true;
  const win::HWND under = WindowUnder(x, y);
  if (!taken && !IsDrawablePoint(under, x, y)) return false;
  workingLine_->Points()->Clear();
  pressX_ = lastX_ = x;
  pressY_ = lastY_ = y;
  pressWindow_ = under;
  pressButton_ = button;
  pressing_ = true;
  drawingStarted_ = false;
  clickCandidate_ = true;
  candidateMoves_.clear();
  pressOfficeKind_ = GetOfficeWndType(pressWindow_);
  if (PenOverOffice()) BeginOfficeAction(button, x, y);
  return true;
}

void TScreenMarkForm::HookedMouseMove(int x, int y) {
  // Anywhere on the overlay, which covers every monitor.
  if (x < Left() || x >= Left() + Width() || y < Top() || y >= Top() + Height()) return;
  if (!pressing_ || moveGuard_) return;
  lastX_ = x;
  lastY_ = y;
  moveGuard_ = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{moveGuard_};
  bool leaving = false;
  if (clickCandidate_) {
    if (std::abs(x - pressX_) <= kClickSlop && std::abs(y - pressY_) <= kClickSlop) {
      // Still maybe a click: kept, so a drag draws through every point it took.
      candidateMoves_.push_back({x, y});
      if (PenOverOffice()) ContinueOfficeAction(x, y);
      return;
    }
    clickCandidate_ = false;
    leaving = true;
  }
  if (pressButton_ == 0) {
    // A press kept off a window it may not draw on (PowerPoint only) draws nothing; its moves
    // go no further either, but for the one leaving the click square.
    bool drawn = !powerPointOnly_ || pressOfficeKind_ == wtePowerPoint;
    if (drawn && !drawingStarted_) {
      StartHookedStroke();
      for (const vcl::TPoint& p : candidateMoves_) DrawHookedMove(p.X, p.Y);
    }
    candidateMoves_.clear();
    drawn = drawn && DrawHookedMove(x, y);
    if (!drawn && !leaving) return;
  }
  if (PenOverOffice()) ContinueOfficeAction(x, y);
}

void TScreenMarkForm::StartHookedStroke() {
  canvas_->HookedDown(vcl::mbLeft, ClientX(pressX_), ClientY(pressY_), PenOverOffice());
  drawingStarted_ = true;
  if (!IsEraserTrack()) return;
  TLine& line = *workingLine_;
  line.Points()->Clear();
  line.WndType = wteUnknown;
  zorv::TZorvPenEx& pen = *line.PenEx();
  pen.SetWidth(canvas_->CurrentDesignData().Formats()->EraserPen()->GetWidth());
  pen.SetDashStyle(gdip::DashStyleSolid);
  pen.SetStartCap(2);
  pen.SetEndCap(2);
  pen.SetLineJoin(gdip::LineJoinRound);
  line.Points()->AddXY(static_cast<float>(pressX_), static_cast<float>(pressY_));
  PaintEraserTrack();
}

bool TScreenMarkForm::DrawHookedMove(int x, int y) {
  if (powerPointOnly_ && (pressOfficeKind_ != wtePowerPoint || GetOfficeWndType(WindowUnder(x, y)) != wtePowerPoint))
    return false;
  canvas_->HookedMove(ClientX(x), ClientY(y));
  if (IsEraserTrack()) {
    canvas_->HideEraserRing();
    workingLine_->Points()->AddXY(static_cast<float>(x), static_cast<float>(y));
    PaintEraserTrack();
  }
  return true;
}

bool TScreenMarkForm::IsEraserTrack() const {
  const boardctrl::TEraserTypeEnum type = canvas_->CurrentDesignData().Formats()->GetEraserType();
  return tool_ == smtEraser && (type == boardctrl::eteSmallEraser || type == boardctrl::eteBigEraser);
}

void TScreenMarkForm::PaintEraserTrack() {
  // The track is the line's points stroked with its pen (round caps and joins): that is the
  // widened path, and each move adds its newest segment to what earlier moves painted. Only
  // that segment's pixels change, so only they are composed and shown again.
  // Its last two points only: the list's array of all its points is made afresh after every
  // point added, which at every move grew with the track.
  const zorv::TZorvPointFList& points = *workingLine_->Points();
  const int count = points.Count();
  if (count == 0) return;
  const gdip::PointF offset{static_cast<float>(Left()), static_cast<float>(Top())};
  const gdip::PointF last = points.GetPointAt(count - 1), before = points.GetPointAt(std::max(count - 2, 0));
  const gdip::PointF to{last.X - offset.X, last.Y - offset.Y};
  const gdip::PointF from{before.X - offset.X, before.Y - offset.Y};
  const float width = workingLine_->PenEx()->GetWidth();
  const int reach = static_cast<int>(std::ceil(width / 2)) + 2;
  const vcl::TRect segment{static_cast<int>(std::floor(std::min(from.X, to.X))) - reach,
                           static_cast<int>(std::floor(std::min(from.Y, to.Y))) - reach,
                           static_cast<int>(std::ceil(std::max(from.X, to.X))) + reach + 1,
                           static_cast<int>(std::ceil(std::max(from.Y, to.Y))) + reach + 1};
  gdip::Bitmap* cover = pbTopCover->SurfaceBitmap(segment);
  if (!cover) return;
  gdip::Pen pen(0xFFFFFFFF, width);  // opaque white: the key colour
  pen.setStartCap(gdip::LineCapRound);
  pen.setEndCap(gdip::LineCapRound);
  pen.setLineJoin(gdip::LineJoinRound);
  const auto g = pbTopCover->SurfaceGraphics();
  g->setSmoothingMode(gdip::SmoothingModeNone);
  g->drawLine(pen, from, to);
}

bool TScreenMarkForm::HookedMouseUp(int button, int x, int y) {
  if (!pressing_) return false;
  // The hook stays: only a click replayed below needs it lifted (ReplayClick). Taking it away
  // and back at every release cost round trips to the display and, with the cover hidden and
  // shown again, a paint of the whole page.
  ReleaseHooked(button, x, y);
  return true;
}

void TScreenMarkForm::ReleaseHooked(int button, int x, int y, bool replayClick) {
  if (button != pressButton_) return;
  pressing_ = false;
  candidateMoves_.clear();
  if (drawingStarted_)
    canvas_->HookedUp(button == 0 ? vcl::mbLeft : vcl::mbRight, ClientX(x), ClientY(y));
  if (IsEraserTrack()) {
    ClearEraserTrack(*pbTopCover, workingLine_->Points()->GetPointArray(), workingLine_->PenEx()->GetWidth(), Left(),
                     Top());
    workingLine_->Points()->Clear();
  }
  if (clickCandidate_ && pressWindow_ != canvas_->Handle() && pressWindow_ != Handle()) {
    if (replayClick) ReplayClick(button);
  } else if (!clickCandidate_ && PenOverOffice()) {
    EndOfficeAction(button, x, y);
  }
}

void TScreenMarkForm::ReplayClick(int button) {
  // A left click on a Word document is not replayed.
  if (button == 0 && pressOfficeKind_ == wteWord) return;
  // The click is replayed with the hook (and a press catcher) out of its way, so it reaches
  // the window below instead of coming back here as a new press; back after it, also when
  // sending it fails.
  const bool lift = hookActive_;
  if (lift) {
    ShowPressCatcher(false);
    RemoveMouseHook();
  }
  struct Restore {
    TScreenMarkForm& form;
    bool lifted;
    ~Restore() {
      if (lifted) form.InstallHook();
    }
  } restore{*this, lift};
  if (button == 1) {
    InjectRightDown(pressX_, pressY_);
    InjectRightUp(pressX_, pressY_);
  } else {
    InjectLeftDown(pressX_, pressY_);
    InjectLeftUp(pressX_, pressY_);
  }
}

bool TScreenMarkForm::PenOverOffice() const {
  return pressOfficeKind_ != wteUnknown && (tool_ == smtPen1 || tool_ == smtPen2);
}

bool TScreenMarkForm::LinesTool() const { return tool_ == smtPen1 || tool_ == smtPen2 || tool_ == smtSnapView; }

bool TScreenMarkForm::PenMakesLines() const {
  const boardctrl::TRuvoPenData* pen = canvas_->CurrentDesignData().CurrentPenData;
  return pen && pen->GetStyle() != boardctrl::bpsGesturePen;
}

void TScreenMarkForm::BeginOfficeAction(int button, int x, int y) {
  if (button == 0 && LinesTool() && PenMakesLines()) {
    TLine& line = *workingLine_;
    line.Points()->Clear();
    if (const boardctrl::TBoardPenEx* current = canvas_->CurrentDesignData().CurrentPenData->GetPen()) {
      line.PenEx()->SetWidth(current->GetWidth());
      line.PenEx()->Brush()->SetSolidColor(current->Brush()->GetSolidColor());
    }
    line.DownWnd = pressWindow_;
    line.WndType = pressOfficeKind_;
  } else if (button == 1 && (LinesTool() || tool_ == smtEraser)) {
    QueueRightDragStep(office_->BeginReplay(pressOfficeKind_), mamDown, x, y);
  }
}

void TScreenMarkForm::ContinueOfficeAction(int x, int y) {
  if (pressButton_ == 0 && LinesTool()) {
    TLine& line = *workingLine_;
    line.Points()->AddXY(static_cast<float>(x), static_cast<float>(y));
    if (PenMakesLines() && line.Points()->Count() == 1) {
      // The press window becomes the active one under the stroke.
      const win::Rect r = win::GetWindowRect(pressWindow_);
      const win::LPARAM at = win::MakeLParam(x - r.left, y - r.top);
      win::PostMessage(pressWindow_, win::WM_LBUTTONDOWN, 0, at);
      win::PostMessage(pressWindow_, win::WM_LBUTTONUP, 0, at);
    }
  } else if (pressButton_ == 1 && (LinesTool() || tool_ == smtEraser)) {
    if (TSnapViewThread* replay = office_->Replay()) QueueRightDragStep(*replay, mamMove, x, y);
  }
}

void TScreenMarkForm::EndOfficeAction(int button, int x, int y) {
  if (button == 0 && LinesTool() && PenMakesLines()) {
    TLine& working = *workingLine_;
    // Only ink the overlay drew goes to the document: a press it kept from drawing (Word when
    // only PowerPoint is marked) has its first point here but no stroke.
    if (working.WndType != wteUnknown && drawingStarted_) {
      auto line = std::make_unique<TLine>();
      line->DownWnd = working.DownWnd;
      line->WndType = working.WndType;
      line->PenEx()->Assign(working.PenEx());
      for (const gdip::PointF& p : working.Points()->GetPointArray()) line->Points()->AddPoint(p);
      office_->AddLine(std::move(line));
    }
    working.Points()->Clear();
  } else if (button == 1 && (LinesTool() || tool_ == smtEraser)) {
    if (TSnapViewThread* replay = office_->Replay()) QueueRightDragStep(*replay, mamUp, x, y);
  }
}

}  // namespace annotation
