#include "platform/vcl/forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/actions.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/vcl/tool_bar.h"
#include "platform/thread.h"
#include "platform/virtual_clock.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/screen.h"
#include "vcl_test_support.h"

namespace vcl {
namespace {

namespace gdip = platform::gdiplus;
using testing::Near;
using testing::Rgb;

// A form put together as the programs' form resources do: a paint box that draws a red
// square, a memo, a popup menu whose item runs an action.
class TMarkForm : public TForm {
  ZORV_CLASS(TMarkForm, TForm)
 public:
  explicit TMarkForm(TComponent* owner = nullptr) : TForm(owner) {
    SetName("MarkForm");
    SetCaption("MarkForm");
    SetBorderStyle(bsNone);
    SetBounds(100, 80, 300, 200);
    SetColor(clWhite);
    SetKeyPreview(true);

    ac_List = new TActionList(this);
    ac_List->SetName("ac_List");
    act1 = new TAction(this);
    act1->SetName("act1");
    act1->SetCaption("退出屏幕标注");
    act1->SetActionList(ac_List);
    act1->OnExecute = [this](platform::TObject*) { log.push_back("act1"); };

    pm_MarkScreen = new TPopupMenu(this);
    pm_MarkScreen->SetName("pm_MarkScreen");
    sptbxtm1 = new TMenuItem(this);
    sptbxtm1->SetName("sptbxtm1");
    sptbxtm1->SetAction(act1);
    pm_MarkScreen->Items()->Add(sptbxtm1);

    pbTopCover = new TPaintBox(this);
    pbTopCover->SetName("pbTopCover");
    pbTopCover->SetParent(this);
    pbTopCover->SetBounds(0, 0, 150, 200);
    pbTopCover->SetPopupMenu(pm_MarkScreen);
    pbTopCover->OnPaint = [this](platform::TObject*) {
      pbTopCover->Canvas()->Brush.Color = clRed;
      pbTopCover->Canvas()->FillRect(Rect(10, 10, 50, 50));
      ++paints;
    };
    pbTopCover->OnMouseDown = [this](platform::TObject*, TMouseButton b, TShiftState s, int x, int y) {
      log.push_back("down " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y) +
                    (s.Contains(ssLeft) ? " L" : ""));
    };
    pbTopCover->OnMouseMove = [this](platform::TObject*, TShiftState, int x, int y) {
      log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    };
    pbTopCover->OnMouseUp = [this](platform::TObject*, TMouseButton, TShiftState, int x, int y) {
      log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    };
    pbTopCover->OnClick = [this](platform::TObject*) { log.push_back("click"); };

    memo = new TMemo(this);
    memo->SetName("mmoLog");
    memo->SetParent(this);
    memo->SetBounds(160, 10, 130, 180);
    memo->OnChange = [this](platform::TObject*) { ++memoChanges; };
    OnKeyDown = [this](platform::TObject*, std::uint16_t& key, TShiftState) {
      log.push_back("form key " + std::to_string(key));
    };
  }

  TActionList* ac_List;
  TAction* act1;
  TPopupMenu* pm_MarkScreen;
  TMenuItem* sptbxtm1;
  TPaintBox* pbTopCover;
  TMemo* memo;
  std::vector<std::string> log;
  int paints = 0;
  int memoChanges = 0;
};

ZORV_PUBLISHED(TMarkForm)

class Forms : public platform::win::testing::FreshRuntime {};

TEST_F(Forms, OwnedComponentsAndPublishedPropertiesAreEnumerated) {
  TMarkForm form;
  std::vector<std::string> names;
  for (TComponent* c : form.ComponentList()) names.push_back(c->Name() + ":" + c->ClassName());
  EXPECT_EQ(names, (std::vector<std::string>{"ac_List:TActionList", "act1:TAction", "pm_MarkScreen:TPopupMenu",
                                             "sptbxtm1:TMenuItem", "pbTopCover:TPaintBox", "mmoLog:TMemo"}));
  EXPECT_EQ(form.FindComponent("PBTOPCOVER"), form.pbTopCover);

  // Properties by name, with their kinds, as translation walks them.
  const platform::TClassInfo& info = form.ClassType();
  EXPECT_EQ(info.ClassName(), "TMarkForm");
  const platform::TPropInfo* caption = info.FindProperty("Caption");
  ASSERT_NE(caption, nullptr);
  caption->Access->SetStr(form, "Marked");
  EXPECT_EQ(form.Caption(), "Marked");
  const platform::TPropInfo* font = info.FindProperty("Font");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Kind, platform::TTypeKind::tkClass);
  auto* f = dynamic_cast<TFont*>(font->Access->GetObj(form));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ClassType().FindProperty("Height")->Access->GetOrd(*f), -11);

  // The menu item's class-valued Action leads to the action, whose caption it shows.
  const platform::TPropInfo* action = form.sptbxtm1->ClassType().FindProperty("Action");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->Access->GetObj(*form.sptbxtm1), form.act1);
  EXPECT_EQ(form.sptbxtm1->Caption(), "退出屏幕标注");
  form.act1->SetCaption("Exit marking");
  EXPECT_EQ(form.sptbxtm1->Caption(), "Exit marking");

  std::vector<std::string> memoProps;
  for (const platform::TPropInfo* p : form.memo->ClassType().Properties()) memoProps.push_back(p->Name);
  for (const char* expected : {"Align", "Enabled", "Font", "ImeName", "Lines", "Name", "PopupMenu", "Tag", "Visible"})
    EXPECT_NE(std::find(memoProps.begin(), memoProps.end(), expected), memoProps.end()) << expected;
  EXPECT_EQ(platform::FindClass("TMemo"), &TMemo::ClassInfo());

  // A freed action leaves no dangling link.
  delete form.act1;
  EXPECT_EQ(form.sptbxtm1->Action(), nullptr);
  EXPECT_EQ(form.ComponentCount(), 5);
}

TEST_F(Forms, PaintsItsControlsIntoOneBitmap) {
  TMarkForm form;
  form.memo->Lines()->Add("first line");
  gdip::Bitmap* pixels = form.Surface();
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels->width(), 300);
  EXPECT_EQ(form.paints, 1);
  EXPECT_EQ(Rgb(*pixels, 20, 20), 0xFF0000u);  // the paint box's square
  EXPECT_EQ(Rgb(*pixels, 100, 100), 0xFFFFFFu);  // the paint box is clear there: the form shows
  EXPECT_EQ(Rgb(*pixels, 200, 150), 0xFFFFFFu);  // the memo's window colour
  EXPECT_EQ(Rgb(*pixels, 160, 10), ColorToArgb(clBtnShadow) & 0xFFFFFF);  // its sunken edge
  testing::SavePicture(*pixels, "mark_form");

  // Nothing changed: no new paint. Drawing on the paint box outside a paint shows at once.
  form.Surface();
  EXPECT_EQ(form.paints, 1);
  form.pbTopCover->Canvas()->Brush.Color = clLime;
  form.pbTopCover->Canvas()->FillRect(Rect(60, 60, 80, 80));
  pixels = form.Surface();
  EXPECT_EQ(Rgb(*pixels, 70, 70), 0x00FF00u);
  EXPECT_EQ(Rgb(*pixels, 20, 20), 0xFF0000u);
  // A new paint draws over the kept pixels.
  form.pbTopCover->Invalidate();
  pixels = form.Surface();
  EXPECT_EQ(form.paints, 2);
  EXPECT_EQ(Rgb(*pixels, 70, 70), 0x00FF00u);
}

TEST_F(Forms, InjectedMouseAndKeysReachTheControlsInTheVclOrder) {
  TMarkForm form;
  form.Show();
  ASSERT_TRUE(form.HandleAllocated());
  // Screen (110, 100) is the paint box's (10, 20).
  SendMouseDrag(mbLeft, {{110, 100}, {115, 104}, {120, 110}});
  EXPECT_EQ(form.log, (std::vector<std::string>{"down 0 10,20 L", "move 15,24", "move 20,30", "click", "up 20,30"}));

  // A release outside the control it pressed goes to that control, without a click.
  form.log.clear();
  SendMouseDown(mbLeft, 110, 100);
  SendMouseUp(mbLeft, 390, 100);
  EXPECT_EQ(form.log, (std::vector<std::string>{"down 0 10,20 L", "up 290,20"}));

  // A right click opens the paint box's popup at the screen point; its item runs the action.
  form.log.clear();
  SendMouseClick(mbRight, 130, 120);
  EXPECT_EQ(form.pm_MarkScreen->PopupCount(), 1);
  EXPECT_EQ(form.pm_MarkScreen->PopupX(), 130);
  EXPECT_EQ(form.pm_MarkScreen->PopupY(), 120);
  EXPECT_EQ(form.pm_MarkScreen->PopupComponent(), form.pbTopCover);
  form.pm_MarkScreen->Items()->Items(0)->Click();
  EXPECT_EQ(form.log, (std::vector<std::string>{"down 1 30,40", "up 30,40", "act1"}));

  // Clicking the memo focuses it; typed keys go to it, the form previewing each key first.
  form.log.clear();
  SendMouseClick(mbLeft, 300, 150);
  EXPECT_EQ(form.ActiveControl(), form.memo);
  SendText("ab\rc");
  SendKey(VK_BACK, {}, u'\b');
  SendText("d");
  EXPECT_EQ(form.memo->Text(), "ab\r\nd");
  EXPECT_EQ(form.memo->Lines()->Count(), 2);
  EXPECT_EQ((*form.memo->Lines())[1], "d");
  EXPECT_EQ(form.memoChanges, 6);
  EXPECT_EQ(form.log.front(), "form key 65");
  EXPECT_EQ(form.log.size(), 6u);
}

TEST_F(Forms, OnPaintRunsAgainWhenTheFormGrows) {
  TForm form;
  form.SetBorderStyle(bsNone);
  form.SetBounds(10, 10, 100, 80);
  int paints = 0;
  form.OnPaint = [&](platform::TObject*) {
    ++paints;
    form.Canvas()->Brush.Color = clRed;
    form.Canvas()->FillRect(form.ClientRect());
  };
  form.Show();
  form.Surface();
  EXPECT_EQ(paints, 1);
  // Grown by its bounds, then by its client size (on a display, by the window manager: x11_forms_test).
  form.SetBounds(10, 10, 200, 150);
  const gdip::Bitmap* pixels = form.Surface();
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(Rgb(*pixels, 190, 140), 0xFF0000u);
  form.SetClientHeight(260);
  pixels = form.Surface();
  EXPECT_EQ(paints, 3);
  EXPECT_EQ(Rgb(*pixels, 190, 250), 0xFF0000u);
}

TEST_F(Forms, ActionsUpdateWhenTheLoopIsIdleAndNotDuringABusyTurn) {
  TApplication& app = Application();
  platform::MainLoop& loop = app.Loop();
  TForm form;
  form.SetBounds(0, 0, 200, 100);
  auto* list = new TActionList(&form);
  auto* shownAction = new TAction(&form);
  shownAction->SetActionList(list);
  auto* hiddenAction = new TAction(&form);
  hiddenAction->SetActionList(list);
  auto* shown = new TButton(&form);
  shown->SetParent(&form);
  shown->SetAction(shownAction);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetVisible(false);
  auto* hidden = new TButton(&form);
  hidden->SetParent(panel);  // visible itself, in a hidden panel
  hidden->SetAction(hiddenAction);
  TForm hiddenForm;
  auto* onHiddenForm = new TButton(&hiddenForm);
  onHiddenForm->SetParent(&hiddenForm);
  onHiddenForm->SetAction(hiddenAction);
  form.Show();

  int updates = 0, hiddenUpdates = 0;
  std::vector<int> seenWhileBusy;
  hiddenAction->OnUpdate = [&](platform::TObject*) { ++hiddenUpdates; };
  shownAction->OnUpdate = [&](platform::TObject*) {
    ++updates;
    shownAction->SetEnabled(false);  // what an update handler does
    loop.quit(0);
  };
  // A turn of work that posts more work: no update until all of it has run.
  loop.post([&] {
    seenWhileBusy.push_back(updates);
    loop.post([&] { seenWhileBusy.push_back(updates); });
  });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(seenWhileBusy, (std::vector<int>{0, 0}));
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(hiddenUpdates, 0);
  EXPECT_FALSE(shown->Enabled());
  EXPECT_FALSE(app.Terminated());
}

TEST_F(Forms, FormsAreWindowsWithTheirClassStyleAndBounds) {
  class TOverlay : public TForm {
   public:
    TOverlay() : TForm(nullptr) {}

   protected:
    void CreateParams(TCreateParams& params) override {
      TForm::CreateParams(params);
      params.ExStyle |= WS_EX_TOPMOST;
      params.WinClassName = "TScreenMarkForm{6F96F1EE-98D8-48E2-94AC-1E49842F662F}";
    }
  } overlay;
  overlay.SetBorderStyle(bsNone);
  overlay.SetWindowState(wsMaximized);
  overlay.Show();
  const HWND h = overlay.Handle();
  EXPECT_EQ(platform::win::FindWindow(std::string("TScreenMarkForm{6F96F1EE-98D8-48E2-94AC-1E49842F662F}")), h);
  EXPECT_TRUE(platform::win::IsTopMost(h));
  EXPECT_TRUE(platform::win::IsWindowVisible(h));
  EXPECT_EQ(platform::win::GetWindowRect(h), platform::win::GetScreenRect());
  EXPECT_EQ(FindForm(h), &overlay);
  SetWindowLong(h, GWL_EXSTYLE, GetWindowLong(h, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
  EXPECT_TRUE(overlay.ExStyle() & WS_EX_TOOLWINDOW);
  overlay.Hide();
  EXPECT_FALSE(platform::win::IsWindowVisible(h));

  // A bordered form keeps its client size and shows its caption bar.
  TForm dialog;
  dialog.SetBorderStyle(bsDialog);
  dialog.SetClientWidth(512);
  dialog.SetClientHeight(382);
  dialog.SetCaption("Settings");
  EXPECT_EQ(dialog.ClientWidth(), 512);
  EXPECT_EQ(dialog.Width(), 518);
  EXPECT_EQ(dialog.Height(), 382 + 25);
  dialog.SetPosition(poScreenCenter);
  dialog.Show();
  EXPECT_EQ(dialog.Left(), (platform::win::GetScreenWidth() - 518) / 2);
  EXPECT_EQ(platform::win::GetWindowText(dialog.Handle()), "Settings");
  const gdip::Bitmap* pixels = dialog.Surface();
  EXPECT_EQ(Rgb(*pixels, 100, 10), ColorToArgb(clActiveCaption) & 0xFFFFFF);
  EXPECT_EQ(Rgb(*pixels, 100, 100), ColorToArgb(clBtnFace) & 0xFFFFFF);
  // WM_CLOSE through the window closes (hides) it.
  platform::win::SendMessage(dialog.Handle(), platform::win::WM_CLOSE, 0, 0);
  EXPECT_FALSE(dialog.Visible());
}

// A window put in the top-most band by another call (SetWindowPos), as a program does with a
// form of its own, stays there when the form is hidden and shown again.
TEST_F(Forms, TopMostBandOutlivesHidingAndShowing) {
  TForm form;
  form.SetBorderStyle(bsNone);
  form.Show();
  const HWND h = form.Handle();
  platform::win::SetWindowPos(h, platform::win::HWND_TOPMOST, 0, 0, 0, 0,
                              platform::win::SWP_NOMOVE | platform::win::SWP_NOSIZE | platform::win::SWP_NOACTIVATE);
  form.Hide();
  form.Show();
  EXPECT_TRUE(platform::win::IsTopMost(h));
  platform::win::SetWindowPos(h, platform::win::HWND_NOTOPMOST, 0, 0, 0, 0,
                              platform::win::SWP_NOMOVE | platform::win::SWP_NOSIZE | platform::win::SWP_NOACTIVATE);
  form.Hide();
  form.Show();
  EXPECT_FALSE(platform::win::IsTopMost(h));
}

TEST_F(Forms, AFormWithAParentIsAChildDrawnIntoItsParent) {
  TForm canvas;
  canvas.SetBorderStyle(bsNone);
  canvas.SetBounds(100, 80, 300, 200);
  canvas.SetColor(clWhite);
  canvas.Show();
  // A borderless frame over the canvas, with a control of its own.
  TForm frame(&canvas);
  frame.SetBorderStyle(bsNone);
  frame.SetParent(&canvas);
  frame.SetBounds(40, 30, 100, 60);
  frame.SetColor(clBlue);
  auto* button = new TPanel(&frame);
  button->SetParent(&frame);
  button->SetBounds(10, 10, 20, 20);
  button->SetColor(clYellow);
  bool clicked = false;
  button->OnClick = [&](platform::TObject*) { clicked = true; };

  // Hidden at first; no window of its own, and none when shown.
  EXPECT_FALSE(frame.Visible());
  EXPECT_EQ(Rgb(*canvas.Surface(), 45, 35), 0xFFFFFFu);
  frame.Show();
  EXPECT_FALSE(frame.HandleAllocated());
  EXPECT_EQ(frame.Handle(), canvas.Handle());
  EXPECT_FALSE(frame.HandleAllocated());
  const gdip::Bitmap* pixels = canvas.Surface();
  EXPECT_EQ(Rgb(*pixels, 45, 35), 0x0000FFu);   // the frame, at its bounds in the canvas
  EXPECT_EQ(Rgb(*pixels, 55, 45), 0xFFFF00u);   // its control
  EXPECT_EQ(Rgb(*pixels, 139, 89), 0x0000FFu);
  EXPECT_EQ(Rgb(*pixels, 141, 91), 0xFFFFFFu);  // beyond it the canvas
  // On the screen the frame shows where the canvas puts it.
  const gdip::Bitmap screen = CaptureScreen();
  EXPECT_EQ(Rgb(screen, 100 + 45, 80 + 35), 0x0000FFu);
  int sx = 0, sy = 0;
  button->ClientToScreen(sx, sy);
  EXPECT_EQ(sx, 100 + 40 + 10);
  EXPECT_EQ(sy, 80 + 30 + 10);
  EXPECT_EQ(frame.GetParentForm(), &canvas);

  // The canvas routes the mouse into the frame's controls.
  canvas.DispatchMouseDown(mbLeft, {}, 55, 45);
  canvas.DispatchMouseUp(mbLeft, {}, 55, 45);
  EXPECT_TRUE(clicked);

  // Moving the frame moves its pixels; hiding it shows the canvas again.
  frame.SetBounds(150, 30, 100, 60);
  pixels = canvas.Surface();
  EXPECT_EQ(Rgb(*pixels, 45, 35), 0xFFFFFFu);
  EXPECT_EQ(Rgb(*pixels, 155, 35), 0x0000FFu);
  testing::SavePicture(*pixels, "child_form");
  frame.Hide();
  EXPECT_EQ(Rgb(*canvas.Surface(), 155, 35), 0xFFFFFFu);

  // Taken off its parent while shown, it is a window of its own again.
  frame.Show();
  frame.SetParent(nullptr);
  EXPECT_TRUE(frame.HandleAllocated());
  EXPECT_NE(frame.Handle(), canvas.Handle());
  EXPECT_TRUE(platform::win::IsWindowVisible(frame.Handle()));
  EXPECT_EQ(Rgb(*canvas.Surface(), 155, 35), 0xFFFFFFu);
  // And a child again: its window goes.
  const HWND own = frame.Handle();
  frame.SetParent(&canvas);
  EXPECT_FALSE(frame.HandleAllocated());
  EXPECT_FALSE(platform::win::IsWindow(own));
  EXPECT_EQ(Rgb(*canvas.Surface(), 155, 35), 0x0000FFu);
}

TEST_F(Forms, MessagesToTheWindowReachTheFormsWndProc) {
  class TReceiver : public TForm {
   public:
    WPARAM got = 0;

   protected:
    LRESULT WndProc(UINT msg, WPARAM w, LPARAM l) override {
      if (msg != platform::win::WM_USER + 432) return TForm::WndProc(msg, w, l);
      got = w;
      return 1;
    }
  } form;
  EXPECT_EQ(platform::win::SendMessage(form.Handle(), platform::win::WM_USER + 432, 7, 0), 1);
  EXPECT_EQ(form.got, 7u);
  EXPECT_EQ(form.Perform(platform::win::WM_USER + 432, 8, 0), 1);
  EXPECT_EQ(form.got, 8u);
  EXPECT_TRUE(platform::win::PostMessage(form.Handle(), platform::win::WM_USER + 432, 9, 0));
  Application().ProcessMessages();
  EXPECT_EQ(form.got, 9u);
}

TEST_F(Forms, ModalFormsEndWithTheButtonPressed) {
  TForm dialog;
  auto* ok = new TButton(&dialog);
  ok->SetParent(&dialog);
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  auto* cancel = new TButton(&dialog);
  cancel->SetParent(&dialog);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  int begins = 0, ends = 0;
  Application().OnModalBegin = [&](platform::TObject*) { ++begins; };
  Application().OnModalEnd = [&](platform::TObject*) { ++ends; };
  struct Reset {
    ~Reset() {
      Application().ModalDriver = nullptr;
      Application().OnModalBegin = nullptr;
      Application().OnModalEnd = nullptr;
    }
  } reset;

  Application().ModalDriver = [](TCustomForm& form) { form.DispatchKeyDown(VK_RETURN, {}); };
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_FALSE(dialog.Visible());
  Application().ModalDriver = [](TCustomForm& form) { form.DispatchKeyDown(VK_ESCAPE, {}); };
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  Application().ModalDriver = nullptr;  // nobody answers: cancelled
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_EQ(begins, 3);
  EXPECT_EQ(ends, 3);
  EXPECT_EQ(Application().ModalLevel(), 0);
}

TEST_F(Forms, ReleasedFormIsFreedByTheLoop) {
  auto* form = new TForm();
  form->SetName("Transient");
  form->OnClose = [](platform::TObject*, TCloseAction& action) { action = caFree; };
  form->Show();
  form->Close();
  const auto before = vcl::Forms();
  EXPECT_NE(std::find(before.begin(), before.end(), form), before.end());
  Application().ProcessMessages();
  const auto forms = vcl::Forms();
  EXPECT_EQ(std::find(forms.begin(), forms.end(), form), forms.end());
}

}  // namespace
}  // namespace vcl

namespace vcl {
namespace {

class FormLifetime : public platform::win::testing::FreshRuntime {};

TEST_F(FormLifetime, ControlsGoWithTheirOwnerWhateverTheirParents) {
  auto* form = new TForm();
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  auto* edit = new TEdit(form);
  edit->SetParent(panel);
  auto* label = new TLabel(form);
  label->SetParent(panel);
  label->SetFocusControl(edit);
  auto* bar = new TRzToolbar(form);
  bar->SetParent(form);
  auto* tool = new TRzToolButton(form);
  tool->SetParent(bar);
  form->Show();
  edit->SetFocus();
  EXPECT_EQ(form->ActiveControl(), edit);
  // A panel freed first leaves its children without a parent; they stay the form's.
  delete panel;
  EXPECT_EQ(edit->Parent(), nullptr);
  EXPECT_EQ(form->ActiveControl(), nullptr);
  delete edit;
  EXPECT_EQ(label->FocusControl(), nullptr);
  // A control that frees itself in its click handler is not touched afterwards.
  auto* button = new TButton(form);
  button->SetParent(form);
  button->SetBounds(10, 10, 50, 20);
  button->OnClick = [button](platform::TObject*) { delete button; };
  form->DispatchMouseDown(mbLeft, {}, 20, 20);
  form->DispatchMouseUp(mbLeft, {}, 20, 20);
  EXPECT_EQ(form->ControlAtPos(20, 20), nullptr);
  delete form;
}

// A form that says when it is freed.
struct TTrackedForm : TForm {
  explicit TTrackedForm(bool& gone) : gone_(gone) {}
  ~TTrackedForm() override { gone_ = true; }
  bool& gone_;
};

TEST_F(FormLifetime, NoFormIsFreedOrClosedWhileADialogRunsOverItButOnceItReturns) {
  namespace win = platform::win;
  bool closedGone = false, releasedGone = false, freedGone = false;
  int closes = 0;
  auto* closed = new TTrackedForm(closedGone);
  closed->OnClose = [&](platform::TObject*, TCloseAction& action) {
    ++closes;
    action = caFree;
  };
  closed->Show();
  auto* released = new TTrackedForm(releasedGone);
  auto* freed = new TTrackedForm(freedGone);
  freed->Show();

  // A helper's dialog, opened by a handler of these forms that waits in it.
  std::optional<TFormHandlerScope> handlers[3];
  handlers[0].emplace(closed);
  handlers[1].emplace(released);
  handlers[2].emplace(freed);
  Application().ModalStarted();
  win::PostMessage(closed->Handle(), win::WM_CLOSE, 0, 0);
  win::PostMessage(closed->Handle(), win::WM_CLOSE, 0, 0);
  released->Release();
  freed->FreeUnlessInDialog();
  Application().ProcessMessages();
  Application().ProcessMessages();
  EXPECT_EQ(closes, 0);
  EXPECT_FALSE(closedGone);
  EXPECT_FALSE(releasedGone);
  EXPECT_FALSE(freedGone);
  EXPECT_FALSE(freed->Visible()) << "gone from the screen at once";

  // A modal form over it: its own close works, the others still wait.
  TForm box;
  bool boxClosed = false;
  Application().ModalDriver = [&](TCustomForm& f) {
    win::PostMessage(f.Handle(), win::WM_CLOSE, 0, 0);
    Application().ProcessMessages();
    boxClosed = f.ModalResult() == mrCancel;
  };
  box.ShowModal();
  Application().ModalDriver = nullptr;
  EXPECT_TRUE(boxClosed);
  EXPECT_EQ(closes, 0);

  Application().ModalFinished();
  for (auto& handler : handlers) handler.reset();
  Application().ProcessMessages();
  Application().ProcessMessages();
  EXPECT_EQ(closes, 1) << "the person's close, once";
  EXPECT_TRUE(closedGone);
  EXPECT_TRUE(releasedGone);
  EXPECT_TRUE(freedGone);

  // With no dialog running, a free is at once.
  bool plainGone = false;
  auto* plain = new TTrackedForm(plainGone);
  plain->FreeUnlessInDialog();
  EXPECT_TRUE(plainGone);
}

// A dialog none of the form's handlers opened (a message box of the program's, a modal form
// of another form) does not keep a closed form: it goes at once. One its own handler waits in
// keeps it, hidden and never shown again, until the dialog returns.
TEST_F(FormLifetime, AClosedFormWaitsOnlyForADialogItsOwnHandlerOpened) {
  bool unrelatedGone = false, ownGone = false;
  auto freeOnClose = [](platform::TObject*, TCloseAction& action) { action = caFree; };
  auto* unrelated = new TTrackedForm(unrelatedGone);
  unrelated->OnClose = freeOnClose;
  unrelated->Show();
  auto* own = new TTrackedForm(ownGone);
  own->OnClose = freeOnClose;
  own->Show();
  TForm other;
  {
    const TFormHandlerScope otherHandler(&other);
    Application().ModalStarted();  // opened by another form's handler
    unrelated->Close();
    Application().ProcessMessages();
    EXPECT_TRUE(unrelatedGone) << "freed while another form's dialog runs";
    {
      const TFormHandlerScope ownHandler(own);
      Application().ModalStarted();  // the form's own colour dialog, over the other one
    }
    own->Close();
    Application().ProcessMessages();
    EXPECT_FALSE(ownGone);
    EXPECT_FALSE(own->Visible()) << "gone from the screen at once";
    EXPECT_TRUE(own->Released());
    own->Show();
    EXPECT_FALSE(own->Visible()) << "a closing form is never shown again";
    Application().ModalFinished();
    Application().ProcessMessages();
    Application().ProcessMessages();
    EXPECT_TRUE(ownGone) << "freed once its dialog returned";
    Application().ModalFinished();
  }
}

// The window manager's close asked again while the form's close handler asks the person (a
// save question) is the same close: answered Cancel, the question does not come back.
TEST_F(FormLifetime, ACloseAskedAgainDuringTheCloseQuestionIsTheSameClose) {
  namespace win = platform::win;
  TForm form;
  int questions = 0;
  form.OnClose = [&](platform::TObject*, TCloseAction& action) {
    ++questions;
    Application().ModalStarted();  // the question's box, as its handler opens it
    win::PostMessage(form.Handle(), win::WM_CLOSE, 0, 0);
    Application().ProcessMessages();
    Application().ModalFinished();
    action = caNone;  // Cancel
  };
  form.Show();
  win::PostMessage(form.Handle(), win::WM_CLOSE, 0, 0);
  for (int turn = 0; turn < 4; ++turn) Application().ProcessMessages();
  EXPECT_EQ(questions, 1);
  EXPECT_TRUE(form.Visible());
}

// A close handler that fails (the loop reports it) does not leave the form deaf to closes.
TEST_F(FormLifetime, AFormWhoseCloseHandlerFailedClosesOnTheNextClose) {
  namespace win = platform::win;
  TForm form;
  int queries = 0;
  form.OnCloseQuery = [&](platform::TObject*, bool&) {
    if (++queries == 1) throw std::runtime_error("the first close fails");
  };
  form.Show();
  win::PostMessage(form.Handle(), win::WM_CLOSE, 0, 0);
  Application().ProcessMessages();
  EXPECT_EQ(queries, 1);
  EXPECT_TRUE(form.Visible());
  win::PostMessage(form.Handle(), win::WM_CLOSE, 0, 0);
  Application().ProcessMessages();
  EXPECT_EQ(queries, 2) << "the next close is asked";
  EXPECT_FALSE(form.Visible()) << "and closes";
}

TEST_F(FormLifetime, WorkerThreadsHandCallsToTheMainLoop) {
  platform::MainLoop& loop = Application().Loop();
  bool ran = false;
  std::thread worker = platform::startThread("worker", [&] {
    Application().Loop().post([&] { ran = true; });
  });
  worker.join();
  EXPECT_FALSE(ran);
  Application().ProcessMessages();
  EXPECT_TRUE(ran);
  EXPECT_EQ(&Application().Loop(), &loop);
}

TEST_F(FormLifetime, ClosingTheMainFormEndsTheApplication) {
  platform::VirtualClock clock;
  platform::ScopedClock use(clock);
  TApplication& app = Application();
  auto* main = app.CreateForm<TForm>();
  EXPECT_EQ(app.MainForm(), main);
  EXPECT_EQ(main->Owner(), &app);
  app.SetShowMainForm(false);  // the programs' hidden main form
  auto* timer = new TTimer(main);
  timer->SetInterval(250);
  timer->OnTimer = [main](platform::TObject*) { main->Close(); };
  EXPECT_EQ(app.Run(), 0);
  EXPECT_TRUE(app.Terminated());
  EXPECT_FALSE(main->Visible());
  EXPECT_EQ(platform::nowMs(), 250);
  delete main;
  EXPECT_EQ(app.MainForm(), nullptr);
}

TEST_F(Forms, AltF4ClosesTheFormAsWindowsDoes) {
  const struct {
    const char* name;
    TShiftState shift;
    bool keyTaken;  // the form's key preview takes the key
    bool closes;
  } rows[] = {
      {"Alt+F4", {ssAlt}, false, true},
      {"F4 alone", {}, false, false},
      {"Ctrl+Alt+F4", {ssAlt, ssCtrl}, false, false},
      {"Alt+F4 taken by the form's handler", {ssAlt}, true, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TForm form;
    form.SetKeyPreview(true);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    int closes = 0;
    form.OnClose = [&](platform::TObject*, TCloseAction&) { ++closes; };
    form.OnKeyDown = [&](platform::TObject*, std::uint16_t& key, TShiftState) {
      if (r.keyTaken) key = 0;
    };
    form.Show();
    form.SetActiveControl(edit);
    form.DispatchKeyDown(VK_F4, r.shift);
    EXPECT_EQ(closes, r.closes ? 1 : 0);
    EXPECT_EQ(form.Visible(), !r.closes);
  }
  // The window menu's Close reaches the form as it would from the window manager's menu.
  TForm form;
  form.Show();
  platform::win::SendMessage(form.Handle(), platform::win::WM_SYSCOMMAND, platform::win::SC_CLOSE, 0);
  EXPECT_FALSE(form.Visible());
}

TEST_F(Forms, ANoActivateFormShowsWithoutTakingTheForeground) {
  TForm active;
  active.SetBounds(0, 0, 100, 100);
  active.Show();
  ASSERT_EQ(platform::win::GetForegroundWindow(), active.Handle());
  TForm quiet;
  quiet.SetBounds(50, 50, 100, 100);
  quiet.SetExStyle(quiet.ExStyle() | WS_EX_NOACTIVATE);
  quiet.Show();
  EXPECT_TRUE(platform::win::IsWindowVisible(quiet.Handle()));
  EXPECT_EQ(platform::win::GetForegroundWindow(), active.Handle());
  TForm other;
  other.SetBounds(80, 80, 100, 100);
  other.Show();
  EXPECT_EQ(platform::win::GetForegroundWindow(), other.Handle());
}

}  // namespace
}  // namespace vcl
