// The canvas's input: pen ids of mouse messages, the private pen messages, touch, the pointer
// events handed to the command type's input handler, and the command type itself.
#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include "boardctrl/canvas/edit_commands.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/canvas/selection_repaint.h"
#include "boardctrl/canvas/touch_utils.h"
#include "boardctrl/foundation/multi_pen_list.h"
#include "boardctrl/model/art_pen_metas.h"
#include "boardctrl/model/base_meta.h"
#include "boardctrl/model/compasses_metas.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/line_metas.h"
#include "boardctrl/model/page_prop.h"
#include "boardctrl/model/page_reveal.h"
#include "boardctrl/model/page_spotlight.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/path_metas.h"
#include "boardctrl/model/zoomer.h"
#include "boardctrl/model/text_metas.h"
#include "platform/debug_output.h"
#include "platform/win/input.h"

namespace boardctrl {

namespace win = platform::win;
namespace gp = platform::gdiplus;

namespace {

// The system's message that the window's mouse capture ends without a release.
constexpr win::UINT WM_CANCELMODE = 0x001F;

// The board pen of a mouse message: its extra information 1 to 10, else 0 (the mouse, touch).
int boardPenOf(win::LPARAM extraInfo) { return extraInfo >= 1 && extraInfo <= kMaxPenId ? int(extraInfo) : 0; }

// With multi-pen mode off one board pen draws at a time: is a pen other than `pen` pressed?
bool otherPenDown(int pen) {
  const auto& slots = PenSlotDown();
  for (int i = 0; i < int(slots.size()); ++i)
    if (i != pen && slots[i]) return true;
  return false;
}

// The button of a press, double click or release, as a pen slot holds it; 0 for a move.
std::uint8_t slotButtonOf(win::UINT msg) {
  switch (msg) {
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK:
    case win::WM_LBUTTONUP: return kPenSlotLeft;
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONDBLCLK:
    case win::WM_RBUTTONUP: return kPenSlotRight;
    case win::WM_MBUTTONDOWN:
    case win::WM_MBUTTONDBLCLK:
    case win::WM_MBUTTONUP: return kPenSlotMiddle;
    default: return 0;
  }
}

// Touch contacts posted as pen 1 run as pen 0, like every other pen-1 input.
int touchPenRunsAs(int penId) { return penId == 1 ? 0 : penId; }

// The pen a contact in `slot` runs as: its chosen pen, else its slot number; -1 when the
// contact has no pen (kTouchPenBusy).
int touchPenOfSlot(const TIntList& pens, int slot) {
  const int pen = pens.Get(slot);
  if (pen == kTouchPenBusy) return -1;
  return touchPenRunsAs(pen != -1 ? pen : slot);
}

// Is `penId` held by a contact other than the one in `slot` that is still down? Contacts going
// down in one frame are chosen before any of their presses ran, so points alone cannot say it.
bool touchPenHeld(const TIntList& slots, const TIntList& pens, int slot, int penId) {
  for (int other = 1; other <= TIntList::kCells; ++other)
    if (other != slot && slots.Get(other) != -1 && touchPenOfSlot(pens, other) == touchPenRunsAs(penId)) return true;
  return false;
}

}  // namespace

void TRuvoCustomImage::runSwallowing(const char* what, const std::function<void()>& action) {
  // A failing press or move of one pen, or an edit message, must not disturb the message loop.
  try {
    action();
  } catch (const std::exception& e) {
    platform::debugOutput(std::string("board canvas: ") + what + " failed: " + e.what());
  } catch (...) {
    platform::debugOutput(std::string("board canvas: ") + what + " failed");
  }
}

// --- Command type

void TRuvoCustomImage::ChangeCommandType(std::uint8_t type, int) { CommandTypeChanged(type); }

namespace {

// The types whose gesture one pen's press starts and its release ends, its state kept for
// that pen alone.
bool isOnePenType(std::uint8_t type) {
  switch (type) {
    case cmd::RubberBand:
    case cmd::SelectPressed:
    case cmd::Move:
    case cmd::Stretch:
    case cmd::Rotate:
    case cmd::AdjustPoint:
    case cmd::InnerOp: return true;
    default: return false;
  }
}

}  // namespace

void TRuvoCustomImage::CommandTypeChanged(std::uint8_t type) {
  if (ReadOnly) return;
  // Each type's handler sets its own cursor and state as it comes and goes.
  InputHandlerOf(commandType_).Left(*this);
  InputHandlerOf(type).Entered(*this);
  commandType_ = type;
  noteGestureOwner();
}

void TRuvoCustomImage::noteGestureOwner() {
  if (!isOnePenType(commandType_)) {
    gestureOwner_ = {};
    return;
  }
  // From one such type to the next (a press's first move banding or dragging) the gesture stays
  // the pen's whose press started it.
  if (gestureOwnerPressed() != -1) return;
  const TMouseData& mouse = currentPen_->mouse;
  gestureOwner_ = mouse.Pressed ? TGestureOwner{mouse.PenId, mouse.Press} : TGestureOwner{};
}

int TRuvoCustomImage::gestureOwnerPressed() const {
  if (gestureOwner_.pen == -1 || !isOnePenType(commandType_)) return -1;
  const TMouseData* owner = mouseDataList_->FindByPenId(gestureOwner_.pen);
  return owner && owner->Pressed && owner->Press == gestureOwner_.press ? gestureOwner_.pen : -1;
}

bool TRuvoCustomImage::isOtherPensPress(const TMouseData& mouse) const {
  if (mouse.Pressed && mouse.PressRefused) return true;
  const int owner = gestureOwnerPressed();
  return owner != -1 && (mouse.PenId != owner || mouse.Press != gestureOwner_.press);
}

void TRuvoCustomImage::CancelCreating(int reason) {
  if (endCreating(reason)) Invalidate();
}

void TRuvoCustomImage::endToolAfterCreation() {
  // The selecting tools draw the layers the creating tool draws: only link points hidden
  // change the whole view.
  const bool linkPointsShown = ShowLinkPoints;
  endCreating(0);
  if (linkPointsShown) Invalidate();
}

bool TRuvoCustomImage::endCreating(int reason) {
  if (!graphic_) return false;
  // The other erasers held end their passes before the tool does: their releases would reach
  // another tool, their pieces left on the strokes outside the undo chain.
  TPenSession& pen = CurrentPen();
  TMouseData& mouse = pen.mouse;
  endHeldEraserPasses(mouse.PenId);
  if (currentPen_ != &pen) makePenCurrent(mouse.PenId);
  mouse.Points()->Clear();
  // The ink drawn between paints goes with the points (the release that would drop it may now
  // reach another tool).
  clearStrokeTrail(mouse.PenId);
  EndArtPenStroke(*penStates_, mouse.PenId);
  // An eraser drag cut short leaves none of its pieces on the strokes, nor its ring.
  dropTempErase(mouse);
  HideEraserRing(pen);
  // Where the next creation's preview lies is worked out from its points again.
  mouse.PreviewBounds.reset();
  // Hidden link points and a tool ended change what the whole view shows: it is painted again.
  const bool linkPointsShown = ShowLinkPoints;
  const std::uint8_t before = commandType_;
  ShowLinkPoints = false;
  ChangeCommandType(pen.selection.Count() > 0 ? cmd::Selected : cmd::Select, reason);
  return linkPointsShown || commandType_ != before;
}

// --- Messages

platform::win::LRESULT TRuvoCustomImage::WndProc(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
  switch (msg) {
    case win::WM_LBUTTONDOWN:
    case win::WM_MBUTTONDOWN:
    case win::WM_RBUTTONDOWN:
    case win::WM_LBUTTONUP:
    case win::WM_MBUTTONUP:
    case win::WM_RBUTTONUP:
    case win::WM_MOUSEMOVE:
      if (!routeMouse(msg)) return 0;  // dropped
      if (msg == win::WM_RBUTTONUP) return rightButtonUp(wParam, lParam);
      break;
    case win::WM_LBUTTONDBLCLK:
    case win::WM_MBUTTONDBLCLK:
    case win::WM_RBUTTONDBLCLK:
      // A double click stands for a press: a board pen's takes its pen and slot as one.
      if (!routeMouse(msg)) return 0;  // dropped
      if (win::LRESULT result = 0; editMessage(msg, wParam, lParam, result)) return result;
      break;
    case WM_PEN_LBUTTONDOWN:
    case WM_PEN_LBUTTONUP:
    case WM_PEN_RBUTTONDOWN:
    case WM_PEN_RBUTTONUP:
    case WM_PEN_MBUTTONDOWN:
    case WM_PEN_MBUTTONUP:
    case WM_PEN_MOUSEMOVE: penMessage(msg, wParam, lParam); return 0;
    case WM_CANCELMODE:
      // The system takes the pointer away (a dialog, another window's capture): no release
      // will come.
      CancelGesture();
      break;
    case win::WM_TOUCH:
      if (!GetMultiPenList().Enabled()) break;
      touchMessage(wParam, lParam);
      return 0;
    default:
      // Keys, typed text, the edit messages and the double click (canvas_keys.cpp).
      if (win::LRESULT result = 0; editMessage(msg, wParam, lParam, result)) return result;
      break;
  }
  return vcl::TCustomControl::WndProc(msg, wParam, lParam);
}

void TRuvoCustomImage::makePenCurrent(int penId) {
  currentPen_ = &PenSession(penId);
  // The document's selection edits and the model's reads of the board's design data follow the
  // pen the canvas took its input from.
  penStates_->Designs().SetCurrent(penId);
  graphic_->Selections()->SetCurrent(penId);
}

TPenSession& TRuvoCustomImage::PenSession(int penId) {
  std::unique_ptr<TPenSession>& session = sessions_[penId];
  if (!session)
    session = std::make_unique<TPenSession>(mouseDataList_->Of(penId), penStates_->DesignData(penId),
                                            graphic_->Selections()->Of(penId));
  return *session;
}

int TPenSession::PenId() const { return mouse.PenId; }

TPenSession* TRuvoCustomImage::findSession(int penId) const {
  const auto found = sessions_.find(penId);
  return found != sessions_.end() ? found->second.get() : nullptr;
}

void TRuvoCustomImage::RoutedMouse(TPointerStep step, vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  const bool left = button == vcl::mbLeft, right = button == vcl::mbRight;
  win::UINT msg = win::WM_MOUSEMOVE;
  if (step == TPointerStep::Press) msg = left ? win::WM_LBUTTONDOWN : right ? win::WM_RBUTTONDOWN : win::WM_MBUTTONDOWN;
  if (step == TPointerStep::Release) msg = left ? win::WM_LBUTTONUP : right ? win::WM_RBUTTONUP : win::WM_MBUTTONUP;
  if (!routeMouse(msg)) return;
  switch (step) {
    case TPointerStep::Press: MouseDown(button, shift, x, y); break;
    case TPointerStep::Move: MouseMove(shift, x, y); break;
    case TPointerStep::Release: MouseUp(button, shift, x, y); break;
  }
}

bool TRuvoCustomImage::routeMouse(win::UINT msg) {
  TMultiPenList& pens = GetMultiPenList();
  const int boardPen = boardPenOf(win::GetMessageExtraInfo());
  const bool doubleClick =
      msg == win::WM_LBUTTONDBLCLK || msg == win::WM_MBUTTONDBLCLK || msg == win::WM_RBUTTONDBLCLK;
  const bool down =
      msg == win::WM_LBUTTONDOWN || msg == win::WM_MBUTTONDOWN || msg == win::WM_RBUTTONDOWN || doubleClick;
  const bool up = msg == win::WM_LBUTTONUP || msg == win::WM_MBUTTONUP || msg == win::WM_RBUTTONUP;
  if (boardPen) {
    // This pen was pressed while the mode was off and draws as pen 0; the mode went on since.
    // What it does ends as its release would have (a stroke becomes its object), its slot is
    // free, and the pen goes on as itself.
    std::uint8_t& slot = PenSlotDown()[boardPen];
    if (pens.Enabled() && slot) {
      slot = 0;
      endPenGesture(0);
    }
    int pen = boardPen;
    if (down) {
      input_.penInputSeen = true;
      if (!pens.Enabled()) {
        if (otherPenDown(boardPen)) return false;
        slot |= slotButtonOf(msg);
        pen = 0;
      }
    } else if (up) {
      if (!pens.Enabled()) {
        // A pen whose press was dropped (another pen draws) has nothing to end: its release
        // must not end the other pen's stroke. A button let go leaves the pen pressed while
        // another of its buttons is held (a barrel click while the tip draws).
        if (!slot) return false;
        slot &= static_cast<std::uint8_t>(~slotButtonOf(msg));
        pen = 0;
      }
    } else {
      if (!pens.Enabled()) {
        if (otherPenDown(boardPen)) return false;
        pen = 0;
      }
    }
    const int penId = pen == 1 ? 0 : pen;
    makePenCurrent(penId);
    if (msg == win::WM_LBUTTONUP) input_.pendingPenId = penId;
    const TInputHandler& gesture = InputHandlerOf(commandType_);
    if (msg == win::WM_MOUSEMOVE && gesture.Traits().movesSetPendingPen) input_.pendingPenId = penId;
    if (msg == win::WM_RBUTTONUP) return gesture.TakesRightRelease(*this, penId);
    return true;
  }
  // The mouse, or touch promoted to mouse input: its double click stays with the pen its
  // press made current.
  if (doubleClick) return true;
  if (down) {
    if (msg == win::WM_LBUTTONDOWN) {
      // The touch already arrived as a private pen message.
      if (TouchPrimaryPenDownCount != 0 && (TouchPrimaryPenDown || pens.Enabled())) return false;
      makePenCurrent(0);
    } else if (!input_.penInputSeen) {
      makePenCurrent(0);
    }
    return true;
  }
  if (input_.penInputSeen) return true;  // the pen that was seen stays current
  if (up) {
    if (msg == win::WM_LBUTTONUP) {
      if (TouchPrimaryPenDownCount > 0) --TouchPrimaryPenDownCount;
      if (TouchPrimaryPenDownCount != 0) {
        if (TouchPrimaryPenDown) {
          TouchPrimaryPenDown = false;
          return false;
        }
        if (pens.Enabled()) {
          if (input_.pendingPenId != -1) makePenCurrent(input_.pendingPenId);
          return true;
        }
      }
    }
    makePenCurrent(0);
    return true;
  }
  if (TouchPrimaryPenDownCount != 0 && pens.Enabled()) return false;
  makePenCurrent(0);
  return true;
}

void TRuvoCustomImage::penMessage(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
  const int penId = win::HiWord(wParam);
  // Any program may post these: no pen state exists above pen id 10.
  if (penId > kMaxPenId) return;
  const int x = win::LoWord(static_cast<std::uintptr_t>(lParam)), y = win::HiWord(static_cast<std::uintptr_t>(lParam));
  makePenCurrent(penId);
  switch (msg) {
    case WM_PEN_LBUTTONDOWN:
      runSwallowing("pen press", [&] { MouseDown(vcl::mbLeft, {vcl::ssLeft}, x, y); });
      break;
    case WM_PEN_LBUTTONUP:
      input_.pendingPenId = penId;
      MouseUp(vcl::mbLeft, {vcl::ssLeft}, x, y);
      break;
    case WM_PEN_RBUTTONDOWN: MouseDown(vcl::mbRight, {vcl::ssRight}, x, y); break;
    case WM_PEN_RBUTTONUP: {
      // A pen's right click ends multi-pen mode. The other pens' strokes end first: the
      // click's release may leave the tool they draw with.
      const bool endsMode = penId > 0;
      if (endsMode && GetMultiPenList().Enabled()) {
        endPressedPens(penId);
        makePenCurrent(penId);
      }
      MouseUp(vcl::mbRight, {vcl::ssRight}, x, y);
      if (endsMode) {
        makePenCurrent(0);
        GetMultiPenList().SetEnabled(false);
      }
      break;
    }
    case WM_PEN_MBUTTONDOWN: MouseDown(vcl::mbMiddle, {vcl::ssMiddle}, x, y); break;
    case WM_PEN_MBUTTONUP: MouseUp(vcl::mbMiddle, {vcl::ssMiddle}, x, y); break;
    case WM_PEN_MOUSEMOVE: {
      const int keys = win::LoWord(wParam);
      vcl::TShiftState shift;
      if (keys & win::MK_LBUTTON) shift.Include(vcl::ssLeft);
      if (keys & win::MK_RBUTTON) shift.Include(vcl::ssRight);
      if (keys & win::MK_MBUTTON) shift.Include(vcl::ssMiddle);
      runSwallowing("pen move", [&] { MouseMove(shift, x, y); });
      break;
    }
    default: break;
  }
}

void TRuvoCustomImage::ForgetTouches() {
  touchSlots_.Reset();
  touchPens_.Reset();
  input_.allPensBusy = false;
}

void TRuvoCustomImage::endPenGesture(int pen) {
  // As itself, where it was last: a stroke becomes its object.
  TMouseData* mouse = mouseDataList_->FindByPenId(pen);
  if (!mouse || !mouse->Pressed) return;
  makePenCurrent(pen);
  vcl::TShiftState shift;
  shift.Include(mouse->Button == vcl::mbRight ? vcl::ssRight : mouse->Button == vcl::mbMiddle ? vcl::ssMiddle : vcl::ssLeft);
  runSwallowing("ending a pen's gesture", [&] { MouseUp(mouse->Button, shift, mouse->ClientX, mouse->ClientY); });
  mouse->Pressed = false;
}

bool TRuvoCustomImage::anyPenPressed() const {
  for (int pen = 0; pen <= kMaxPenId; ++pen)
    if (const TMouseData* mouse = mouseDataList_->FindByPenId(pen); mouse && mouse->Pressed) return true;
  return false;
}

void TRuvoCustomImage::releaseCutShort(TMouseData& mouse) {
  // The release path runs for a pressed pen only.
  mouse.Pressed = true;
  endPenGesture(mouse.PenId);
}

void TRuvoCustomImage::CancelGesture() {
  // Nothing in progress: nothing to cut short, and the view stays as it is.
  if (!anyPenPressed()) return;
  // Every pen's gesture is of the type current now, though cutting the first short may end the
  // tool.
  TInputHandler& gesture = InputHandlerOf(commandType_);
  // A one-pen gesture is its pen's: the other pens' presses started nothing.
  const int owner = gestureOwnerPressed();
  for (int pen : pensOwnerFirst(owner)) {
    TMouseData* mouse = mouseDataList_->FindByPenId(pen);
    if (!mouse || !mouse->Pressed) continue;
    mouse->Pressed = false;
    if (owner != -1 && pen != owner) continue;
    makePenCurrent(pen);
    runSwallowing("cutting a pen's gesture short", [&] { gesture.Cancel(*this, *mouse); });
  }
  // Each gesture repainted what it drew; selection frames hidden since the selection changed
  // under the press show again, and what else changed under it.
  repaintAfterPress(vcl::TRect{});
}

std::vector<int> TRuvoCustomImage::pensOwnerFirst(int owner) {
  std::vector<int> pens;
  if (owner != -1) pens.push_back(owner);
  for (int pen = 0; pen <= kMaxPenId; ++pen)
    if (pen != owner) pens.push_back(pen);
  return pens;
}

void TRuvoCustomImage::endPressedPens(int except) {
  // The pen of a one-pen gesture ends it first: the others' releases end only their presses.
  for (int pen : pensOwnerFirst(gestureOwnerPressed()))
    if (pen != except) endPenGesture(pen);
}

void TRuvoCustomImage::multiPenModeGoingOff(platform::TObject*, int) {
  // Every pen still pressed ends what it does as its release would, while the mode is still on.
  endPressedPens(-1);
  // Touch runs only in multi-pen mode: no contact holds a slot after it.
  ForgetTouches();
  // Every input is pen 0's from now on.
  makePenCurrent(0);
}

void TRuvoCustomImage::touchMessage(win::WPARAM wParam, win::LPARAM lParam) {
  input_.touchCount = win::LoWord(wParam);
  std::vector<win::TOUCHINPUT> inputs(static_cast<std::size_t>(input_.touchCount));
  if (input_.touchCount > 0 &&
      TouchUtils::GetTouchInputInfo(lParam, static_cast<unsigned>(input_.touchCount), inputs.data(),
                                    sizeof(win::TOUCHINPUT))) {
    // A frame lists every contact still on the board: one it does not list is gone, and so is
    // one it lists going down again (a new finger given the id): their ups were lost. The slot
    // is free again.
    for (int slot = 1; slot <= TIntList::kCells; ++slot) {
      const int contact = touchSlots_.Get(slot);
      const bool stays = std::any_of(inputs.begin(), inputs.end(), [contact](const win::TOUCHINPUT& input) {
        return static_cast<int>(input.dwID) == contact && !(input.dwFlags & win::TOUCHEVENTF_DOWN);
      });
      if (contact == -1 || stays) continue;
      // Its pen is let go where the contact was last, as the lost up would have; posted also
      // when the press has not run yet (frames may queue ahead of what earlier ones posted).
      if (const int penId = touchPenOfSlot(touchPens_, slot); penId != -1)
        win::PostMessage(Handle(), WM_PEN_LBUTTONUP, win::MakeWParam(0, penId), touchPoints_[static_cast<std::size_t>(slot)]);
      touchSlots_.Put(slot, -1);
    }
    for (const win::TOUCHINPUT& input : inputs) {
      const int contact = static_cast<int>(input.dwID);
      // -1 marks a free slot: such a contact id cannot have one. Only a contact going down
      // takes a slot; a move or up of a contact never seen down has none.
      const int slot = contact == -1 ? -1
                       : (input.dwFlags & win::TOUCHEVENTF_DOWN) ? touchSlots_.SlotOf(contact)
                                                                 : touchSlots_.Find(contact);
      touchToPenMessage(input, slot);
    }
  }
  TouchUtils::CloseTouchInputHandle(lParam);
}

void TRuvoCustomImage::touchToPenMessage(const win::TOUCHINPUT& input, int slot) {
  input_.penInputSeen = false;
  win::UINT msg = 0;
  const bool down = input.dwFlags & win::TOUCHEVENTF_DOWN;
  const bool up = !down && (input.dwFlags & win::TOUCHEVENTF_UP);
  if (down) {
    msg = WM_PEN_LBUTTONDOWN;
    if (input.dwFlags & win::TOUCHEVENTF_PRIMARY) {
      TouchPrimaryPenDown = true;
      ++TouchPrimaryPenDownCount;
    }
  } else if (up) {
    msg = WM_PEN_LBUTTONUP;
  } else if (input.dwFlags & win::TOUCHEVENTF_MOVE) {
    msg = WM_PEN_MOUSEMOVE;
  } else {
    return;
  }
  // Hundredths of a physical pixel to a screen point, as a program unaware of DPI sees it.
  int x = input.x / 100, y = input.y / 100;
  const int scale = win::LogPixelsScale();
  if (scale > 125) {
    x = x * 10 / (scale / 10);
    y = y * 10 / (scale / 10);
  }
  ScreenToClient(x, y);
  // The pen message carries unsigned 16-bit client coordinates: clamp rather than wrap.
  x = std::clamp(x, 0, 0xFFFF);
  y = std::clamp(y, 0, 0xFFFF);
  if (slot == -1) return;  // an eleventh simultaneous contact, or one never seen down
  TRuvoDesignDataList& designs = penStates_->Designs();
  const int n = designs.Count();
  if (down && n > 1) {
    // The nearest pen whose line or compasses stand within reach continues; else the first
    // pen without points takes the contact. A pen is judged by the pen it runs as (pen 1 by
    // pen 0), and a pen another contact still holds is neither continued nor free.
    touchPens_.Put(slot, -1);
    input_.allPensBusy = false;
    float best = kTouchPenReach;
    bool found = false;
    const auto hasPoints = [&](int penId) {
      const TMouseData* mouse = mouseDataList_->FindByPenId(touchPenRunsAs(penId));
      return mouse && mouse->Points()->Count() > 0;
    };
    for (int i = 1; i < n; ++i) {
      const int penId = designs.GetItem(i).PenId();
      if (penId > kMaxPenId) continue;  // no pen message carries it
      const TRuvoDesignData* state = designs.FindByPenId(touchPenRunsAs(penId));
      const TMetaClass* cls = state ? state->InsertTemplate()->MetaClass : nullptr;
      if (!cls) continue;
      const TMouseData* mouse = mouseDataList_->FindByPenId(touchPenRunsAs(penId));
      const TShapePointList* points = mouse ? mouse->Points() : nullptr;
      // The reach is in client pixels: the pen's point is taken where it shows.
      gp::PointF r{-100, -100};
      const TCreationAnchor anchor = cls->CreationAnchor();
      if (anchor == TCreationAnchor::None) break;
      if (anchor == TCreationAnchor::Pointer) {
        if (mouse) r = {float(mouse->ClientX), float(mouse->ClientY)};
      } else if (points && points->Count() > 0) {
        r = PageToClientPoint(points->GetPointAt(points->Count() - 1));
      }
      const bool held = touchPenHeld(touchSlots_, touchPens_, slot, penId);
      const float d = held ? INFINITY : std::trunc(std::hypot(float(x) - r.X, float(y) - r.Y));
      if (!found && d > best) {
        int freePen = -1;
        for (int u = 1; u < n && freePen == -1; ++u) {
          const int candidate = designs.GetItem(u).PenId();
          if (candidate <= kMaxPenId && !hasPoints(candidate) && !touchPenHeld(touchSlots_, touchPens_, slot, candidate)) freePen = candidate;
        }
        input_.allPensBusy = freePen == -1;
        touchPens_.Put(slot, input_.allPensBusy ? kTouchPenBusy : freePen);
      } else if (hasPoints(penId) && d <= best) {
        best = d;
        touchPens_.Put(slot, penId);
        input_.allPensBusy = false;
        found = true;
      }
    }
  }
  if (up) touchSlots_.Put(slot, -1);  // the slot is free again; its pen choice stays
  // Only the contact that found no pen is dropped; the others go on and are released.
  if (touchPens_.Get(slot) == kTouchPenBusy) return;
  const int penId = touchPenOfSlot(touchPens_, slot);
  touchPoints_[static_cast<std::size_t>(slot)] = win::MakeLParam(x, y);
  win::PostMessage(Handle(), msg, win::MakeWParam(0, penId), touchPoints_[static_cast<std::size_t>(slot)]);
}

// --- Pointer handlers

void TRuvoCustomImage::toPage(TMouseData& mouse) {
  mouse.ClientX = mouse.X;
  mouse.ClientY = mouse.Y;
  const gp::PointF page = ClientToPagePoint(mouse.X, mouse.Y);
  mouse.X = static_cast<int>(page.X);
  mouse.Y = static_cast<int>(page.Y);
  mouse.FX = page.X;
  mouse.FY = page.Y;
}

bool TRuvoCustomImage::extensionTakesPress(vcl::TMouseButton button, int x, int y) {
  TRuvoPageProp& prop = *graphic_->CurrentPage()->Prop();
  if (prop.PageExtend == peeReveal) {
    prop.Reveal()->SetSurface(&coverSurface_);
    if (prop.Reveal()->Contains(x, y)) {
      prop.Reveal()->MouseDown(static_cast<TMouseButton>(button), x, y);
      return true;
    }
  } else if (prop.PageExtend == peeSpotlight) {
    prop.PView()->SetSurface(&coverSurface_);
    if (prop.PView()->HitTest(x, y) != 0) {
      prop.PView()->MouseDown(static_cast<TMouseButton>(button), x, y);
      return true;
    }
  }
  return false;
}

bool TRuvoCustomImage::extensionTakesMove(vcl::TShiftState shift, int x, int y) {
  TRuvoPageProp& prop = *graphic_->CurrentPage()->Prop();
  if (prop.PageExtend == peeReveal) {
    prop.Reveal()->SetSurface(&coverSurface_);
    prop.Reveal()->MouseMove(x, y);
    return prop.Reveal()->Dragging();
  }
  if (prop.PageExtend == peeSpotlight) {
    prop.PView()->SetSurface(&coverSurface_);
    prop.PView()->MouseMove(shift.Contains(vcl::ssLeft), x, y);
    return prop.PView()->HitTest(x, y) != 0;
  }
  return false;
}

bool TRuvoCustomImage::extensionTakesRelease(vcl::TMouseButton button, int x, int y) {
  TRuvoPageProp& prop = *graphic_->CurrentPage()->Prop();
  if (prop.PageExtend == peeReveal) {
    prop.Reveal()->SetSurface(&coverSurface_);
    if (prop.Reveal()->Dragging()) {
      prop.Reveal()->MouseUp(static_cast<TMouseButton>(button), x, y);
      return true;
    }
  } else if (prop.PageExtend == peeSpotlight) {
    prop.PView()->SetSurface(&coverSurface_);
    if (prop.PView()->HitTest(x, y) != 0) {
      prop.PView()->MouseUp(static_cast<TMouseButton>(button), x, y);
      return true;
    }
  }
  return false;
}

void TRuvoCustomImage::clearLaserStrokes() {
  // Where they show (those of other pages show nowhere); the whole view when one cannot tell.
  std::optional<vcl::TRect> shown = vcl::TRect{};
  const TContainerList& page = *graphic_->CurrentConts();
  for (int i = 0; i < page.Count() && shown; ++i) {
    const TContainer& container = *page.GetCont(i);
    const TBaseMeta* meta = container.Meta();
    if (!meta || !meta->InheritsFrom(TLaserPenMeta::ClassInfo())) continue;
    const std::optional<gp::RectF> drawn = container.DrawnBounds();
    shown = drawn ? std::optional(vcl::UnionRect(*shown, PageToClientRect(*drawn))) : std::nullopt;
  }
  const TSelectContList& selection = currentPen_->selection;
  const int selected = selection.Count();
  changeUnrepainted([&] { graphic_->RemoveLaserStrokes(); });
  // A selected one took its frame along.
  if (selection.Count() != selected) shown.reset();
  InvalidateBeforeAndAfter(shown, vcl::TRect{});
}

void TRuvoCustomImage::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  vcl::TCustomControl::MouseDown(button, shift, x, y);
  if (!hasPages()) return;
  if (extensionTakesPress(button, x, y)) return;
  if (graphic_->PageList()->HasLaserStrokes()) clearLaserStrokes();
  TMouseData& mouse = currentPen_->mouse;
  if (mouse.Pressed && mouse.Button == vcl::mbLeft) return;
  const std::uint8_t pressed = commandType_;
  TInputHandler& gesture = InputHandlerOf(pressed);
  const TInputHandler::TTraits traits = gesture.Traits();
  if (shift.Contains(vcl::ssDouble) && !traits.doubleClicks) return;
  if (ReadOnly) return;
  mouse.Button = button;
  mouse.Shift = shift;
  mouse.X = x;
  mouse.Y = y;
  // During another pen's gesture this press starts nothing, takes no focus and leaves the
  // canvas's state at the gesture's press as it was.
  mouse.PressRefused = gestureOwnerPressed() != -1;
  if (mouse.PressRefused) {
    mouse.Pressed = true;
    mouse.Press = ++pressCount_;
    toPage(mouse);
    return;
  }
  if (!Focused() && traits.focusAtPress && CanFocus()) SetFocus();
  dropLeftoverErase(mouse);
  // What a change of the selection under the press repaints at its release (the frames go
  // meanwhile).
  if (!selectionChangedWhilePressed_) selectionsShownAtPress_ = SelectionsShownRect(*this);
  mouse.Pressed = true;
  mouse.Press = ++pressCount_;
  if (!traits.clientPoints) {
    toPage(mouse);
    if (button != vcl::mbLeft && !traits.anyButton) return;
    PasteCount = 0;
  }
  // The press of the type, then the set-up of the type the press made current.
  gesture.Press(*this, mouse);
  if (commandType_ != pressed) InputHandlerOf(commandType_).Setup(*this, mouse);
}

void TRuvoCustomImage::MouseMove(vcl::TShiftState shift, int x, int y) {
  vcl::TCustomControl::MouseMove(shift, x, y);
  if (!hasPages()) return;
  if (extensionTakesMove(shift, x, y)) return;
  TMouseData& mouse = currentPen_->mouse;
  mouse.Shift = shift;
  mouse.X = x;
  mouse.Y = y;
  if (ReadOnly) return;
  TInputHandler& gesture = InputHandlerOf(commandType_);
  if (!gesture.Traits().clientPoints) toPage(mouse);
  // Another pen's gesture is under way: this pen takes no part in it.
  if (isOtherPensPress(mouse)) return;
  gesture.Move(*this, mouse);
}

void TRuvoCustomImage::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  if (hasPages() && extensionTakesRelease(button, x, y)) return;
  // Whatever follows, the platform's release handling (OnMouseUp) comes last.
  struct AtEnd {
    TRuvoCustomImage& canvas;
    vcl::TMouseButton button;
    vcl::TShiftState shift;
    int x, y;
    ~AtEnd() { canvas.vcl::TCustomControl::MouseUp(button, shift, x, y); }
  } atEnd{*this, button, shift, x, y};
  TMouseData& mouse = currentPen_->mouse;
  if (!mouse.Pressed || shift.Contains(vcl::ssDouble) || (mouse.Button == vcl::mbLeft && button != vcl::mbLeft)) return;
  // A press during another pen's gesture started nothing: its release ends only itself.
  const bool otherPensPress = isOtherPensPress(mouse);
  mouse.Pressed = false;
  mouse.PressRefused = false;
  if (otherPensPress) return;
  if (ReadOnly || !hasPages()) {
    // The pen's pass is over for the user (its pieces go at its next press): so is its ring,
    // and a freehand stroke (an art pen's too), which makes nothing.
    dropEraserRing(PenSession(mouse.PenId));
    dropFreehandStroke(mouse);
    dropArtPenStroke(mouse.PenId);
    return;
  }
  mouse.Button = button;
  mouse.Shift = shift;
  mouse.X = x;
  mouse.Y = y;
  TInputHandler& gesture = InputHandlerOf(commandType_);
  if (!gesture.Traits().clientPoints) toPage(mouse);
  gesture.Release(*this, mouse);
  mouse.Pressed = false;
  repaintAfterPress(gesture.DirtyBounds(*this, mouse));
}

void TRuvoCustomImage::repaintAfterPress(const std::optional<vcl::TRect>& dirty) {
  // All of the view when the gesture cannot tell or the view itself changed; else where the
  // gesture says, where the document changed meanwhile and, when the selection changed under
  // the press (its frames were hidden meanwhile), where the selections showed at the press
  // and show now.
  std::optional<vcl::TRect> part = dirty;
  if (part && selectionChangedWhilePressed_) {
    const std::optional<vcl::TRect> now = SelectionsShownRect(*this);
    part = now && selectionsShownAtPress_
               ? std::optional(vcl::UnionRect(*part, vcl::UnionRect(*selectionsShownAtPress_, *now)))
               : std::nullopt;
  }
  if (!part || changedUnderPress_.whole) {
    Invalidate();
  } else {
    const vcl::TRect all = vcl::UnionRect(*part, changedUnderPress_.part);
    if (!all.IsEmpty()) Invalidate(all);
  }
  selectionChangedWhilePressed_ = false;
  selectionsShownAtPress_.reset();
  changedUnderPress_ = {};
}

}  // namespace boardctrl
