#include "boardctrl/testing/board_harness.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/gdip_fn.h"
#include "boardctrl/metas/board_classes.h"
#include "boardctrl/model/art_pen_metas.h"
#include "boardctrl/model/basic_metas.h"
#include "boardctrl/model/compasses_metas.h"
#include "boardctrl/model/creation_preview.h"
#include "boardctrl/model/curve_metas.h"
#include "boardctrl/model/document_paths.h"
#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/fill_meta.h"
#include "boardctrl/model/frame_metas.h"
#include "boardctrl/ui/media_frames.h"
#include "boardctrl/model/line_ends.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/testing/test_metas.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/pen.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/xml.h"

namespace boardctrl::testing {

namespace gp = platform::gdiplus;

// --- MouseDriver

TMouseRecord MouseDriver::Record(gp::PointF at) {
  TMouseRecord record;
  record.Button = button_;
  record.Shift = shift_;
  record.X = static_cast<std::int32_t>(std::lround(at.X));
  record.Y = static_cast<std::int32_t>(std::lround(at.Y));
  record.PenId = penId_;
  record.Pens = &board_.penStates_;
  last_[penId_] = record;
  return record;
}

TMouseRecord MouseDriver::LastMouse(int penId) const {
  const auto found = last_.find(penId);
  if (found != last_.end()) return found->second;
  TMouseRecord none;
  none.Pens = &board_.penStates_;
  return none;
}

void MouseDriver::Press(gp::PointF at) {
  TRuvoDesignData& data = board_.DesignData(penId_);
  const TMetaClass* design = data.InsertTemplate()->DesignClass;
  ZORV_ASSERT(design != nullptr, "no tool chosen (SetCommandType)");
  design->CreatingMouseDown(Record(at), *data.CreationPoints());
}

void MouseDriver::Move(gp::PointF to) {
  TRuvoDesignData& data = board_.DesignData(penId_);
  const TMetaClass* design = data.InsertTemplate()->DesignClass;
  ZORV_ASSERT(design != nullptr, "no tool chosen (SetCommandType)");
  design->CreatingMouseMove(Record(to), *data.CreationPoints());
}

TCreationResult MouseDriver::Release(gp::PointF at) {
  TRuvoDesignData& data = board_.DesignData(penId_);
  TRuvoMetaXmlData& insert = *data.InsertTemplate();
  ZORV_ASSERT(insert.DesignClass != nullptr, "no tool chosen (SetCommandType)");
  TCreationResult result;
  bool finished = false;
  insert.DesignClass->CreatingMouseUp(Record(at), *data.CreationPoints(), result.Cancelled, finished);
  if (result.Cancelled) {
    data.CreationPoints()->Clear();
    return result;
  }
  // The canvas empties an art pen's newest-segment region when its stroke ends.
  if (gp::Region* segment = GetLastAddRegion(board_.penStates_, penId_)) segment->makeEmpty();
  if (!finished || !insert.CreatesMeta()) return result;
  if (insert.MetaClass->CreationEnd() == TCreationEnd::EraseAlongSegment) {
    board_.EraseObjectsAlong(data);
    return result;
  }
  result.Container = &board_.AddCreated(*insert.MetaClass, data);
  return result;
}

TCreationResult MouseDriver::Finish() {
  TRuvoDesignData& data = board_.DesignData(penId_);
  TRuvoMetaXmlData& insert = *data.InsertTemplate();
  ZORV_ASSERT(insert.DesignClass != nullptr, "no tool chosen (SetCommandType)");
  TCreationResult result;
  bool finished = false;
  insert.DesignClass->CreatingFinish(*data.CreationPoints(), finished);
  if (!finished || !insert.CreatesMeta()) return result;
  result.Container = &board_.AddCreated(*insert.MetaClass, data);
  return result;
}

TCreationResult MouseDriver::Click(gp::PointF at) {
  Press(at);
  return Release(at);
}

TCreationResult MouseDriver::Drag(gp::PointF from, gp::PointF to, int steps) {
  Press(from);
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    Move({from.X + (to.X - from.X) * t, from.Y + (to.Y - from.Y) * t});
  }
  return Release(to);
}

// --- BoardTest

BoardTest::BoardTest() {
  RegisterBoardClasses();
  RegisterMediaFrames();
  RegisterTestMetas();
  pages_.push_back(std::make_unique<TContainerList>());
  pages_.push_back(std::make_unique<TContainerList>());
  for (const auto& page : pages_) page->SetHost(this);
  selections_ = std::make_unique<TSelectContListList>();
  TRuvoDesignDataList& list = penStates_.Designs();
  list.OnFindCont = [this](platform::TObject*, const std::string& guid) { return Page().FindByGUID(guid); };
  list.OnFindLinkPoint = [this](platform::TObject*, const std::string& guid) {
    return Page().FindLinkPointByGUID(guid);
  };
  list.OnGetCanvas = [this](platform::TObject*) -> vcl::TWinControl* { return &Canvas(); };
  list.OnShiftHeld = [] { return vcl::IsKeyDown(vcl::VK_SHIFT); };
}

BoardTest::~BoardTest() {
  selections_.reset();
  deleted_.clear();
  pages_.clear();
}

void BoardTest::SetCurrentPage(int index) {
  // As the canvas switches pages: the frames of the page left are hidden, those of the page
  // shown are shown (made anew where the canvas took them).
  const auto frameMetas = [](TContainerList& page, const auto& each) {
    for (int i = 0; i < page.Count(); ++i)
      if (auto* meta = dynamic_cast<TBaseFrameMeta*>(page.GetCont(i)->Meta())) each(*meta);
  };
  if (index != current_)
    frameMetas(Page(), [](TBaseFrameMeta& meta) {
      if (meta.Frame()) meta.Frame()->SetShown(false);
    });
  current_ = index;
  for (int i = 0; i < selections_->Count(); ++i) selections_->GetItem(i)->Clear();
  frameMetas(Page(), [](TBaseFrameMeta& meta) {
    if (!meta.Frame())
      meta.ShowFrame();
    else
      meta.Frame()->SetShown(true);
  });
}

TRuvoDesignData& BoardTest::DesignData(int penId) { return penStates_.DesignData(penId); }

vcl::TForm& BoardTest::Canvas() {
  if (!canvas_) {
    canvas_ = std::make_unique<vcl::TForm>();
    canvas_->SetBounds(0, 0, 640, 480);
  }
  return *canvas_;
}

void BoardTest::SetCommandType(std::string_view className, TToolKind kind, int penId) {
  const TMetaClass* metaClass = GetMetaClassList().FindClass(className);
  ZORV_ASSERT(metaClass != nullptr, "SetCommandType: class not registered");
  SetCommandClass(*metaClass, kind, penId);
}

void BoardTest::SetCommandClass(const TMetaClass& metaClass, TToolKind kind, int penId) {
  TRuvoDesignData& data = DesignData(penId);
  data.InsertTemplate()->MetaClass = &metaClass;
  data.InsertTemplate()->DesignClass = &metaClass;
  if (kind == TToolKind::Line || kind == TToolKind::Shape) data.CurrentPenData = data.Formats()->ShapePenData();
}

TContainer& BoardTest::Create(std::string_view className, std::initializer_list<gp::PointF> points, int penId) {
  TRuvoDesignData& data = DesignData(penId);
  const TMetaClass* metaClass = GetMetaClassList().FindClass(className);
  ZORV_ASSERT(metaClass != nullptr, "Create: class not registered");
  data.CreationPoints()->Clear();
  for (gp::PointF p : points) data.CreationPoints()->AddPoint(p);
  return AddCreated(*metaClass, data);
}

TContainer& BoardTest::AddCreated(const TMetaClass& metaClass, TRuvoDesignData& data) {
  auto container = std::make_unique<TContainer>();
  container->SetBoard(this);
  container->SetMetaClass(metaClass);
  container->Meta()->AssignDesignData(data);
  container->EnsureBounds();
  data.CreationPoints()->Clear();
  TContainer& result = *container;
  Page().Add(std::move(container));
  ApplyEraser(result);
  if (auto* line = dynamic_cast<TBaseLineMeta*>(result.Meta())) {
    TShapePointList& points = *line->PaintPoints();
    if (points.Count() > 0) {
      const bool onFirst = Page().FindLinkPointAt(points.FirstPoint()) != nullptr;
      const bool onLast = Page().FindLinkPointAt(points.LastPoint()) != nullptr;
      if (onFirst || onLast) {
        AttachLineEnds(*line, false);
        line->DragMode = 3;
        line->DragIndex = onFirst ? 0 : points.Count() - 1;
        result.UpdateBounds();
      }
    }
  }
  return result;
}

void BoardTest::AttachLineEnds(TBaseLineMeta& line, bool grabbedOnly) { BindLineEnds(Page(), line, grabbedOnly); }

void BoardTest::UpdateLinkedLines(bool skipSelected) { RebindLines(Page(), skipSelected); }

void BoardTest::DrawCreationPreview(gp::Graphics& graphics, int penId) {
  boardctrl::DrawCreationPreview(graphics, DesignData(penId), mouse_.LastMouse(penId));
}

TContainer& BoardTest::AddFill(const gp::Path& outline, int penId) {
  TRuvoDesignData& data = DesignData(penId);
  const gp::PathData path = outline.data();
  data.CreationPoints()->Clear();
  for (std::size_t i = 0; i < path.points.size(); ++i) {
    const int index = data.CreationPoints()->AddPoint(path.points[i]);
    data.CreationPoints()->GetItems(index)->SetTime(path.types[i]);
  }
  return AddCreated(TRuvoFillMeta::MetaClassInfo(), data);
}

void BoardTest::ApplyEraser(TContainer& eraser) {
  TBaseMeta* meta = eraser.Meta();
  if (!meta) return;
  std::uint8_t mode = 0;
  float width = 0;
  gp::RectF bounds{0, 0, 0, 0};
  if (auto* pen = dynamic_cast<TBasePenEraserMeta*>(meta)) {
    mode = emPen;
    width = pen->PenEx()->GetWidth();
    bounds = pen->WidenedBounds();
  } else if (dynamic_cast<TRectangleEraserMeta*>(meta)) {
    mode = emRectangle;
    bounds = meta->PaintPoints()->GetBounds(-1);
  } else if (dynamic_cast<TPolygonEraserMeta*>(meta)) {
    mode = emPolygon;
    bounds = meta->PaintPoints()->GetBounds(-1);
  } else {
    return;
  }
  eraser.Prop()->CanSelect = false;
  Erase erase{&eraser, {}};
  for (int i = 0; i < Page().Count(); ++i) {
    TContainer& other = *Page().GetCont(i);
    if (&other == &eraser || !other.Meta()) continue;
    const gp::RectF box = other.BoundsQuad().GetBounds().GetRectF();
    if (box.X > bounds.X + bounds.Width || bounds.X > box.X + box.Width || box.Y > bounds.Y + bounds.Height ||
        bounds.Y > box.Y + box.Height)
      continue;
    other.Meta()->CancelTempErase();
    other.Meta()->AddEraseStroke(*meta->PaintPoints(), mode, width);
    erase.touched.push_back(&other);
  }
  erases_.push_back(std::move(erase));
}

void BoardTest::UndoErase() {
  ZORV_ASSERT(!erases_.empty(), "UndoErase: nothing erased");
  Erase last = std::move(erases_.back());
  erases_.pop_back();
  for (TContainer* touched : last.touched) touched->Meta()->PopEraseStroke();
  Page().Extract(last.eraser);
  delete last.eraser;
}

void BoardTest::EraseObjectsAlong(TRuvoDesignData& data) {
  TShapePointList& points = *data.CreationPoints();
  if (points.Count() == 0) return;
  const gp::PointF first = points.FirstPoint(), last = points.LastPoint();
  points.Clear();
  const float length = std::max(std::fabs(last.X - first.X), std::fabs(last.Y - first.Y));
  const int steps = std::max(1, static_cast<int>(std::ceil(length)));
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    const gp::PointF at{first.X + (last.X - first.X) * t, first.Y + (last.Y - first.Y) * t};
    for (int j = Page().Count() - 1; j >= 0; --j) {
      TContainer& container = *Page().GetCont(j);
      if (container.Prop()->CanSelect && container.HitTest(at, false)) Delete(container);
    }
  }
}

bool BoardTest::DragAdjustPoint(TContainer& container, gp::PointF from, gp::PointF to) {
  TBaseMeta* meta = container.Meta();
  if (!meta) return false;
  // Handles live in the meta's unrotated frame.
  gp::Matrix back;
  if (container.Prop()->Degree()->NonZero()) {
    back.rotateAt(container.GetDegree(), meta->PaintPoints()->GetBoundsRect().GetCenter());
    back.invert();
  }
  const gp::PointF a = back.transform(from), b = back.transform(to);
  if (!meta->HitAdjustPoint(a.X, a.Y)) return false;
  meta->AdjustingMouseDown(mbLeft, 0, a.X, a.Y);
  meta->AdjustingMouseMove(0, (a.X + b.X) / 2, (a.Y + b.Y) / 2);
  meta->AdjustingMouseMove(0, b.X, b.Y);
  meta->AdjustingMouseUp(mbLeft, 0, b.X, b.Y);
  container.UpdateBounds();
  return true;
}

void BoardTest::Offset(const std::vector<TContainer*>& containers, float dx, float dy, bool liveDrag) {
  for (TContainer* container : containers) {
    if (container->Prop()->Locked) continue;
    if (liveDrag && containers.size() > 1 && container->IsConstruction()) continue;
    container->Offset(dx, dy);
  }
}

void BoardTest::Delete(TContainer& container) {
  container.SetOwnedHidden(true);
  const int index = Page().IndexOf(&container);
  ZORV_ASSERT(index >= 0, "Delete: the container is not on the current page");
  Page().Extract(&container);
  deleted_.push_back({std::unique_ptr<TContainer>(&container), index});
}

void BoardTest::UndoDelete() {
  ZORV_ASSERT(!deleted_.empty(), "UndoDelete: nothing deleted");
  Deleted last = std::move(deleted_.back());
  deleted_.pop_back();
  TContainer* container = last.container.release();
  Page().Insert(std::min(last.index, Page().Count()), container);
  container->SetOwnedHidden(false);
}

gp::Bitmap BoardTest::Render(const TContainerList& page, int width, int height, std::uint32_t flags) {
  gp::Bitmap bitmap(width, height);
  gp::Graphics graphics(bitmap);
  graphics.clear(0xFFFFFFFF);
  for (int i = 0; i < page.Count(); ++i) page.GetCont(i)->Draw(graphics, false, flags);
  return bitmap;
}

gp::Bitmap BoardTest::Render(TContainer& container, int width, int height, std::uint32_t flags) {
  gp::Bitmap bitmap(width, height);
  gp::Graphics graphics(bitmap);
  graphics.clear(0xFFFFFFFF);
  container.Draw(graphics, false, flags);
  return bitmap;
}

void BoardTest::ExpectPoints(const zorv::TZorvPointFList& list, std::initializer_list<gp::PointF> expected,
                             float tolerance) {
  ASSERT_EQ(list.Count(), static_cast<int>(expected.size()));
  int i = 0;
  for (gp::PointF p : expected) {
    SCOPED_TRACE("point " + std::to_string(i));
    EXPECT_NEAR(list.GetPointAt(i).X, p.X, tolerance);
    EXPECT_NEAR(list.GetPointAt(i).Y, p.Y, tolerance);
    ++i;
  }
}

bool BoardTest::Ink(const gp::Bitmap& bitmap, int x, int y) { return bitmap.pixel(x, y) != 0xFFFFFFFF; }

std::filesystem::path BoardTest::SavePicture(const gp::Bitmap& bitmap, const std::string& name) {
  const std::filesystem::path dir = CT_BOARD_PICTURES_DIR;
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / (name + ".png");
  bitmap.save(file, gp::ImageFormat::Png);
  return file;
}

std::string BoardTest::SavePageXml(TContainerList& page) {
  // As the document writes: its file named by its board's design data.
  TBoardHost* board = page.Host();
  const TDocumentFileScope document(board ? board->Pens().Designs().Current().DocFileName : std::string());
  return page.SaveToString(zorv::TBaseFlavour::Annotation);
}

void BoardTest::LoadPageXml(TContainerList& page, std::string_view xml) {
  for (int i = 0; i < selections_->Count(); ++i) selections_->GetItem(i)->Clear();
  // Read for this board: a list no page holds is given it.
  if (!page.Host()) page.SetHost(this);
  const TDocumentFileScope document(DesignData().DocFileName);
  page.LoadFromString(xml);
}

}  // namespace boardctrl::testing
