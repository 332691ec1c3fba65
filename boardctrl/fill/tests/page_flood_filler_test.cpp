#include "boardctrl/fill/page_flood_filler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/pen_ex.h"
#include "boardctrl/model/base_meta.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/pages.h"
#include "boardctrl/testing/board_harness.h"
#include "boardctrl/testing/test_metas.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/region.h"

namespace boardctrl {

// A box that notes how it was asked to draw, then fails.
class TFillProbeTestMeta : public testing::TTestPathMeta {
  BOARD_META(TFillProbeTestMeta, testing::TTestPathMeta)
 public:
  explicit TFillProbeTestMeta(TContainer* owner) : TTestPathMeta(owner) {}
  void Draw(platform::gdiplus::Graphics&, std::uint32_t flags) override {
    Seen.push_back({flags, (flags & kPaintSolidPens) != 0});
    throw std::runtime_error("probe");
  }
  struct Call {
    std::uint32_t flags;
    bool solidPens;
  };
  static inline std::vector<Call> Seen;
};
ZORV_PUBLISHED(TFillProbeTestMeta)
BOARD_META_CLASS(TFillProbeTestMeta, testing::TTestPathMetaClass)

namespace {

namespace gp = platform::gdiplus;
using gp::Region;

class PageFloodFill : public testing::BoardTest {
 protected:
  PageFloodFill() { GetMetaClassList().Register(TFillProbeTestMeta::MetaClassInfo()); }

  // An unfilled container of the class with a pen of the width, dash style and colour, taken
  // over by the page.
  TContainer& Add(const char* className, std::initializer_list<gp::PointF> points, float penWidth = 2,
                  gp::DashStyle dash = gp::DashStyleSolid, gp::ARGB colour = 0xFF000000) {
    TContainer& made = Create(className, points);
    if (zorv::TZorvPenEx* pen = made.Meta()->GetPenEx()) {
      pen->SetWidth(penWidth);
      pen->SetDashStyle(dash);
      pen->Brush()->SetSolidColor(colour);
    }
    if (zorv::TZorvBrushEx* fill = made.Meta()->GetBrushEx()) fill->SetBrushType(zorv::BrushTypeNone);
    made.UpdateBounds();
    page_.Conts()->AddList(Page());
    return made;
  }

  // The fill from the page point, moved to page coordinates as the document moves it.
  std::optional<gp::Path> FillAt(int x, int y) {
    TQueueLinearFloodFiller filler(page_);
    std::optional<gp::Path> outline = filler.FloodFill(x, y);
    if (outline) {
      gp::Matrix toPage;
      toPage.translate(static_cast<float>(filler.OriginX()), static_cast<float>(filler.OriginY()));
      outline->transform(toPage);
    }
    return outline;
  }

  // The page with a light blue fill meta of the outline under its objects, saved for people
  // to look at.
  void SaveWithFill(const gp::Path& outline, int width, int height, const std::string& name) {
    DesignData().Formats()->BrushEx()->SetSolidColor(0xFF9CC8F0);
    AddFill(outline);
    page_.Conts()->AddList(Page());
    page_.Conts()->Move(page_.Conts()->Count() - 1, 0);
    SavePicture(Render(*page_.Conts(), width, height), name);
  }

  TRuvoPage page_;
};

TEST_F(PageFloodFill, AClosedRectangleFillsItsInteriorUpToTheOutline) {
  // The rectangle is the whole content, so its outline lies on the content box's edges.
  for (float width : {1.0f, 2.0f, 5.0f}) {
    SCOPED_TRACE(width);
    page_.Conts()->Clear();
    Add("TRectangleMeta", {{20, 20}, {120, 80}}, width);
    const auto outline = FillAt(70, 50);
    ASSERT_TRUE(outline);
    const float inset = width / 2;
    const gp::RectF bounds = outline->bounds();
    EXPECT_NEAR(bounds.X, 20 + inset, 1.01);
    EXPECT_NEAR(bounds.Y, 20 + inset, 1.01);
    EXPECT_NEAR(bounds.X + bounds.Width, 120 - inset, 1.01);
    EXPECT_NEAR(bounds.Y + bounds.Height, 80 - inset, 1.01);
    const Region area(*outline);
    for (gp::PointF inside : {gp::PointF{70, 50}, gp::PointF{22 + inset, 22 + inset}, gp::PointF{118 - inset, 78 - inset}})
      EXPECT_TRUE(area.isVisible(inside)) << inside.X << "," << inside.Y;
    for (gp::PointF outside : {gp::PointF{18, 50}, gp::PointF{122, 50}, gp::PointF{70, 18}, gp::PointF{70, 82}})
      EXPECT_FALSE(area.isVisible(outside)) << outside.X << "," << outside.Y;
    if (width == 2) SaveWithFill(*outline, 140, 100, "flood_fill_rectangle");
  }
}

TEST_F(PageFloodFill, ADashedEllipseFillsAsIfSolid) {
  Add("TEllipseMeta", {{20, 20}, {140, 100}}, 2, gp::DashStyleDash);
  // Drawn as for the mask but with its dashes, the ellipse has gaps a fill runs out through.
  const auto plain = [&] {
    const gp::Bitmap shown = Render(*page_.Conts(), 160, 120, kPaintDraw | kPaintNoQuality);
    TFloodFillMask mask(160, 120);
    for (int y = 0; y < mask.Height; ++y)
      for (int x = 0; x < mask.Width; ++x) mask.At(x, y) = Ink(shown, x, y);
    return mask;
  };
  TFloodFillMask before = plain();
  ASSERT_FALSE(LinearFloodFill(before, 80, 60)) << "the dashes have gaps";

  const auto outline = FillAt(80, 60);
  ASSERT_TRUE(outline);
  TFloodFillMask after = plain();
  EXPECT_FALSE(LinearFloodFill(after, 80, 60)) << "drawn after the fill, the dashes have their gaps again";
  const gp::RectF bounds = outline->bounds();
  EXPECT_NEAR(bounds.X, 21, 1.5);
  EXPECT_NEAR(bounds.Y, 21, 1.5);
  EXPECT_NEAR(bounds.X + bounds.Width, 139, 1.5);
  EXPECT_NEAR(bounds.Y + bounds.Height, 99, 1.5);
  // Right up to the outline on all four sides, nowhere beyond it.
  const Region area(*outline);
  for (gp::PointF inside : {gp::PointF{80, 23}, gp::PointF{80, 97}, gp::PointF{23, 60}, gp::PointF{137, 60}})
    EXPECT_TRUE(area.isVisible(inside)) << inside.X << "," << inside.Y;
  for (gp::PointF outside : {gp::PointF{80, 18}, gp::PointF{80, 102}, gp::PointF{18, 60}, gp::PointF{142, 60},
                             gp::PointF{28, 28}})
    EXPECT_FALSE(area.isVisible(outside)) << outside.X << "," << outside.Y;
  SaveWithFill(*outline, 160, 120, "flood_fill_dashed_ellipse");
}

TEST_F(PageFloodFill, WhiteAndTranslucentInkHoldAFill) {
  for (gp::ARGB colour : {0xFFFFFFFFu, 0x30FF0000u}) {
    SCOPED_TRACE(std::to_string(colour));
    page_.Conts()->Clear();
    Add("TRectangleMeta", {{20, 20}, {120, 80}}, 2, gp::DashStyleSolid, colour);
    const auto outline = FillAt(70, 50);
    ASSERT_TRUE(outline);
    EXPECT_FALSE(Region(*outline).isVisible({18, 50}));
  }
}

TEST_F(PageFloodFill, OpenShapesPointsOutsideAndPointsOnInkFillNothing) {
  // A cup open to the left, and one open at the top, side by side.
  Add("TTestLineMeta", {{60, 20}, {20, 20}, {20, 60}, {60, 60}});
  Add("TTestLineMeta", {{80, 10}, {80, 60}, {120, 60}, {120, 10}});
  struct Row {
    const char* name;
    int x, y;
  } rows[] = {
      {"inside the cup open to the left", 40, 40},
      {"left of the content", 5, 40},
      {"below the content", 40, 200},
      {"on the outline", 20, 40},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(FillAt(row.x, row.y));
  }
  // The cup open at the top fills from the content box's second row down.
  TQueueLinearFloodFiller filler(page_);
  const auto cup = filler.FloodFill(100, 40);
  ASSERT_TRUE(cup);
  EXPECT_NEAR(cup->bounds().Y, 1, 0.01);
}

TEST_F(PageFloodFill, EmptyOrOversizedContentGivesNoMaskAndNoFill) {
  EXPECT_FALSE(FillAt(10, 10)) << "an empty page";
  Add("TRectangleMeta", {{0, 0}, {kMaxFloodFillSide + 10.0f, 40}});
  TQueueLinearFloodFiller wide(page_);
  EXPECT_EQ(wide.Width(), 0);
  EXPECT_EQ(wide.Height(), 0);
  EXPECT_FALSE(wide.FloodFill(100, 20));
}

TEST_F(PageFloodFill, DashedPensAreSolidOnlyWhileThePageIsDrawnEvenWhenAContainerFails) {
  Add("TRectangleMeta", {{20, 20}, {120, 80}});
  Add("TFillProbeTestMeta", {{140, 20}, {160, 40}});
  TFillProbeTestMeta::Seen.clear();
  EXPECT_TRUE(FillAt(70, 50)) << "the failing container is skipped";
  ASSERT_EQ(TFillProbeTestMeta::Seen.size(), 2u) << "one drawing on each ground";
  for (const auto& call : TFillProbeTestMeta::Seen) {
    EXPECT_TRUE(call.solidPens);
    EXPECT_EQ(call.flags, kPaintDraw | kPaintNoQuality | kPaintSolidPens) << "anti-aliasing off";
  }
  gp::Bitmap after(160, 120);
  gp::Graphics graphics(after);
  page_.Draw(graphics, kPaintDraw, 0);
  ASSERT_EQ(TFillProbeTestMeta::Seen.size(), 3u);
  EXPECT_FALSE(TFillProbeTestMeta::Seen.back().solidPens) << "a paint after the fill has its dashes";
}

}  // namespace
}  // namespace boardctrl
