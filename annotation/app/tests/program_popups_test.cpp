#include <gtest/gtest.h>

#include <memory>

#include "annotation/app/main_form.h"
#include "annotation/app/popups/choice_popup_forms.h"
#include "annotation/app/popups/pen_form.h"
#include "annotation/app/popups/tool_box_form.h"
#include "annotation/common/hard_toolbar.h"
#include "annotation/common/window_guard.h"
#include "popups_fixture.h"
#include "program_popups_fixture.h"

namespace annotation::testing {
namespace {

// The main form with the program's own tool forms: long presses open the real popups.
using ProgramPopups = WithProgramMainForm<Popups>;

TEST_F(ProgramPopups, LongPressesOpenThePopupsBesideTheToolbar) {
  struct Case {
    const char* name;
    int code;
    TPopupKind kind;
    std::function<bool(TToolPopup*)> isIt;
  } cases[] = {
      {"first pen", hctLongPressFirstPen, TPopupKind::Pen,
       [](TToolPopup* p) { auto* f = dynamic_cast<TPenForm*>(p); return f && f->PenNumber() == 1; }},
      {"second pen", hctLongPressSecondPen, TPopupKind::Pen,
       [](TToolPopup* p) { auto* f = dynamic_cast<TPenForm*>(p); return f && f->PenNumber() == 2; }},
      {"eraser", hctLongPressEraser, TPopupKind::Eraser,
       [](TToolPopup* p) { return dynamic_cast<TEraserForm*>(p) != nullptr; }},
      {"snapshot", hctLongPressSnapshot, TPopupKind::Snapshot,
       [](TToolPopup* p) { return dynamic_cast<TSnapshotForm*>(p) != nullptr; }},
      {"tool box", hctLongPressToolBox, TPopupKind::ToolBox,
       [](TToolPopup* p) { return dynamic_cast<TToolBoxForm*>(p) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LongPress(c.code, 1);
    TToolPopup* popup = form_->Popup(c.kind);
    ASSERT_TRUE(c.isIt(popup));
    auto* form = dynamic_cast<TLongPressForm*>(popup);
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(form->Left() + form->Width(), win::GetWorkArea().right);
  }
}

TEST_F(ProgramPopups, EraserChoiceIsStoredByTheMainFormAndThePopupForgotten) {
  LongPress(hctLongPressEraser, 1);
  auto* eraser = dynamic_cast<TEraserForm*>(form_->Popup(TPopupKind::Eraser));
  ASSERT_NE(eraser, nullptr);
  auto [x, y] = OnScreen(*eraser->tbPopup->GetButton(2), 10, 10);
  vcl::SendMouseClick(vcl::mbLeft, x, y);
  vcl::Application().ProcessMessages();
  EXPECT_EQ(form_->Popup(TPopupKind::Eraser), nullptr);
  TConfigInfo onDisk;
  EXPECT_EQ(onDisk.ScreenMarkInfo()->EraserType, boardctrl::eteRectangleEraser);
}

TEST_F(ProgramPopups, ABusyPenPopupStaysOpenAnotherCommandDropsIdleOnes) {
  LongPress(hctLongPressFirstPen, 1);
  auto* pen = dynamic_cast<TPenForm*>(form_->Popup(TPopupKind::Pen));
  ASSERT_NE(pen, nullptr);
  bool refused = false;
  vcl::Application().OnModalBegin = [&](platform::TObject*) {
    // A long press while the colour dialog is open: refused, the pen popup stays.
    LongPress(hctLongPressEraser, 1);
    refused = form_->Popup(TPopupKind::Eraser) == nullptr && form_->Popup(TPopupKind::Pen) == pen;
  };
  pen->acMoreColors->Execute();
  vcl::Application().OnModalBegin = nullptr;
  EXPECT_TRUE(refused);
  LongPress(hctLongPressEraser, 1);
  EXPECT_NE(form_->Popup(TPopupKind::Eraser), nullptr);
  EXPECT_EQ(form_->Popup(TPopupKind::Pen), nullptr);
  // The dropped pen popup is hidden and goes by itself.
  EXPECT_FALSE(pen->Visible());
  for (int i = 0; i < 4; ++i) Tick(10, 10);
  EXPECT_FALSE(Alive(pen));
}

}  // namespace
}  // namespace annotation::testing
