// The canvas's painting, by its pixels and by counting how often the page's metas are drawn.
#include <gtest/gtest.h>

#include <filesystem>

#include "boardctrl/foundation/multi_pen_list.h"
#include "boardctrl/model/beeline_meta.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/frame_metas.h"
#include "boardctrl/ui/media_frames.h"
#include "boardctrl/model/page_prop.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/rect_metas.h"
#include "boardctrl/model/zoomer.h"
#include "boardctrl/testing/canvas_fixture.h"

namespace boardctrl::testing {
namespace {

namespace gp = platform::gdiplus;

class BoardCanvasPaint : public CanvasTest {
 protected:
  static std::uint32_t Rgb(const gp::Bitmap& b, int x, int y) { return b.pixel(x, y) & 0xFFFFFF; }
  // Pixels of the rectangle that differ from the colour.
  static int Differing(const gp::Bitmap& b, int x0, int y0, int x1, int y1, std::uint32_t rgb) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Rgb(b, x, y) != rgb;
    return n;
  }
  static void Save(const gp::Bitmap& b, const std::string& name) {
    std::filesystem::create_directories(CT_PICTURES_DIR);
    b.save(std::filesystem::path(CT_PICTURES_DIR) / (name + ".png"), gp::ImageFormat::Png);
  }
  TRuvoPageProp& Prop() { return *Document().CurrentPage()->Prop(); }
};

TEST_F(BoardCanvasPaint, NothingIsPaintedWhileBusyOrWithoutPages) {
  Canvas().ShowPageNumber = false;
  Prop().PageColor = 0xFFFF0000;
  Canvas().IsBuzy = true;
  EXPECT_EQ(Paint().pixel(10, 10), 0u);  // never painted
  Canvas().IsBuzy = false;
  EXPECT_EQ(Rgb(Paint(), 10, 10), 0xFF0000u);
  // A paint that does nothing leaves the last one's pixels.
  Canvas().IsBuzy = true;
  Prop().PageColor = 0xFF0000FF;
  EXPECT_EQ(Rgb(Paint(), 10, 10), 0xFF0000u);
  Canvas().IsBuzy = false;
  Document().PageList()->Clear();
  EXPECT_EQ(Rgb(Paint(), 10, 10), 0xFF0000u);
  Document().Clear();  // one page again
}

TEST_F(BoardCanvasPaint, TheBackBufferHasTheClientSizeAndANestedPaintDoesNothing) {
  TCountingMeta& box = AddCountingBox({10, 10, 50, 50});
  Paint();
  ASSERT_NE(Canvas().BackBuffer(), nullptr);
  EXPECT_EQ(Canvas().BackBuffer()->width(), kWidth);
  Canvas().SetBounds(0, 0, 200, 120);
  Paint();
  EXPECT_EQ(Canvas().BackBuffer()->width(), 200);
  EXPECT_EQ(Canvas().BackBuffer()->height(), 120);
  // The canvas painted again from inside its own paint: nothing more is drawn.
  box.Draws = 0;
  box.OnDraw = [this] {
    Canvas().Invalidate();
    Canvas().Repaint();
  };
  Paint();
  EXPECT_EQ(box.Draws, 1);
}

TEST_F(BoardCanvasPaint, ThePageNumberIsCentredInTheBottomLineInTheInvertedPageColour) {
  for (int i = 0; i < 4; ++i) Document().AddPage();
  Document().SetPageIndex(1);
  Prop().PageColor = 0xFF336699;
  EXPECT_EQ(Canvas().PageNumberText(), " 2 / 5");
  const gp::Bitmap shot = Paint();
  Save(shot, "page_number");
  const std::uint32_t page = 0x336699, ink = 0xCC9966;
  // Above the bottom 64 pixels nothing but the page; in them the text, centred.
  EXPECT_EQ(Differing(shot, 0, 0, kWidth, kHeight - 64, page), 0);
  EXPECT_GT(Differing(shot, kWidth / 2 - 40, kHeight - 64, kWidth / 2 + 40, kHeight, page), 20);
  EXPECT_EQ(Differing(shot, 0, kHeight - 64, kWidth / 2 - 60, kHeight, page), 0);
  EXPECT_EQ(Differing(shot, kWidth / 2 + 60, kHeight - 64, kWidth, kHeight, page), 0);
  int inked = 0;
  for (int y = kHeight - 64; y < kHeight; ++y)
    for (int x = kWidth / 2 - 40; x < kWidth / 2 + 40; ++x) inked += Rgb(shot, x, y) == ink;
  EXPECT_GT(inked, 5);
  // A prefix is text as written, a "%" in it too.
  Canvas().PageNumberPrefix = "50%";
  EXPECT_EQ(Canvas().PageNumberText(), "50% 2 / 5");
  Canvas().PageNumberPrefix = "%s%d%n";
  EXPECT_EQ(Canvas().PageNumberText(), "%s%d%n 2 / 5");
  Save(Paint(), "page_number_percent");
  Canvas().ShowPageNumber = false;
  EXPECT_EQ(Differing(Paint(), 0, 0, kWidth, kHeight, page), 0);
}

TEST_F(BoardCanvasPaint, ViewTransformRoundsHalvesToEvenAndAnUnchangedOffsetIsNoChange) {
  const struct {
    int rate;
    float offsetX;
    int clientX, clientY;
    float pageX, pageY;
  } cases[] = {
      {100, 0, 7, 9, 7, 9},
      {100, 10.5f, 12, 9, 2, 9},      // 1.5 -> 2
      {100, 10.5f, 13, 9, 2, 9},      // 2.5 -> 2
      {5, 0, 3, 1, 60, 20},           // inverse factor 20
      // The inverse factor is a single: 1/30 lies a little above, so no product is a half.
      {3000, 0, 45, 75, 2, 3},
      {3000, 0, 90, 14, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    Canvas().GetZoomer().SetZoomRate(c.rate);
    Canvas().SetOffsetX(c.offsetX);
    const gp::PointF page = Canvas().ClientToPagePoint(c.clientX, c.clientY);
    EXPECT_EQ(page.X, c.pageX);
    EXPECT_EQ(page.Y, c.pageY);
  }
  // client = offset + page x factor: a page pixel drawn under the transform lands there.
  Canvas().GetZoomer().SetZoomRate(200);
  Canvas().SetOffsetX(20);
  Canvas().SetOffsetY(10);
  Canvas().ShowPageNumber = false;
  AddCountingBox({10, 10, 20, 20});
  const gp::Bitmap shot = Paint();
  EXPECT_NE(Rgb(shot, 20 + 15 * 2, 10 + 15 * 2), 0xFFFFFFu);
  EXPECT_EQ(Rgb(shot, 20 + 5 * 2, 10 + 5 * 2), 0xFFFFFFu);
  // The same offset again is no change: nothing to repaint.
  EXPECT_FALSE(Canvas().NeedsPaint());
  Canvas().SetOffsetX(20);
  EXPECT_FALSE(Canvas().NeedsPaint());
  Canvas().SetOffsetX(21);
  EXPECT_TRUE(Canvas().NeedsPaint());
}

TEST_F(BoardCanvasPaint, ASelectedStraightLineShowsItsFramesButtonsButNoRotateHandle) {
  Canvas().ShowPageNumber = false;
  auto owned = std::make_unique<TContainer>();
  TContainer& line = *owned;
  line.SetMetaClass(TBeelineMeta::MetaClassInfo());
  line.Meta()->PaintPoints()->AddPoint({60, 200});
  line.Meta()->PaintPoints()->AddPoint({200, 120});
  line.Meta()->ShapeChanged();
  line.EnsureBounds();
  Document().CurrentConts()->Add(std::move(owned));
  Document().Selection().AddCont(&line);
  Document().Selection().UpdateFrame(TFrameRotation::Reset);
  const TShapePointList& frame = *Document().Selection().Frame()->PointsCanvas();
  const gp::PointF topRight = frame.GetPointAt(2), rotate = frame.GetPointAt(9);
  const gp::Bitmap shot = Paint();
  // The menu button 16 pixels right of the top-right corner, and no rotate handle above.
  const int menuX = int(topRight.X) + 16, menuY = int(topRight.Y);
  EXPECT_GT(Differing(shot, menuX, menuY, menuX + 16, menuY + 16, 0xFFFFFF), 20);
  EXPECT_EQ(Differing(shot, int(rotate.X) - 6, int(rotate.Y) - 6, int(rotate.X) + 6, int(rotate.Y) + 6, 0xFFFFFF), 0);
}

TEST_F(BoardCanvasPaint, DragsReuseTheCachedPageWherePreviewsDoNotDependOnIt) {
  const struct {
    const char* name;
    std::uint8_t type;
    const TMetaClass* creating;
    int unselectedDraws;  // one paint before the press, then three while pressed
  } cases[] = {
      {"creating a rectangle", cmd::Create, &TRectangleMeta::MetaClassInfo(), 1},
      {"creating with the normal pen", cmd::Create, &TNormalPenMeta::MetaClassInfo(), 4},
      {"moving a selection", cmd::Move, nullptr, 1},
      {"stretching a selection", cmd::Stretch, nullptr, 1},
      {"rotating a selection", cmd::Rotate, nullptr, 1},
      {"selecting", cmd::Select, nullptr, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Document().Clear();
    TCountingMeta& unselected = AddCountingBox({10, 10, 50, 50});
    TCountingMeta& selected = AddCountingBox({100, 10, 50, 50}, true);
    Designs().Current().InsertTemplate()->MetaClass = c.creating;
    Canvas().ChangeCommandType(c.type);
    Paint();
    Canvas().CurrentPen().mouse.Pressed = true;
    for (int i = 0; i < 3; ++i) {
      Canvas().Invalidate();
      Paint();
    }
    EXPECT_EQ(unselected.Draws, c.unselectedDraws);
    // Over the cached page a dragged selection is drawn as outlines (draw mode 1), not by its
    // metas: only the full renders drew it.
    EXPECT_EQ(selected.Draws, c.unselectedDraws);
    Canvas().CurrentPen().mouse.Pressed = false;
    Document().ClearSelection();
  }
  Designs().Current().InsertTemplate()->MetaClass = nullptr;
}

}  // namespace
}  // namespace boardctrl::testing

namespace boardctrl::testing {
namespace {

class BoardCanvasFrames : public CanvasTest {
 protected:
  // A GIF on the current page, its frame a child of the canvas.
  TBaseMetaFrame& AddGif(gp::PointF from = {20, 20}, gp::PointF to = {120, 100}) {
    TRuvoDesignData& design = Designs().GetItem(0);
    design.CreationPoints()->Clear();
    design.CreationPoints()->AddPoint(from);
    design.CreationPoints()->AddPoint(to);
    auto container = std::make_unique<TContainer>();
    container->SetBoard(&Canvas());
    container->SetMetaClass(TGifMeta::MetaClassInfo());
    container->Meta()->AssignDesignData(design);
    container->EnsureBounds();
    design.CreationPoints()->Clear();
    auto& meta = static_cast<TBaseFrameMeta&>(*container->Meta());
    Document().CurrentConts()->Add(std::move(container));
    meta.ShowFrame();
    EXPECT_NE(meta.Frame(), nullptr);
    return static_cast<TBaseMetaFrame&>(*meta.Frame());
  }
};

TEST_F(BoardCanvasFrames, FramesShowOnlyOnTheirPageInEditModeWhileShown) {
  TBaseMetaFrame& frame = AddGif();
  ASSERT_EQ(frame.Owner(), &Canvas());
  Paint();
  EXPECT_TRUE(frame.Visible());
  // Another page current: hidden at the next paint, shown again on its own page.
  Document().AddPage();
  Paint();
  EXPECT_FALSE(frame.Visible());
  Document().SetPageIndex(0);
  Paint();
  EXPECT_TRUE(frame.Visible());
  Canvas().ShowMediaFrames = false;
  Paint();
  EXPECT_FALSE(frame.Visible());
  Canvas().ShowMediaFrames = true;
  Paint();
  EXPECT_TRUE(frame.Visible());
  Document().FileMode = fmePlayMode;
  Paint();
  EXPECT_FALSE(frame.Visible());
}

TEST_F(BoardCanvasFrames, AFrameTooLargeForASurfaceLeavesTheRestOfThePagePainted) {
  struct Case {
    const char* name;
    gp::PointF from, to;
  };
  const Case cases[] = {
      {"wide", {-20000, 150}, {20032, 250}},
      {"tall", {250, -20000}, {350, 20032}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document().Clear();
    TCountingMeta& box = AddCountingBox({10, 10, 50, 50});
    TBaseMetaFrame& frame = AddGif(c.from, c.to);
    ASSERT_GT(std::max(frame.Width(), frame.Height()), 32767);
    box.Draws = 0;
    gp::Bitmap shot(0, 0);
    ASSERT_NO_THROW(shot = Paint());
    EXPECT_TRUE(frame.Visible());
    EXPECT_EQ(box.Draws, 1);
    // The form shows the canvas's page.
    const gp::Bitmap* form = Form().Surface();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->pixel(30, 30), shot.pixel(30, 30));
  }
}

}  // namespace
}  // namespace boardctrl::testing

namespace boardctrl::testing {
namespace {

class BoardCanvasLinkPoints : public CanvasTest {};

TEST_F(BoardCanvasLinkPoints, TheSelectedContainersLinkPointsShowWhileEditingThem) {
  Canvas().ShowPageNumber = false;
  TCountingMeta& box = AddCountingBox({40, 40, 100, 80});
  TContainer& container = *box.Owner();
  container.LinkPoints()->AddPoint({250, 200});  // away from the box's own pixels
  const auto linkPixels = [&](const gp::Bitmap& shot) {
    int n = 0;
    for (int y = 190; y < 210; ++y)
      for (int x = 240; x < 260; ++x) n += (shot.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
  };
  EXPECT_EQ(linkPixels(Paint()), 0);
  // Editing link points with the container selected: its link points show.
  Document().Selection().AddCont(&container);
  Canvas().ChangeCommandType(cmd::LinkPoints);
  EXPECT_GT(linkPixels(Paint()), 10);
  // In another command type: none. Link points shown for line creation: every container's.
  Canvas().ChangeCommandType(cmd::Select);
  EXPECT_EQ(linkPixels(Paint()), 0);
  Canvas().ShowLinkPoints = true;
  Document().ClearSelection();
  EXPECT_GT(linkPixels(Paint()), 10);
}

}  // namespace
}  // namespace boardctrl::testing
