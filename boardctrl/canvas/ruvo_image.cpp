// The board view with tools.
#include "boardctrl/canvas/ruvo_image.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <numbers>

#include "base/gdip_fn.h"
#include "base/vcl_fn.h"
#include "boardctrl/canvas/selection_repaint.h"
#include "boardctrl/canvas/tool_tables.h"
#include "boardctrl/canvas/touch_utils.h"
#include "boardctrl/document/reundo_chain.h"
#include "boardctrl/model/base_meta.h"
#include "boardctrl/model/board_file_routines.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/frame_metas.h"
#include "boardctrl/model/image_meta.h"
#include "boardctrl/model/line_metas.h"
#include "boardctrl/model/page_spotlight.h"
#include "boardctrl/model/pages.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/selection.h"
#include "boardctrl/model/selection_frame.h"
#include "boardctrl/model/table_meta.h"
#include "boardctrl/model/text_metas.h"
#include "boardctrl/model/zoomer.h"
#include "platform/clock.h"
#include "platform/debug_output.h"
#include "boardctrl/model/meta_class_list.h"
#include "platform/assert.h"
#include "platform/win/input.h"

namespace boardctrl {

namespace gp = platform::gdiplus;
namespace win = platform::win;

ZORV_PUBLISHED(TRuvoImage)

TRuvoImage::TRuvoImage(vcl::TComponent* owner) : TRuvoCustomImage(owner) {
  Graphic()->OnBeforeSwitchPage = [this](platform::TObject* sender, int oldPage, int newPage, bool& canSwitch) {
    if (OnBeforeSwitchPage) OnBeforeSwitchPage(sender, oldPage, newPage, canSwitch);
  };
}

TRuvoImage::~TRuvoImage() { Graphic()->OnBeforeSwitchPage = nullptr; }

// --- Published properties

std::uint8_t TRuvoImage::GetFormatAlphaByte() const {
  const TSelectContList& selection = CurrentPen().selection;
  for (int i = 0; i < selection.Count(); ++i)
    if (!selection.GetCont(i)->Prop()->Locked) return selection.GetCont(i)->GetAlpha();
  return 255;
}

void TRuvoImage::SetFormatAlphaByte(std::uint8_t value) { Graphic()->SetSelectionAlpha(value); }

double TRuvoImage::GetFormatAlphaPercent() const { return (255 - GetFormatAlphaByte()) / 255.0 * 100; }

void TRuvoImage::SetFormatAlphaPercent(double value) {
  // Rounded as the system rounds (halves to even), then kept within a byte.
  const double alpha = std::nearbyint(255 - value * 2.55);
  SetFormatAlphaByte(static_cast<std::uint8_t>(std::clamp(alpha, 0.0, 255.0)));
}

std::uint32_t TRuvoImage::GetFormatColor() const {
  TRuvoDesignData& design = PenStates().DesignData(0);
  if (CommandType() == cmd::Fill) return zorv::TZorvGDIPfn::ColorRefOf(design.Formats()->BrushEx()->GetSolidColor());
  const TBoardPenEx* pen = design.CurrentPenData ? design.CurrentPenData->GetPen() : nullptr;
  return pen ? zorv::TZorvGDIPfn::ColorRefOf(pen->Brush()->GetSolidColor()) : 0;
}

void TRuvoImage::SetFormatColor(std::uint32_t colorRef) {
  TRuvoDesignData& design = PenStates().DesignData(0);
  if (CommandType() == cmd::Fill) {
    design.Formats()->BrushEx()->SetMainColor(zorv::TZorvGDIPfn::MakeARGB(255, colorRef));
    return;
  }
  TBoardPenEx* pen = design.CurrentPenData ? design.CurrentPenData->GetPen() : nullptr;
  if (!pen) return;
  const bool highlighter = CurrentDesignData().CurrentPenData &&
                           CurrentDesignData().CurrentPenData->GetStyle() == bpsHighlightPen;
  pen->Brush()->SetMainColor(zorv::TZorvGDIPfn::MakeARGB(highlighter ? 128 : 255, colorRef));
}

void TRuvoImage::SetPropReadOnly(bool value) {
  ReadOnly = value;
  if (value) SetCommandType(tool::Select);
}

bool TRuvoImage::GetPropShiftKeyOn() const { return CurrentDesignData().Formats()->PressShift; }

void TRuvoImage::SetPropShiftKeyOn(bool value) { CurrentDesignData().Formats()->PressShift = value; }

bool TRuvoImage::GetPropShowHandWriting() const { return !CurrentDesignData().HideHandWriting; }

void TRuvoImage::SetPropShowHandWriting(bool value) {
  CurrentDesignData().HideHandWriting = !value;
  Graphic()->DeselectHiddenHandWriting();
  Invalidate();
  if (OnAllPageChange) OnAllPageChange(this);
}

bool TRuvoImage::GetPropShowRuler() const { return CurrentDesignData().Formats()->ShowRuler; }

void TRuvoImage::SetPropShowRuler(bool value) { CurrentDesignData().Formats()->ShowRuler = value; }

int TRuvoImage::GetZoomRate() const { return GetZoomer().ZoomRate(); }

void TRuvoImage::SetZoomRate(int rate) {
  GetZoomer().SetZoomRate(rate);
  RepaintZoomedView();
}

// --- Tools

TEraserTypeEnum TRuvoImage::GetEraserType() const {
  return CurrentDesignData().Formats()->GetEraserType();
}

void TRuvoImage::SetCommandType(int toolValue) {
  // The new tool starts afresh: a gesture of the old one in progress is cut short. What the
  // view shows changes with the tool (link points, the previews of creating and the
  // hand-writing pen's ink go, panning shows no previews): it is painted again.
  CancelGesture();
  Invalidate();
  if (OnCommandTypeChange) OnCommandTypeChange(this);
  if (Graphic()->PageList()->HasLaserStrokes()) clearLaserStrokes();
  if (CommandType() == cmd::HandWriting) CancelCreating();
  NotifyMouseProgram();

  TRuvoDesignData& design = CurrentDesignData();
  TRuvoFormats& formats = *design.Formats();
  int style = -1;
  switch (toolValue) {
    case tool::Select:
      CancelCreating();
      Graphic()->ClearSelection();
      Invalidate();
      design.InsertTemplate()->MetaClass = nullptr;
      design.InsertTemplate()->DesignClass = nullptr;
      return;
    case tool::Fill:
      Graphic()->ClearSelection();
      InsertByClass(&TNormalPenMeta::MetaClassInfo(), {});
      ChangeCommandType(cmd::Fill);
      return;
    case tool::Pan:
      Graphic()->ClearSelection();
      ChangeCommandType(cmd::Pan);
      return;
    case tool::Spotlight:
      CancelCreating();
      Graphic()->ClearSelection();
      design.InsertTemplate()->MetaClass = nullptr;
      design.InsertTemplate()->DesignClass = nullptr;
      Repaint();
      ChangeCommandType(cmd::Spotlight);
      SpotlightView()->SetPViewRect(
          {(ClientWidth() - 300) / 2.0f, (ClientHeight() - 300) / 2.0f, 300.0f, 300.0f});
      Invalidate();
      return;
    case tool::LinkPoints:
      ChangeCommandType(cmd::LinkPoints);
      Invalidate();
      return;
    case tool::Pen:
      if (design.CurrentPenData) style = design.CurrentPenData->GetStyle();
      break;
    case tool::Line:
      design.CurrentPenData = formats.ShapePenData();
      style = formats.LinkLineType;
      break;
    case tool::Shape:
      design.CurrentPenData = formats.ShapePenData();
      style = formats.ShapeStyle;
      break;
    case tool::Insert:
      style = formats.InsertObject;
      if (IsMediaInsertObject(style)) ResetZoom(false);
      break;
    case tool::Eraser: style = static_cast<int>(formats.GetEraserType()) & 0x7F; break;
    default: return;
  }
  const TMetaClass* cls = ToolMetaClass(toolValue, style);
  if (!cls) return;
  Graphic()->ClearSelection();
  TouchUtils::RegisterTouchWindow(Handle(), 2);
  Invalidate();
  if (cls->StartsCreationWhenChosen()) InsertByClass(cls, {});
}

void TRuvoImage::InsertByClass(const TMetaClass* cls, const std::string& designClassName) {
  TRuvoDesignData& design = CurrentDesignData();
  design.KeepCommand = true;
  CancelCreating();
  TRuvoMetaXmlData& insert = *design.InsertTemplate();
  insert.MetaClass = cls;
  insert.DesignClass = cls;
  // A named design class drives the mouse instead, when it is registered.
  if (!designClassName.empty())
    if (const TMetaClass* named = GetMetaClassList().FindClass(designClassName)) insert.DesignClass = named;
  insert.CursorHandle = nullptr;
  insert.ReadClassNames({});
  ShowLinkPoints = cls && cls->IsLineClass();
  ZORV_ASSERT(insert.MetaClass != nullptr, "Assertion failure");
  ChangeCommandType(cmd::Create);
}

std::uint8_t TRuvoImage::GetToolKind() const {
  return ToolKindOf(CommandType(), CurrentDesignData().InsertTemplate()->MetaClass);
}

// --- Document

bool TRuvoImage::CanUndo() const { return Graphic()->ReUndoChain()->CanUndo(); }

void TRuvoImage::Undo() {
  EndDragBeforeUndo();
  if (CanUndo()) Graphic()->ReUndoChain()->Undo();
}

void TRuvoImage::DeleteAll() {
  Graphic()->SelectAll();
  Graphic()->DeleteSelection();
  CancelCreating();
}

// --- View

void TRuvoImage::ScrollBy(float dx, float dy) {
  TRuvoPage& page = *Graphic()->CurrentPage();
  page.ViewOffsetX += dx;
  page.ViewOffsetY += dy;
  RepaintZoomedView();  // no change event, but what the view showed is gone
}

gp::PointF TRuvoImage::clientCentre() const { return {float(ClientWidth() / 2), float(ClientHeight() / 2)}; }

void TRuvoImage::SetZoomCentered(int rate) {
  const gp::PointF c = clientCentre();
  TZoomer& zoomer = GetZoomer();
  const float i0 = zoomer.InverseFactor();
  zoomer.SetZoomRate(rate);
  const float i1 = zoomer.InverseFactor();
  const float x = c.X - (c.X - GetOffsetX()) * i0 / i1;
  const float y = c.Y - (c.Y - GetOffsetY()) * i0 / i1;
  SetOffset(x, y);
  RepaintZoomedView();
}

bool TRuvoImage::CanResetZoom() const {
  return GetZoomer().ZoomRate() != 100 &&
         (Graphic()->FileMode == fmePlayMode || !Graphic()->CurrentConts()->HasFrameMeta());
}

void TRuvoImage::ResetZoom(bool animated) {
  if (!CanResetZoom()) return;
  if (!animated) {
    SetZoomCentered(100);
    return;
  }
  const int r0 = GetZoomer().ZoomRate();
  const int step = (100 - r0) / 8;  // truncated, as the frames end at exactly 100 below
  for (int i = 1; i <= 8; ++i) {
    SetZoomCentered(r0 + step * i);
    Repaint();
    platform::sleepMs(kResetZoomFrameMs);
  }
  GetZoomer().SetZoomRate(100);
  Invalidate();
}

void TRuvoImage::RotateByGesture(std::int64_t delta) {
  TSelectContList& selection = CurrentPen().selection;
  if (selection.Count() != 1 || dynamic_cast<TTableMeta*>(selection.GetCont(0)->Meta())) return;
  const double pi = std::numbers::pi;
  const auto angle = static_cast<float>(2 * pi - double(delta) * 4 * pi / 65535);
  const gp::PointF centre = selection.Frame()->GetRotatePoint();
  // The selection and the lines bound to it show anew where they were and where they are now.
  const std::optional<vcl::TRect> before = SelectionAndFollowersShownRect(*this, selection);
  changeUnrepainted([&] {
    Graphic()->RotateSelection(centre, true, angle);
    Graphic()->RebindLines(false);
    Graphic()->RotateSelection(centre, false, angle);
  });
  InvalidateBeforeAndAfter(before, SelectionAndFollowersShownRect(*this, selection));
  Update();
  CancelCreating();
}

void TRuvoImage::NotifyMouseProgram() {
  const win::HWND sibling = win::FindWindow(std::string(kMouseProgramClass));
  // The answer is not used: a sibling that does not answer in time is left alone.
  if (sibling) win::SendMessageTimeout(sibling, WM_MOUSE_CANVASNOTIFY, 0, win::LPARAM(Handle()), kMouseProgramTimeoutMs);
}

// --- Hooks

void TRuvoImage::DocumentChanged(platform::TObject* sender, std::uint16_t flags, int pageIndex) {
  DispatchChange(sender, flags, pageIndex);
}

void TRuvoImage::DispatchChange(platform::TObject*, std::uint16_t flags, int pageIndex) {
  if ((flags & (gcfPages | 32)) && OnAllPageChange) OnAllPageChange(this);
  if ((flags & gcfViewOffset) && OnGraphicChange) OnGraphicChange(this);
  if ((flags & gcfPageRemoved) && OnDeletePage) OnDeletePage(this, pageIndex);
  if ((flags & gcfPageAdded) && OnAddPage) OnAddPage(this);
  if ((flags & gcfContent) && OnGraphicChange) OnGraphicChange(this);
  if ((flags & gcfPageSwitched) && OnAfterSwitchPage) OnAfterSwitchPage(this);
  if (flags & gcfContent) Modified = true;
  if (flags & gcfSavedState) Modified = false;
  DeletedPageIndex = (flags & gcfPageRemoved) ? pageIndex - 1 : -1;
}

void TRuvoImage::MetaAction(platform::TObject*, TBaseMeta* meta, int kind) {
  if (!meta) return;
  if (kind == kMetaCreated) {
    SetCommandType(tool::Select);
  } else if (auto* image = dynamic_cast<TImageMeta*>(meta)) {
    // The name comes from the document: one the system cannot look up (too long, not
    // searchable) counts as missing rather than failing the double click.
    std::error_code lookup;
    const bool linkedDocument = !TRuvoSysfn::IsPictureFile(image->FileName) && !image->FileName.empty() &&
                                std::filesystem::exists(image->FileName, lookup);
    if (linkedDocument) {
      // Opened as a document only, never run (board_file_routines.h); a refusal is told in a
      // warning box and goes no further.
      try {
        const std::string refusal = TRuvoSysfn::RefusalText(image->OpenLinkedFile());
        if (!refusal.empty()) zorv::TZorvVclfn::WarningBox(refusal);
      } catch (const std::exception& e) {
        platform::debugOutput(std::string("board view: opening a linked file failed: ") + e.what());
      }
    } else if (OnContDblClick) {
      OnContDblClick(this);
    }
  } else if (dynamic_cast<TSubjectSymbolMeta*>(meta) && OnContDblClick) {
    OnContDblClick(this);
  }
  if (&meta->MetaClass() == &TTextMeta::MetaClassInfo()) {
    Graphic()->ClearSelection();
    if (TContainer* container = meta->Owner()) {
      CurrentPen().selection.AddCont(container);
      CurrentPen().selection.UpdateFrame(TFrameRotation::Reset);
      Graphic()->DoChange(gcfSelection);
    }
    if (OnTextEditor) OnTextEditor(meta);
  }
}

// --- Messages

win::LRESULT TRuvoImage::WndProc(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
  switch (msg) {
    case win::WM_LBUTTONDOWN: NotifyMouseProgram(); break;
    case win::WM_CHAR:
      // The view's characters go to table cells only, never to OnKeyPress.
      typeIntoCell(static_cast<char16_t>(wParam));
      return 0;
    case win::WM_IME_CHAR: return 0;
    case win::WM_GESTURENOTIFY: gestureNotify(); return 0;
    case win::WM_GESTURE: gesture(lParam); return 0;
    default: break;
  }
  return TRuvoCustomImage::WndProc(msg, wParam, lParam);
}

void TRuvoImage::gestureNotify() {
  // Rotation only; a system without gestures just says no.
  const win::GESTURECONFIG config{win::GID_ROTATE, 1 /* GC_ROTATE */, 0};
  TouchUtils::SetGestureConfig(Handle(), 0, 1, &config, sizeof(win::GESTURECONFIG));
}

void TRuvoImage::gesture(win::LPARAM lParam) {
  win::GESTUREINFO info;
  const bool read = TouchUtils::GetGestureInfo(lParam, &info) != 0;
  win::CloseGestureInfoHandle(lParam);
  if (!read) return;
  const auto argument = static_cast<std::int64_t>(info.ullArguments);
  switch (info.dwID) {
    case win::GID_ROTATE:
      // The argument is the angle since this turn began: its first message only gives the
      // angle the next turns from, whatever turn came before.
      if (LastGestureId == int(win::GID_ROTATE) && !(info.dwFlags & win::GF_BEGIN))
        RotateByGesture(argument - LastGestureArgument);
      LastGestureId = int(win::GID_ROTATE);
      LastGestureArgument = argument;
      break;
    case win::GID_TWOFINGERTAP:
    case win::GID_PRESSANDTAP: LastGestureId = int(info.dwID); break;
    default: break;
  }
}

}  // namespace boardctrl
