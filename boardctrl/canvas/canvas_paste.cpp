// The canvas's paste: the board's own clipboard format as objects with new identities, text
// through the host's renderer as a text object, pictures as picture objects; consecutive
// pastes cascade by one grid cell.
#include <memory>
#include <sstream>

#include "base/gdip_fn.h"
#include "base/image_ex.h"
#include "base/sys_fn.h"
#include "boardctrl/canvas/paste_objects.h"
#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/document/cont_reundo.h"
#include "boardctrl/model/board_clipboard.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/image_meta.h"
#include "boardctrl/model/load_limits.h"
#include "boardctrl/model/page_prop.h"
#include "boardctrl/model/text_metas.h"
#include "platform/assert.h"
#include "platform/vcl/screen_object.h"
#include "platform/win/clipboard.h"

namespace boardctrl {

namespace gp = platform::gdiplus;
namespace win = platform::win;

namespace {

// The design state's creation points and template class as they were, put back at the end of
// a scope: a paste must not disturb what a pen is in the middle of.
class TDesignRestore {
 public:
  explicit TDesignRestore(TRuvoDesignData& design, bool restoreClass)
      : design_(design), points_(design.CreationPoints()->Clone()), metaClass_(design.InsertTemplate()->MetaClass),
        restoreClass_(restoreClass) {}
  ~TDesignRestore() {
    design_.CreationPoints()->Assign(points_.get());
    if (restoreClass_) design_.InsertTemplate()->MetaClass = metaClass_;
  }
  TDesignRestore(const TDesignRestore&) = delete;
  TDesignRestore& operator=(const TDesignRestore&) = delete;

 private:
  TRuvoDesignData& design_;
  std::unique_ptr<platform::TPersistent> points_;
  const TMetaClass* metaClass_;
  bool restoreClass_;
};

}  // namespace

gp::PointF TRuvoCustomImage::GetPastePoint() const {
  const TRuvoPageProp& prop = *graphic_->CurrentPage()->Prop();
  return CascadePastePoint(GetViewCenter(), PasteCount, prop.GridWidth, prop.GridHeight);
}

void TRuvoCustomImage::Paste() {
  vcl::Screen().SetCursor(vcl::crHourGlass);
  struct ResetCursor {
    ~ResetCursor() { vcl::Screen().SetCursor(vcl::crDefault); }
  } reset;
  if (!hasPages()) return;
  if (TRuvoMetaClipboard::HasData())
    PasteObjects();
  else if (win::IsClipboardFormatAvailable(win::CF_UNICODETEXT) || win::IsClipboardFormatAvailable(win::CF_TEXT))
    PasteText();
  else if (win::IsClipboardFormatAvailable(win::CF_BITMAP) || win::IsClipboardFormatAvailable(win::CF_METAFILEPICT) ||
           win::IsClipboardFormatAvailable(win::CF_ENHMETAFILE))
    PastePicture();
  // Counted also when the clipboard offered nothing: the cascade goes on from the paste asked.
  ++PasteCount;
}

void TRuvoCustomImage::PasteObjects() {
  std::stringstream stream;
  TRuvoMetaClipboard::GetData(stream);
  // Outside input: read whole into a list of its own first, so bad bytes paste nothing, and
  // under the same object limits as a document, counting the objects the document holds
  // already: a paste never makes a document that would not open again.
  const std::size_t held = graphic_->ContainerCount();
  if (held >= TLoadLimits::kMaxContainers) throw ELoadLimitError("the document holds too many objects");
  // Read for this board: what the objects make as they are read (a media frame) is made here.
  TContainerList pasted;
  pasted.SetHost(this);
  {
    TLoadLimits limits(TLoadLimits::kMaxPages, TLoadLimits::kMaxContainers - held);
    pasted.LoadFromStream(stream);
  }
  if (pasted.Count() == 0) return;
  for (int i = 0; i < pasted.Count(); ++i) pasted.GetCont(i)->EnsureBounds();
  const std::optional<gp::PointF> offset = PasteOffset(GetPastePoint(), pasted.GetUnionBounds());
  if (!offset) return;
  RenewGUIDs(pasted);

  std::unique_ptr<TContReUndoAdd> record;
  if (!graphic_->NoUndo) {
    record = std::make_unique<TContReUndoAdd>(graphic_->ReUndoChain());
    record->StoreSelsBefore();
  }
  TContainerList& page = *graphic_->CurrentConts();
  std::vector<TContainer*> added;
  while (pasted.Count() > 0) {
    TContainer* container = pasted.GetCont(0);
    pasted.Extract(container);
    page.Add(std::unique_ptr<TContainer>(container));
    container->Offset(offset->X, offset->Y);
    added.push_back(container);
  }
  for (TContainer* container : added) {
    container->EnsureBounds();
    container->UpdateBounds();
  }
  if (record) {
    for (TContainer* container : added) NameCont(*record->Conts(), container);
    TContReUndoAdd* kept = graphic_->ReUndoChain()->Add(std::move(record));
    kept->StoreSelsAfter();
  }
  graphic_->DoChange(gcfContent);
}

void TRuvoCustomImage::PasteText() {
  const std::string text = win::GetClipboardText();
  std::stringstream rendered;
  float width = 0, height = 0;
  if (OnBeforePasteText) OnBeforePasteText(this, text, rendered, width, height);
  TRuvoDesignData& design = CurrentDesignData();
  TRuvoMetaXmlData& insert = *design.InsertTemplate();
  const TDesignRestore restore(design, true);
  struct EmptyStream {
    TRuvoMetaXmlData& insert;
    ~EmptyStream() {
      insert.Stream.str({});
      insert.Stream.clear();
    }
  } emptyStream{insert};
  insert.Stream.str(rendered.str());
  insert.Stream.clear();
  insert.MetaClass = &TTextMeta::MetaClassInfo();
  insert.CursorHandle = nullptr;
  const gp::PointF c = GetPastePoint();
  const gp::PointF p0{c.X - width / 2, c.Y - height / 2};
  TShapePointList& points = *design.CreationPoints();
  points.Clear();
  points.AddPoint(p0);
  points.AddPoint({p0.X + width, p0.Y});
  points.AddPoint({p0.X + width, p0.Y + height});
  points.AddPoint({p0.X, p0.Y + height});
  graphic_->AddMeta(design);
}

void TRuvoCustomImage::PastePicture() {
  TRuvoDesignData& design = CurrentDesignData();
  TRuvoMetaXmlData& insert = *design.InsertTemplate();
  // The tool in use keeps its class: a pen's next stroke must be ink, not another copy of the
  // pasted picture.
  const TDesignRestore restore(design, true);
  insert.MetaClass = &TImageMeta::MetaClassInfo();
  // Read apart: a clipboard that gives no picture must not paste the template's last one.
  zorv::TZorvImageEx picture;
  picture.LoadFromClipboard();
  if (picture.IsEmpty()) return;
  insert.Picture()->AssignImageEx(&picture);
  InsertPicture(*insert.Picture(), 1, false, false, true);
}

void TRuvoCustomImage::InsertPicture(zorv::TZorvImageEx& picture, int kind, bool keepSize, bool fillScreen,
                                     bool cascade, std::optional<vcl::TPoint> screenPoint) {
  ZORV_ASSERT(graphic_ != nullptr, "InsertPicture: no document");
  if (!hasPages()) return;
  if (kind == 2) {
    graphic_->CurrentPage()->Prop()->Picture()->AssignImageEx(&picture);
    graphic_->DoChange(gcfContent);
    return;
  }
  if (kind != 1) return;
  TRuvoDesignData& design = CurrentDesignData();
  TRuvoMetaXmlData& insert = *design.InsertTemplate();
  insert.MetaClass = &TImageMeta::MetaClassInfo();
  if (&picture != insert.Picture()) insert.Picture()->AssignImageEx(&picture);
  const TDesignRestore restore(design, false);

  gp::PointF c = screenPoint ? ClientToPage(screenPoint->X, screenPoint->Y) : GetViewCenter();
  float w = picture.GetScreenWidth(), h = picture.GetScreenHeight();
  const zorv::TZorvSize screen = zorv::TZorvSysfn::GetScreenSize();
  const float sw = float(screen.cx), sh = float(screen.cy);
  if (fillScreen) {
    w = sw;
    h = sh;
    insert.Picture()->Resize(screen.cx, screen.cy, true, true, 0);
  } else if (!keepSize && (w > sw || h > sh)) {
    const gp::RectF fitted = zorv::TZorvGDIPfn::CenterFitRectF({0, 0, w, h}, {c.X - sw / 2, c.Y - sh / 2, sw, sh});
    w = fitted.Width;
    h = fitted.Height;
  }
  if (cascade) {
    const TRuvoPageProp& prop = *graphic_->CurrentPage()->Prop();
    c = CascadePastePoint(c, PasteCount, prop.GridWidth, prop.GridHeight);
  }
  const gp::PointF p0{c.X - w / 2, c.Y - h / 2}, p1{p0.X + w, p0.Y + h};
  TShapePointList& points = *design.CreationPoints();
  points.Clear();
  points.AddPoint(p0);
  points.AddPoint(p1);
  graphic_->AddMeta(design);
}

}  // namespace boardctrl
