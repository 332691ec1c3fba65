#include <gtest/gtest.h>

#include "document_fixture.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::DocumentTest;

class RuvoGraphic : public DocumentTest {};

TEST_F(RuvoGraphic, ANewDocumentHasOnePageAndNoHistory) {
  EXPECT_EQ(Doc().GetPageCount(), 1);
  EXPECT_EQ(Doc().GetPageIndex(), 0);
  EXPECT_EQ(Doc().FileMode, fmeEditMode);
  EXPECT_EQ(Doc().HotIndex, -2);
  EXPECT_EQ(Doc().ReUndoChain()->Count(), 0);
  EXPECT_EQ(Doc().ReUndoChain()->Document(), &Doc());
}

TEST_F(RuvoGraphic, AddPageInsertsAfterTheCurrentPageWithOneRecord) {
  Select({&Box(10, 10)});
  Doc().AddPage();
  EXPECT_EQ(Doc().GetPageCount(), 2);
  EXPECT_EQ(Doc().GetPageIndex(), 1);
  EXPECT_EQ(TakeChanges(), (std::vector<Change>{{131, 1}, {132, -1}}));
  ASSERT_EQ(Doc().ReUndoChain()->Count(), 1) << "no switch record of its own";
  auto* insert = dynamic_cast<TPageReUndoInsert*>(Doc().ReUndoChain()->GetRecord(0));
  ASSERT_NE(insert, nullptr);
  EXPECT_EQ(insert->OldPageIndex, 0);
  EXPECT_FALSE(insert->OwnsObjects());
  EXPECT_EQ(insert->Page(), Doc().CurrentPage());
  EXPECT_EQ(insert->SelsBefore()->Count(), 1);
  EXPECT_EQ(insert->SelsAfter()->Count(), 0);

  // On an inner page: right after it.
  TRuvoPage* last = Doc().PageList()->GetPage(1);
  {
    TNoUndoScope noUndo(Doc());
    Doc().SetPageIndex(0);
  }
  Doc().AddPage();
  EXPECT_EQ(Doc().GetPageIndex(), 1);
  EXPECT_EQ(Doc().PageList()->GetPage(2), last);
  EXPECT_EQ(Doc().ReUndoChain()->Count(), 2);
}

TEST_F(RuvoGraphic, SetPageIndexRecordsSwitchesAndNotifiesInEditModeOnly) {
  {
    TNoUndoScope noUndo(Doc());
    Doc().AddPage();
  }
  TakeChanges();
  Doc().SetPageIndex(1);  // already current
  EXPECT_TRUE(TakeChanges().empty());
  EXPECT_EQ(Doc().ReUndoChain()->Count(), 0);

  Doc().SetPageIndex(0);
  EXPECT_EQ(TakeChanges(), (std::vector<Change>{{131, 0}}));
  auto* record = dynamic_cast<TPageReUndoSwitch*>(Doc().ReUndoChain()->Current());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->OldPage, 1);
  EXPECT_EQ(record->NewPage, 0);

  Doc().FileMode = fmePlayMode;
  Doc().SetPageIndex(1);
  EXPECT_TRUE(TakeChanges().empty()) << "play mode switches silently";
  EXPECT_EQ(Doc().ReUndoChain()->Count(), 2);
  EXPECT_THROW(Doc().SetPageIndex(2), platform::AssertionFailed);
  EXPECT_THROW(Doc().SetPageIndex(-1), platform::AssertionFailed);
}

TEST_F(RuvoGraphic, ARefusedSwitchLeavesPageChainAndSelection) {
  TContainer& box = Box(10, 10);
  {
    TNoUndoScope noUndo(Doc());
    Doc().AddPage();
    Doc().SetPageIndex(0);
  }
  Select({&box});
  int asked = 0;
  Doc().OnBeforeSwitchPage = [&](platform::TObject*, int oldPage, int newPage, bool& can) {
    ++asked;
    EXPECT_EQ(oldPage, 0);
    EXPECT_EQ(newPage, 1);
    can = false;
  };
  TakeChanges();
  Doc().SetPageIndex(1);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Doc().GetPageIndex(), 0);
  EXPECT_EQ(Doc().ReUndoChain()->Count(), 0);
  EXPECT_EQ(Doc().Selection().Count(), 1);
  EXPECT_TRUE(TakeChanges().empty());
}

TEST_F(RuvoGraphic, ClearKeepsOnePageAndNotifiesOnlyWhenSomethingWasLost) {
  int created = 0;
  Doc().OnPageCreated = [&](TRuvoPage*) { ++created; };
  Doc().Clear();
  EXPECT_TRUE(TakeChanges().empty()) << "nothing was lost";
  EXPECT_EQ(created, 1);
  Select({&Box(10, 10)});
  Doc().AddPage();
  Doc().HotIndex = 3;
  TakeChanges();
  Doc().Clear();
  EXPECT_EQ(TakeChanges(), (std::vector<Change>{{129, -1}}));
  EXPECT_EQ(Doc().GetPageCount(), 1);
  EXPECT_EQ(Doc().GetPageIndex(), 0);
  EXPECT_EQ(Doc().CurrentConts()->Count(), 0);
  EXPECT_EQ(Doc().ReUndoChain()->Count(), 0);
  EXPECT_EQ(Doc().Selection().Count(), 0);
  EXPECT_EQ(Doc().HotIndex, -2);
}

TEST_F(RuvoGraphic, DrawShowsTheFrameOrASingleLinesHandles) {
  TContainer& box = Box(20, 20, 40);
  const auto render = [&](std::uint32_t flags) {
    gp::Bitmap bitmap(100, 100);
    gp::Graphics graphics(bitmap);
    graphics.clear(0xFFFFFFFF);
    Doc().Draw(graphics, flags, 0);
    return bitmap;
  };
  Select({&box});
  Doc().Selection().FrameFlags = Doc().Selection().HandleSet;
  // The frame's outline runs around the box: outside its fill, left of x = 20.
  EXPECT_FALSE(Ink(render(kPaintDraw), 18, 40));
  EXPECT_TRUE(Ink(render(kPaintDraw | 0x0008), 18, 40) || Ink(render(kPaintDraw | 0x0008), 19, 40));

  // A single line shows its point glyphs, no frame.
  Doc().Selection().Clear();
  TContainer& line = Add("TFreedomLineMeta", {{10, 80}, {90, 80}});
  Select({&line});
  const gp::Bitmap shown = render(kPaintDraw | 0x0010);
  SavePicture(shown, "document_line_handles");
  EXPECT_TRUE(Ink(shown, 10, 74)) << "the end glyph reaches above the line";
}

TEST_F(RuvoGraphic, LineEndsBindToLinkPointsAndFollowThem) {
  TContainer& anchor = Box(100, 100);
  anchor.LinkPoints()->AddPoint({40, 40});
  TContainer& line = Add("TFreedomLineMeta", {{0, 0}, {41, 39}});
  auto& meta = dynamic_cast<TBaseLineMeta&>(*line.Meta());
  meta.DragIndex = 0;
  Doc().BindLineEnds(meta, true);  // the marked end is the start, which is free
  EXPECT_TRUE(meta.EndLinkPtGUID.empty());
  Doc().BindLineEnds(meta, false);
  EXPECT_EQ(meta.EndLinkPtGUID, anchor.LinkPoints()->GetPoint(0)->GUID);
  EXPECT_EQ(meta.PaintPoints()->LastPoint().X, 40);

  anchor.LinkPoints()->GetPoint(0)->SetX(60);
  Select({&line});
  Doc().RebindLines(true);
  EXPECT_EQ(meta.PaintPoints()->LastPoint().X, 40) << "selected lines skipped";
  Doc().RebindLines(false);
  EXPECT_EQ(meta.PaintPoints()->LastPoint().X, 60);
}

}  // namespace
}  // namespace boardctrl
