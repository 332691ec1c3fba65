#include <gtest/gtest.h>

#include <memory>

#include "annotation/app/icons_form.h"
#include "annotation/app/popups/choice_popup_forms.h"
#include "popups_fixture.h"

namespace annotation::testing {
namespace {

class ChoicePopups : public Popups {
 protected:
  struct Chosen {
    std::vector<int> tags;
    int destroyed = 0;
  };
  TChoicePopupForm* Open(bool eraser, Chosen& chosen, int side = 1) {
    TPopupNotices n;
    n.OnPopupDestroy = [&chosen] { ++chosen.destroyed; };
    n.OnEraserChosen = [&chosen](boardctrl::TEraserTypeEnum t) { chosen.tags.push_back(t); };
    n.OnSnapshotModeChosen = [&chosen](TSnapshotModeEnum m) { chosen.tags.push_back(100 + m); };
    TChoicePopupForm* form = eraser ? static_cast<TChoicePopupForm*>(zorv::TBaseForm::New<TEraserForm>(nullptr, n))
                                    : zorv::TBaseForm::New<TSnapshotForm>(nullptr, n);
    form->ShowAtPoint({side, false});
    return form;
  }
  static std::vector<int> BarTags(const TChoicePopupForm& form) {
    std::vector<int> tags;
    for (int i = 0; i < form.tbPopup->GetButtonCount(); ++i) tags.push_back(form.tbPopup->GetButton(i)->Action()->Tag());
    return tags;
  }
  void ClickButton(TChoicePopupForm& form, int index, vcl::TMouseButton button) {
    auto [x, y] = OnScreen(*form.tbPopup->GetButton(index), 10, 10);
    vcl::SendMouseClick(button, x, y);
    vcl::Application().ProcessMessages();
  }
};

TEST_F(ChoicePopups, ButtonsInBarOrderWithTheirTags) {
  struct Case {
    const char* name;
    bool eraser;
    std::vector<int> tags;
    std::vector<std::string> captions;
  } cases[] = {
      {"eraser: small, big, rectangle, free area, objects",
       true,
       {0, 1, 3, 4, 2},
       {"小橡皮", "大橡皮", "清除矩形区域", "清除任意区域", "清除对象"}},
      {"snapshot", false, {0, 1, 2, 3, 4}, {"全屏", "矩形", "椭圆", "心形", "任意"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chosen chosen;
    TChoicePopupForm* form = Open(c.eraser, chosen);
    EXPECT_EQ(BarTags(*form), c.tags);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(form->tbPopup->GetButton(i)->Hint(), c.captions[static_cast<std::size_t>(i)]);
    delete form;
  }
}

TEST_F(ChoicePopups, ClickReportsTheTagAndClosesRightClickOnlyCloses) {
  struct Case {
    const char* name;
    bool eraser;
    int button;
    vcl::TMouseButton mouse;
    std::vector<int> reported;
  } cases[] = {
      {"eraser, fourth button: free area", true, 3, vcl::mbLeft, {boardctrl::etePolygonEraser}},
      {"eraser, last button: objects", true, 4, vcl::mbLeft, {boardctrl::eteObjectEraser}},
      {"eraser, right click", true, 0, vcl::mbRight, {}},
      {"snapshot, heart", false, 3, vcl::mbLeft, {100 + smeHeartShape}},
      {"snapshot, right click", false, 2, vcl::mbRight, {}},
  };
  const std::string before = (ConfigInfo().Save(), ConfigBytes());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chosen chosen;
    TChoicePopupForm* form = Open(c.eraser, chosen);
    ClickButton(*form, c.button, c.mouse);
    EXPECT_FALSE(Alive(form));
    EXPECT_EQ(chosen.tags, c.reported);
    EXPECT_EQ(chosen.destroyed, 1);
    // The main form stores the choice; the popup writes nothing.
    EXPECT_EQ(ConfigBytes(), before);
  }
}

TEST_F(ChoicePopups, TheCurrentSettingsButtonIsDown) {
  ConfigInfo().ScreenMarkInfo()->EraserType = boardctrl::eteRectangleEraser;
  ConfigInfo().SnapshotInfo()->SnapshotMode = smeEllipse;
  Chosen chosen;
  TChoicePopupForm* eraser = Open(true, chosen);
  TChoicePopupForm* snapshot = Open(false, chosen);
  auto downs = [](const TChoicePopupForm& form) {
    std::vector<bool> down;
    for (int i = 0; i < 5; ++i) down.push_back(form.tbPopup->GetButton(i)->Down());
    return down;
  };
  EXPECT_EQ(downs(*eraser), (std::vector<bool>{false, false, true, false, false}));
  EXPECT_EQ(downs(*snapshot), (std::vector<bool>{false, false, true, false, false}));
  // Changed elsewhere: the next update shows it.
  ConfigInfo().ScreenMarkInfo()->EraserType = boardctrl::eteObjectEraser;
  Tick(1800, 500, TChoicePopupForm::kUpdateMs);
  EXPECT_EQ(downs(*eraser), (std::vector<bool>{false, false, false, false, true}));
}

TEST_F(ChoicePopups, SmallAndLargeIcons) {
  struct Case {
    const char* name;
    bool holder, large;
    int button, icon;
  } cases[] = {
      {"no icon holder", false, false, 32, 22},
      {"small icons", true, false, 32, 22},
      {"large icons", true, true, 37, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TIconsForm> icons;
    if (c.holder) {
      icons = std::make_unique<TIconsForm>();
      icons->UseIconSet(c.large);
    }
    for (bool eraser : {true, false}) {
      Chosen chosen;
      TChoicePopupForm* vertical = Open(eraser, chosen, 0);
      EXPECT_EQ(vertical->tbPopup->ButtonWidth(), c.button);
      EXPECT_EQ(vertical->ilBar->Width(), c.icon);
      EXPECT_EQ(vertical->ilBar->Count(), 5);
      EXPECT_EQ(vertical->Width(), c.button + 14);
      EXPECT_EQ(vertical->Height(), 5 * c.button + 14);
      TChoicePopupForm* horizontal = Open(eraser, chosen, 2);
      EXPECT_EQ(horizontal->Width(), 5 * c.button + 14);
      EXPECT_EQ(horizontal->Height(), c.button + 14);
      delete vertical;
      delete horizontal;
    }
  }
}

}  // namespace
}  // namespace annotation::testing
