#include <gtest/gtest.h>

#include "boardctrl/model/frame_metas.h"
#include "document_fixture.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using testing::DocumentTest;

class Selecting : public DocumentTest {
 public:
  Selecting() { RegisterFrameMetas(); }
  static std::vector<std::string> GUIDs(std::initializer_list<TContainer*> containers) {
    std::vector<std::string> guids;
    for (TContainer* c : containers) guids.push_back(c->Prop()->GUID);
    return guids;
  }
  std::vector<std::string> Selected() { return Doc().Selection().GetGUIDs(); }
  // A media frame: it never joins a rubber band of several.
  TContainer& Gif(float x, float y) { return Add("TGifMeta", {{x, y}, {x + 40, y + 40}}); }
};

// Every combination of Ctrl, press or release and what lies under the pointer, on a page of
// three boxes with the first two selected (A first).
TEST_F(Selecting, ClickSelectAnswersAndSelectsByCtrlPressAndWhatIsUnderThePointer) {
  enum Hot { kSelected, kUnselected, kNone, kPastTheEnd };
  struct Row {
    const char* name;
    bool add, press;
    Hot hot;
    int result;
    const char* selection;  // the boxes selected afterwards, in order
    bool changed;
  } rows[] = {
      {"press on a selected box", false, true, kSelected, 5, "AB", false},
      {"release on a selected box", false, false, kSelected, 0, "AB", false},
      {"press on another box", false, true, kUnselected, 5, "C", true},
      {"release on another box", false, false, kUnselected, 0, "C", true},
      {"press on empty page", false, true, kNone, 1, "", true},
      {"release on empty page", false, false, kNone, 0, "", true},
      {"Ctrl press on a selected box", true, true, kSelected, 5, "AB", false},
      {"Ctrl release on a selected box", true, false, kSelected, 0, "B", true},
      {"Ctrl press on another box", true, true, kUnselected, 5, "CAB", true},
      {"Ctrl release on another box", true, false, kUnselected, 0, "CAB", true},
      {"Ctrl press on empty page", true, true, kNone, 1, "AB", false},
      {"Ctrl release on empty page", true, false, kNone, 0, "AB", false},
      {"press with the hot index past the page", false, true, kPastTheEnd, 0, "AB", false},
      {"Ctrl press with the hot index past the page", true, true, kPastTheEnd, 0, "AB", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Doc().Clear();
    TContainer* boxes[] = {&Box(10, 10), &Box(50, 10), &Box(90, 10)};
    Select({boxes[0], boxes[1]});
    Doc().HotIndex = row.hot == kSelected ? 0 : row.hot == kUnselected ? 2 : row.hot == kNone ? -1 : 3;
    TakeChanges();

    EXPECT_EQ(Doc().ClickSelect(row.add, row.press), row.result);
    std::vector<std::string> expected;
    for (const char* c = row.selection; *c; ++c) expected.push_back(boxes[*c - 'A']->Prop()->GUID);
    EXPECT_EQ(Selected(), expected);
    const std::vector<Change> changes = row.changed ? std::vector<Change>{{gcfSelection, -1}} : std::vector<Change>{};
    EXPECT_EQ(TakeChanges(), changes);
    EXPECT_EQ(Doc().ReUndoChain()->Count(), 0) << "selecting records nothing";
  }
}

TEST_F(Selecting, APressOnEmptyPageWithNothingSelectedChangesNothing) {
  Box(10, 10);
  Doc().HotIndex = -2;  // stale counts as none
  EXPECT_EQ(Doc().ClickSelect(false, true), 1);
  EXPECT_TRUE(TakeChanges().empty());
}

TEST_F(Selecting, SelectInRectDropsContainersThatMayNotJoinARubberBandOfSeveral) {
  TContainer& gif = Gif(100, 100);
  TContainer& a = Box(10, 10);
  TContainer& b = Box(50, 10);
  TContainer& hidden = Box(10, 50);
  hidden.Prop()->CanSelect = false;
  ASSERT_EQ(gif.Meta()->GetAllowedOps() & 4, 0);

  // Alone the media frame is selected.
  Doc().SelectInRect(false, {90, 90, 20, 20});
  EXPECT_EQ(Selected(), GUIDs({&gif}));
  EXPECT_EQ(TakeChanges(), (std::vector<Change>{{gcfSelection, -1}}));
  EXPECT_EQ(Doc().Selection().FrameFlags & 0x80, 0x80) << "the frame is fitted";

  // With others it is dropped; unselectable containers never join.
  Doc().SelectInRect(false, {0, 0, 200, 200});
  EXPECT_EQ(Selected(), GUIDs({&a, &b}));
  EXPECT_EQ(TakeChanges(), (std::vector<Change>{{gcfSelection, -1}}));

  // Adding keeps what is selected; a rectangle meeting nothing new changes nothing.
  Doc().SelectInRect(true, {0, 0, 45, 45});
  EXPECT_EQ(Selected(), GUIDs({&a, &b}));
  EXPECT_TRUE(TakeChanges().empty());
  // Ctrl on a lone selected media frame and a box: the frame is dropped.
  Select({&gif});
  Doc().SelectInRect(true, {0, 0, 45, 45});
  EXPECT_EQ(Selected(), GUIDs({&a}));

  // Without Ctrl a rectangle over empty page clears the selection.
  TakeChanges();
  Doc().SelectInRect(false, {300, 300, 10, 10});
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(TakeChanges(), (std::vector<Change>{{gcfSelection, -1}}));
  Doc().SelectInRect(false, {300, 300, 10, 10});
  EXPECT_TRUE(TakeChanges().empty());
}

TEST_F(Selecting, SelectAllTakesEverySelectableContainerOnce) {
  TContainer& a = Box(10, 10);
  TContainer& locked = Box(50, 10);
  locked.Prop()->Locked = true;
  TContainer& b = Box(90, 10);
  Select({&b});
  Doc().SelectAll();
  EXPECT_EQ(Selected(), GUIDs({&a, &locked, &b}));
  EXPECT_EQ(TakeChanges(), (std::vector<Change>{{gcfSelection, -1}}));
  Doc().SelectAll();
  EXPECT_TRUE(TakeChanges().empty()) << "everything is selected already";

  // An unselectable container (an eraser's) stays out.
  TContainer& eraser = Box(130, 10);
  eraser.Prop()->CanSelect = false;
  Doc().SelectAll();
  EXPECT_EQ(Selected(), GUIDs({&a, &locked, &b}));
}

TEST_F(Selecting, UpdateHotContTellsWhetherTheContainerUnderThePointerChanged) {
  TContainer& box = Box(10, 10, 40);
  TContainer& line = Add("TTestLineMeta", {{100, 100}, {200, 100}});
  const int boxIndex = Conts().IndexOf(&box), lineIndex = Conts().IndexOf(&line);

  EXPECT_EQ(Doc().UpdateHotCont(30, 30, false), 1);
  EXPECT_EQ(Doc().HotIndex, boxIndex);
  EXPECT_EQ(Doc().UpdateHotCont(32, 28, false), -1) << "the same container";
  EXPECT_EQ(Doc().UpdateHotCont(300, 300, false), 0);
  EXPECT_EQ(Doc().HotIndex, -1);
  EXPECT_EQ(Doc().UpdateHotCont(300, 310, false), -1) << "still nothing";

  // 10 units beside a thin line: missed exactly, hit by its outline 32 units wider.
  ASSERT_FALSE(line.HitTest({150, 110}, false));
  EXPECT_EQ(Doc().UpdateHotCont(150, 110, false), 1);
  EXPECT_EQ(Doc().HotIndex, lineIndex);
  EXPECT_EQ(Doc().UpdateHotCont(150, 130, false), 0) << "beyond the wide outline";

  // Selected containers can be skipped.
  Select({&box});
  EXPECT_EQ(Doc().UpdateHotCont(30, 30, true), -1);
  EXPECT_EQ(Doc().HotIndex, -1);
  EXPECT_EQ(Doc().UpdateHotCont(30, 30, false), 1);
  EXPECT_EQ(TakeChanges(), std::vector<Change>{}) << "hovering raises nothing";
}

TEST_F(Selecting, DeselectHiddenHandWritingDropsOnlyHiddenStrokes) {
  TContainer& stroke = Add("TNormalPenMeta", {{10, 30}, {50, 30}, {90, 30}});
  TContainer& box = Box(10, 60);
  Select({&stroke, &box});
  Doc().DeselectHiddenHandWriting();
  EXPECT_EQ(Selected(), GUIDs({&stroke, &box}));
  EXPECT_TRUE(TakeChanges().empty());

  DesignData().HideHandWriting = true;
  Doc().DeselectHiddenHandWriting();
  EXPECT_EQ(Selected(), GUIDs({&box}));
  EXPECT_FALSE(stroke.Selected);
  EXPECT_EQ(TakeChanges(), (std::vector<Change>{{gcfSelection, -1}}));
  DesignData().HideHandWriting = false;
}

}  // namespace
}  // namespace boardctrl
