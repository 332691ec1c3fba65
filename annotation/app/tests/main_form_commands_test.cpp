// The hard-toolbar commands of the main form: every code with its answer and the tool-form
// calls it makes, in the states that change them.

#include <functional>

#include "annotation/common/hard_toolbar.h"
#include "main_form_fixture.h"

namespace annotation::testing {
namespace {

using Setup = std::function<void(TMainForm&, TRecordingToolForms&)>;

struct Row {
  const char* name;
  Setup setup;
  int code, page, extra;
  win::LRESULT result;
  Lines lines;
};

class MainFormCommands : public MainFormUser {
 protected:
  void Check(const Row& row, const std::function<win::LRESULT(const Row&)>& send) {
    SCOPED_TRACE(row.name);
    Start();
    if (row.setup) row.setup(Form(), Forms());
    Forms().Take();
    EXPECT_EQ(send(row), row.result);
    EXPECT_EQ(Forms().Take(), row.lines);
  }
};

// States the commands meet.
void overlayShown(TMainForm& f, TRecordingToolForms& r) {
  f.RunScreenMarkTool("NormalPen");
  r.LastOverlay->IsVisible = true;
}
void overlayHidden(TMainForm& f, TRecordingToolForms& r) {
  f.RunScreenMarkTool("NormalPen");
  r.LastOverlay->IsVisible = false;
}
void overlayZooming(TMainForm& f, TRecordingToolForms& r) {
  overlayShown(f, r);
  r.LastOverlay->Zooming = true;
}
void blankOverlayWithSpotlight(TMainForm& f, TRecordingToolForms& r) {
  overlayShown(f, r);
  r.LastOverlay->IsBlank = true;
  f.ShowSpotlight();
}
void blankOverlayWithReveal(TMainForm& f, TRecordingToolForms& r) {
  overlayShown(f, r);
  r.LastOverlay->IsBlank = true;
  f.ShowReveal();
}
void zoomingOverlayWithSpotlight(TMainForm& f, TRecordingToolForms& r) {
  overlayZooming(f, r);
  f.ShowSpotlight();
}
void spotlight(TMainForm& f, TRecordingToolForms&) { f.ShowSpotlight(); }
void reveal(TMainForm& f, TRecordingToolForms&) { f.ShowReveal(); }
// The toolbox and eraser popups, a busy pen popup and the snapshot popup after it.
void busyPenPopup(TMainForm& f, TRecordingToolForms& r) {
  f.ShowPopup(TPopupKind::ToolBox, 0, {});
  f.ShowPopup(TPopupKind::Eraser, 0, {});
  f.ShowPopup(TPopupKind::Pen, 1, {});
  r.LastPopup->IsBusy = true;
  f.ShowPopup(TPopupKind::Snapshot, 0, {});
}
void idlePopups(TMainForm& f, TRecordingToolForms&) {
  f.ShowPopup(TPopupKind::WebSite, 0, {});
  f.ShowPopup(TPopupKind::Pen, 2, {});
  f.ShowPopup(TPopupKind::ToolBox, 0, {});
}

TEST_F(MainFormCommands, EveryCodeAnswersAndCallsTheToolFormsAsTheTableSays) {
  const Lines none;
  const Row rows[] = {
      {"0 none", nullptr, 0, 0, 0, 0, none},
      {"1 check active", nullptr, 1, 0, 0, 0, none},
      {"2 presence probe", nullptr, 2, 0, 0, 1, none},
      {"3 bring to front", nullptr, 3, 0, 0, 0, none},
      {"4 internet", nullptr, 4, 0, 0, 0, none},
      {"5 first pen", nullptr, 5, 0, 0, 1, NewOverlay("NormalPen")},
      {"5 first pen, overlay there", overlayShown, 5, 0, 0, 1, {"overlay: mode NormalPen"}},
      {"5 first pen while a stroke is drawn",
       [](TMainForm& f, TRecordingToolForms& r) {
         overlayShown(f, r);
         r.LastOverlay->ButtonDown = true;
       },
       5, 0, 0, 1, none},
      {"6 thin pen", nullptr, 6, 0, 0, 0, none},
      {"7", nullptr, 7, 0, 0, 0, none},
      {"8", nullptr, 8, 0, 0, 0, none},
      {"9", nullptr, 9, 0, 0, 0, none},
      {"10 art pen", nullptr, 10, 0, 0, 1, NewOverlay("ArtPen")},
      {"11 Office snap view", nullptr, 11, 0, 0, 1, NewOverlay("OfficeSnapView")},
      {"12 eraser without an overlay", nullptr, 12, 0, 0, 0, none},
      {"12 eraser, hidden overlay", overlayHidden, 12, 0, 0, 0, none},
      {"12 eraser, shown overlay", overlayShown, 12, 0, 0, 1, {"overlay: mode Eraser"}},
      {"13", nullptr, 13, 0, 0, 0, none},
      {"14", nullptr, 14, 0, 0, 0, none},
      {"15 clean without an overlay", nullptr, 15, 0, 0, 0, none},
      {"15 clean, hidden overlay", overlayHidden, 15, 0, 0, 0, none},
      {"15 clean, shown overlay", overlayShown, 15, 0, 0, 1, {"overlay: mode Clean"}},
      {"16 zoom frees the spotlight",
       spotlight,
       16,
       0,
       0,
       1,
       {"free spotlight", "create overlay", "overlay: show", "overlay: mode ZoomIn", "beep"}},
      {"16 zoom frees the reveal",
       reveal,
       16,
       0,
       0,
       1,
       {"free reveal", "create overlay", "overlay: show", "overlay: mode ZoomIn", "beep"}},
      {"17 spotlight", nullptr, 17, 0, 0, 1, {"create spotlight, owner none", "spotlight: show"}},
      {"17 spotlight frees the reveal, owned by the overlay",
       [](TMainForm& f, TRecordingToolForms& r) {
         overlayShown(f, r);
         f.ShowReveal();
       },
       17,
       0,
       0,
       1,
       {"free reveal", "create spotlight, owner overlay", "spotlight: show"}},
      {"17 spotlight shown again", spotlight, 17, 0, 0, 1, {"spotlight: show"}},
      {"18 reveal", nullptr, 18, 0, 0, 1, {"create reveal, owner none", "reveal: show"}},
      {"18 reveal frees the spotlight",
       spotlight,
       18,
       0,
       0,
       1,
       {"free spotlight", "create reveal, owner none", "reveal: show"}},
      {"19 snapshot", nullptr, 19, 0, 0, 1, {"capture smeFullScreen camera"}},
      {"19 snapshot repaints the overlay first",
       overlayShown,
       19,
       0,
       0,
       1,
       {"overlay: repaint", "capture smeFullScreen camera"}},
      {"20 escape with nothing", nullptr, 20, 0, 0, 0, none},
      {"20 escape frees the overlay", overlayShown, 20, 0, 0, 1, {"free overlay"}},
      {"20 escape during a zoom capture", overlayZooming, 20, 0, 0, 0, none},
      {"20 escape: spotlight, then the blank overlay",
       blankOverlayWithSpotlight,
       20,
       0,
       0,
       1,
       {"free spotlight", "free overlay"}},
      {"20 escape: reveal, then the blank overlay",
       blankOverlayWithReveal,
       20,
       0,
       0,
       1,
       {"free reveal", "free overlay"}},
      {"20 escape: spotlight over a zoom capture", zoomingOverlayWithSpotlight, 20, 0, 0, 1, {"free spotlight"}},
      {"20 escape leaves a busy pen popup alone", busyPenPopup, 20, 0, 0, 0, none},
      {"21 settings page 4", nullptr, 21, 4, 0, 1, {"create settings", "settings: page 4"}},
      {"21 settings page 11", nullptr, 21, 11, 0, 1, {"create settings", "settings: page 11"}},
      {"21 settings page 12 opens page 0", nullptr, 21, 12, 0, 1, {"create settings", "settings: page 0"}},
      {"21 settings shown again",
       [](TMainForm& f, TRecordingToolForms&) { f.ShowConfig(1); },
       21,
       3,
       0,
       1,
       {"settings: page 3"}},
      {"22 nothing to close", nullptr, 22, 0, 0, 1, none},
      {"22 closes the reveal, and the blank overlay with it",
       blankOverlayWithReveal,
       22,
       0,
       0,
       1,
       {"close reveal", "free overlay"}},
      {"22 closes the spotlight", spotlight, 22, 0, 0, 1, {"close spotlight"}},
      {"23 toolbox", nullptr, 23, 0, 0, 0, none},
      {"24 R36 F1", nullptr, 24, 0, 0, 0, none},
      {"25 R36 F2", nullptr, 25, 0, 0, 0, none},
      {"26 long press internet",
       nullptr,
       26,
       0,
       1,
       0,
       {"create web-site popup", "web-site popup: show side 1 own place"}},
      {"27 long press first pen", nullptr, 27, 0, 1, 1, {"create pen popup 1", "pen popup 1: show side 1 own place"}},
      {"28 long press second pen", nullptr, 28, 0, 2, 1, {"create pen popup 2", "pen popup 2: show side 2 own place"}},
      {"29 long press eraser", nullptr, 29, 0, 3, 1, {"create eraser popup", "eraser popup: show side 3 own place"}},
      {"30 long press snapshot",
       nullptr,
       30,
       0,
       0,
       1,
       {"create snapshot popup", "snapshot popup: show side 0 own place"}},
      {"31 long press toolbox", nullptr, 31, 0, 1, 1, {"create toolbox popup", "toolbox popup: show side 1 own place"}},
      {"32 long press F1",
       nullptr,
       32,
       0,
       1,
       0,
       {"create custom-function popup 1", "custom-function popup 1: show side 1 own place"}},
      {"33 long press F2",
       nullptr,
       33,
       0,
       1,
       0,
       {"create custom-function popup 2", "custom-function popup 2: show side 1 own place"}},
      {"34 beyond the codes", nullptr, 34, 0, 0, 0, none},
      {"255", nullptr, 255, 0, 0, 0, none},
      {"popups are dropped in order first",
       idlePopups,
       27,
       0,
       1,
       1,
       {"drop toolbox popup", "drop pen popup 2", "drop web-site popup", "create pen popup 1",
        "pen popup 1: show side 1 own place"}},
      {"a busy pen popup refuses, the popups before it dropped",
       busyPenPopup,
       5,
       0,
       0,
       0,
       {"drop toolbox popup", "drop eraser popup"}},
      {"the probe passes a busy pen popup", busyPenPopup, 2, 0, 0, 1, none},
  };
  for (const Row& row : rows) Check(row, [this](const Row& r) { return Cmd(r.code, r.page, r.extra); });
}

TEST_F(MainFormCommands, ABusyPenPopupKeepsItselfAndThePopupsAfterIt) {
  Start();
  busyPenPopup(Form(), Forms());
  EXPECT_EQ(Cmd(18), 0);
  EXPECT_EQ(Form().Popup(TPopupKind::ToolBox), nullptr);
  EXPECT_EQ(Form().Popup(TPopupKind::Eraser), nullptr);
  EXPECT_NE(Form().Popup(TPopupKind::Pen), nullptr);
  EXPECT_NE(Form().Popup(TPopupKind::Snapshot), nullptr);
  EXPECT_EQ(Form().Reveal(), nullptr) << "the command was dropped";
}

TEST_F(MainFormCommands, AWrongGuardChangesNothing) {
  Start();
  for (const int code : {2, 5, 18, 20, 21, 27}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(win::SendMessage(self_, WM_HARDTOOLBAR_CMD, WindowGuard(self_) + 1, CmdParam(code)), 0);
    EXPECT_EQ(win::SendMessage(self_, WM_HARDTOOLBAR_CMD, 0, CmdParam(code)), 0);
  }
  EXPECT_EQ(Forms().Take(), Lines{});
}

TEST_F(MainFormCommands, PointCommandsOpenThePopupsAtThePointWithoutAGuard) {
  const Lines none;
  const Row rows[] = {
      {"26 internet", nullptr, 26, 0, 2, 0, {"create web-site popup", "web-site popup: show side 2 at (100,200)"}},
      {"27 first pen", nullptr, 27, 0, 1, 1, {"create pen popup 1", "pen popup 1: show side 1 at (100,200)"}},
      {"28 second pen", nullptr, 28, 0, 1, 1, {"create pen popup 2", "pen popup 2: show side 1 at (100,200)"}},
      {"29 eraser", nullptr, 29, 0, 0, 1, {"create eraser popup", "eraser popup: show side 0 at (100,200)"}},
      {"30 snapshot", nullptr, 30, 0, 3, 1, {"create snapshot popup", "snapshot popup: show side 3 at (100,200)"}},
      {"31 toolbox", nullptr, 31, 0, 1, 1, {"create toolbox popup", "toolbox popup: show side 1 at (100,200)"}},
      {"32 F1",
       nullptr,
       32,
       0,
       1,
       0,
       {"create custom-function popup 1", "custom-function popup 1: show side 1 at (100,200)"}},
      {"33 F2",
       nullptr,
       33,
       0,
       1,
       0,
       {"create custom-function popup 2", "custom-function popup 2: show side 1 at (100,200)"}},
      {"2 is no point command", nullptr, 2, 0, 0, 0, none},
      {"5 is no point command", nullptr, 5, 0, 0, 0, none},
      {"25", nullptr, 25, 0, 0, 0, none},
      {"34", nullptr, 34, 0, 0, 0, none},
      {"a busy pen popup refuses", busyPenPopup, 29, 0, 0, 0, {"drop toolbox popup", "drop eraser popup"}},
      {"other popups are dropped first",
       idlePopups,
       30,
       0,
       0,
       1,
       {"drop toolbox popup", "drop pen popup 2", "drop web-site popup", "create snapshot popup",
        "snapshot popup: show side 0 at (100,200)"}},
  };
  for (const Row& row : rows) Check(row, [this](const Row& r) { return PointCmd(r.code, 100, 200, r.extra); });

  // A point left of and above the primary monitor keeps its sign.
  Start();
  EXPECT_EQ(PointCmd(27, -10, -20, 1), 1);
  EXPECT_EQ(Forms().Take(), (Lines{"create pen popup 1", "pen popup 1: show side 1 at (-10,-20)"}));
}

TEST_F(MainFormCommands, TheToolboxCommandRunsTheSelectedEntryOnly) {
  Start();
  TToolBoxBtnInfoList& tools = *ConfigInfo().ToolBoxBtnInfoList();
  ASSERT_GT(tools.Count(), 0);
  const std::string program = makeProgram("tool.sh");
  tools.GetItems(0)->SetFileName(program);
  tools.SelectedIndex = 0;
  EXPECT_EQ(Cmd(23), 0);
  ASSERT_EQ(launcher_.requests().size(), 1u);
  EXPECT_EQ(launcher_.requests()[0].argv.at(0), program);
  launcher_.clear();
  for (const int index : {-1, tools.Count(), 1000}) {
    tools.SelectedIndex = index;
    EXPECT_EQ(Cmd(23), 0);
  }
  EXPECT_TRUE(launcher_.requests().empty());
}

TEST_F(MainFormCommands, TheWindowClassIsTheOneSiblingsLookFor) {
  Start();
  EXPECT_EQ(win::GetClassName(self_), std::string(kAnnotationWindowClass));
  EXPECT_EQ(THardToolBarCmd::FindAnnotationWindow(true), self_);
  EXPECT_EQ(AnnotationWindowClass("TScreenMarkForm"), std::string(kScreenMarkWindowClass));
  EXPECT_EQ(Form().Width(), 0);
  EXPECT_FALSE(win::IsWindowVisible(self_));
}

TEST_F(MainFormCommands, TheEndFreesOverlaySpotlightAndSettingsInThatOrder) {
  Start();
  Form().ShowConfig(0);
  Form().ShowSpotlight();
  overlayShown(Form(), Forms());
  Forms().Take();
  form_.reset();
  EXPECT_EQ(Forms().Take(), (Lines{"free overlay", "free spotlight", "free settings"}));
  Start();
  Form().ShowReveal();
  Forms().Take();
  form_.reset();
  EXPECT_EQ(Forms().Take(), (Lines{"free reveal"}));
}

}  // namespace
}  // namespace annotation::testing
