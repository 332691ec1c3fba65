// The canvas's context actions: the context menu of the right release and the double click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/image_ex.h"
#include "boardctrl/canvas/edit_commands.h"
#include "boardctrl/model/image_meta.h"
#include "boardctrl/model/rect_metas.h"
#include "boardctrl/model/text_metas.h"
#include "canvas_edit_fixture.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/virtual_screen.h"

namespace boardctrl::testing {
namespace {

namespace gp = platform::gdiplus;

class CanvasContext : public CanvasEditTest {};

TEST_F(CanvasContext, TheMenuStaysAwayWhileDrawingPanningFillingSpotlightingWritingAndEditingLinkPoints) {
  vcl::TPopupMenu menu(&Form());
  Canvas().SetPopupMenu(&menu);
  for (int type = 0; type < 20; ++type) {
    SCOPED_TRACE(type);
    const bool away = type == 3 || type == 8 || type == 9 || type == 10 || type == 11 || type == 19;
    Canvas().ChangeCommandType(static_cast<std::uint8_t>(type));
    const int shown = menu.PopupCount();
    Press(200, 150, 0, vcl::mbRight);
    Release(200, 150, 0, vcl::mbRight);
    EXPECT_EQ(menu.PopupCount(), shown + (away ? 0 : 1));
    if (!away) {
      EXPECT_EQ(menu.PopupX(), ScreenX(200));
      EXPECT_EQ(menu.PopupY(), ScreenY(150));
    }
    EXPECT_EQ(Canvas().PopupMenu(), &menu) << "attached again";
  }
}

TEST_F(CanvasContext, ARightClickToBeDiscardedCancelsAtTheRelease) {
  // A right press beside the link points of the edited object: its release leaves the tool.
  Select({&AddShape(TRectangleMeta::MetaClassInfo(), {{20, 20}, {60, 60}})});
  Canvas().ChangeCommandType(cmd::LinkPoints);
  Canvas().ShowLinkPoints = true;
  Press(200, 150, 0, vcl::mbRight);
  EXPECT_TRUE(Canvas().InputHandler<TLinkPointHandler>()->DiscardRightClick());
  Release(200, 150, 0, vcl::mbRight);
  EXPECT_EQ(Canvas().CommandType(), cmd::Selected);
  EXPECT_FALSE(Canvas().ShowLinkPoints);
  EXPECT_FALSE(Canvas().InputHandler<TLinkPointHandler>()->DiscardRightClick());
  EXPECT_EQ(Canvas().Cursor(), vcl::crDefault);
}

// Cutting creating short hides the link points and ends the tool: what the whole view shows
// changes, so the canvas repaints it whoever cut it short. Nothing changed, nothing is repainted.
TEST_F(CanvasContext, CancellingCreatingRepaintsTheViewItChanges) {
  struct Case {
    const char* what;
    std::uint8_t type;
    bool linkPoints;
    bool repainted;
  };
  const Case cases[] = {
      {"link points shown", cmd::Select, true, true},
      {"a tool ended", cmd::LinkPoints, false, true},
      {"nothing to change", cmd::Select, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas().ChangeCommandType(c.type);
    Canvas().ShowLinkPoints = c.linkPoints;
    Canvas().Surface();
    ASSERT_TRUE(Canvas().InvalidRect().IsEmpty());
    Canvas().CancelCreating();
    EXPECT_EQ(Canvas().CommandType(), cmd::Select);
    EXPECT_FALSE(Canvas().ShowLinkPoints);
    if (c.repainted)
      EXPECT_EQ(Canvas().InvalidRect(), (vcl::TRect{0, 0, Canvas().Width(), Canvas().Height()}));
    else
      EXPECT_TRUE(Canvas().InvalidRect().IsEmpty());
  }
}

// A canvas whose descendant's meta hook is recorded.
class THookedCanvas : public TRuvoCustomImage {
 public:
  using TRuvoCustomImage::TRuvoCustomImage;
  std::vector<std::pair<TBaseMeta*, int>> Actions;

 protected:
  void MetaAction(platform::TObject*, TBaseMeta* meta, int kind) override { Actions.emplace_back(meta, kind); }
};

TEST_F(CanvasContext, ADoubleClickGivesPicturesAndTextsToTheHookAndOtherObjectsToOnContDblClick) {
  Canvas().Hide();
  auto* hooked = new THookedCanvas(&Form());
  hooked->SetBounds(0, 0, kWidth, kHeight);
  TContainerList& page = *hooked->Graphic()->CurrentConts();
  const auto add = [&](TContainer& made) {
    Page().Extract(&made);
    page.Add(&made);
    return &made;
  };
  TContainer* shape = add(AddShape(TRectangleMeta::MetaClassInfo(), {{20, 20}, {80, 80}}));
  TContainer* text = add(AddShape(TTextMeta::MetaClassInfo(), {{120, 20}, {180, 20}, {180, 80}, {120, 80}}));
  TContainer* picture = add(AddShape(TImageMeta::MetaClassInfo(), {{220, 20}, {280, 80}}));
  // A picture linked to a script: the canvas starts nothing itself.
  static_cast<TImageMeta*>(picture->Meta())->FileName = "/bin/true";
  TContainer* locked = add(AddShape(TRectangleMeta::MetaClassInfo(), {{20, 150}, {80, 210}}));
  locked->Prop()->Locked = true;

  std::vector<platform::TObject*> senders;
  hooked->OnContDblClick = [&](platform::TObject* sender) { senders.push_back(sender); };
  const auto doubleClick = [&](int x, int y) {
    hooked->Graphic()->HotIndex = -2;  // the pointer just came
    vcl::SendMouseDoubleClick(ScreenX(x), ScreenY(y));
  };
  doubleClick(50, 50);
  doubleClick(150, 50);
  doubleClick(250, 50);
  doubleClick(50, 180);   // locked
  doubleClick(350, 250);  // empty page
  EXPECT_EQ(senders, (std::vector<platform::TObject*>{shape}));
  ASSERT_EQ(hooked->Actions.size(), 2u);
  EXPECT_EQ(hooked->Actions[0], (std::pair<TBaseMeta*, int>{text->Meta(), 2}));
  EXPECT_EQ(hooked->Actions[1], (std::pair<TBaseMeta*, int>{picture->Meta(), 2}));

  // While creating, a double click is the creating tool's.
  hooked->ChangeCommandType(cmd::Create);
  doubleClick(50, 50);
  EXPECT_EQ(senders.size(), 1u);
}

}  // namespace
}  // namespace boardctrl::testing
