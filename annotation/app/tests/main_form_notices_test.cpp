// The notices of the tool windows: choices of the popups (routed to the tool-selection window,
// the board program or the main form itself; settings reloaded, changed, saved and announced),
// the overlay's requests, the windows' ends; and the screen-marking pen's begin and end.

#include <filesystem>

#include "annotation/common/app_messages.h"
#include "annotation/common/common_fn.h"
#include "annotation/common/hard_toolbar.h"
#include "main_form_fixture.h"
#include "platform/vcl/dialogs.h"

namespace annotation::testing {
namespace {

// A window of another program, played in this thread: records the messages that reach it and
// answers the presence probe as told.
class SiblingWindow {
 public:
  SiblingWindow(std::string_view className, bool ready = true) : ready_(ready) {
    window_ =
        win::CreateWindow(std::string(className), "",
                          [this](win::HWND self, win::UINT msg, win::WPARAM wp, win::LPARAM lp) -> win::LRESULT {
                            if (msg != WM_HARDTOOLBAR_CMD && msg != WM_SOFTBAR_SELECTTOOL && msg != WM_CONFIG_CHANGED)
                              return 0;
                            if (msg == WM_HARDTOOLBAR_CMD && !IsWindowGuard(self, wp)) return 0;
                            std::string name = msg == WM_HARDTOOLBAR_CMD      ? "cmd"
                                               : msg == WM_SOFTBAR_SELECTTOOL ? "select tool"
                                                                              : "config changed";
                            received.push_back(name + " " + std::to_string(lp));
                            return msg == WM_HARDTOOLBAR_CMD && (lp != hctCheckReady || ready_) ? 1 : 0;
                          });
  }
  ~SiblingWindow() { win::DestroyWindow(window_); }
  win::HWND Handle() const { return window_; }
  Lines received;

 private:
  bool ready_;
  win::HWND window_ = 0;
};

// The popup that made the choice is still held when its choice comes back as a command to the
// main form, which drops it first.
Lines DroppedThen(const std::string& popup, Lines then) {
  then.insert(then.begin(), "drop " + popup);
  return then;
}

class MainFormNotices : public MainFormUser {
 protected:
  MainFormNotices() { Start(); }
  TRecordingPopup& Popup(TPopupKind kind, int number = 0) {
    Form().ShowPopup(kind, number, {});
    Forms().Take();
    return *Forms().LastPopup;
  }
};

TEST_F(MainFormNotices, APenChoiceGoesToTheToolSelectionWindowElseTheReadyBoardElseItself) {
  struct Row {
    const char* name;
    bool selection, board, boardReady;
    int pen;
    Lines selectionGot, boardGot, toolForms;
  };
  const Row rows[] = {
      {"tool-selection window, pen 1", true, true, true, 1, {"select tool 2"}, {}, {}},
      {"tool-selection window, pen 2", true, false, false, 2, {"select tool 3"}, {}, {}},
      {"ready board, pen 1", false, true, true, 1, {}, {"cmd 2", "cmd 5"}, {}},
      {"ready board, pen 2", false, true, true, 2, {}, {"cmd 2", "cmd 10"}, {}},
      {"board not ready: to itself",
       false,
       true,
       false,
       1,
       {},
       {"cmd 2"},
       DroppedThen("pen popup 1", NewOverlay("NormalPen"))},
      {"neither: to itself", false, false, false, 2, {}, {}, DroppedThen("pen popup 2", NewOverlay("ArtPen"))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Start();
    std::optional<SiblingWindow> selection, board;
    if (row.selection) selection.emplace(kToolSelectionWindowClass);
    if (row.board) board.emplace(kBoardWindowClass, row.boardReady);
    TRecordingPopup& pen = Popup(TPopupKind::Pen, row.pen);
    pen.Notices.OnPenChosen(row.pen);
    EXPECT_EQ(selection ? selection->received : Lines{}, row.selectionGot);
    EXPECT_EQ(board ? board->received : Lines{}, row.boardGot);
    EXPECT_EQ(Forms().Take(), row.toolForms);
  }
}

TEST_F(MainFormNotices, AnEraserChoiceIsSavedOverTheFileAndAnnouncedBeforeItIsRouted) {
  SiblingWindow board(kBoardWindowClass, false);
  {
    TConfigInfo other;  // another program's change since the last load
    other.ScreenMarkInfo()->SmallEraserSize = 77;
    ASSERT_TRUE(other.Save());
  }
  Popup(TPopupKind::Eraser).Notices.OnEraserChosen(boardctrl::eteRectangleEraser);
  TConfigInfo stored;
  EXPECT_EQ(stored.ScreenMarkInfo()->EraserType, boardctrl::eteRectangleEraser);
  EXPECT_EQ(stored.ScreenMarkInfo()->SmallEraserSize, 77);
  // Announced to the board (no probe), then code 12 to itself: the board did not answer.
  EXPECT_EQ(board.received, (Lines{"config changed 0", "cmd 2"}));
  EXPECT_EQ(Forms().Take(), Lines{"drop eraser popup"}) << "no overlay for the eraser";

  SiblingWindow selection(kToolSelectionWindowClass);
  Popup(TPopupKind::Eraser).Notices.OnEraserChosen(boardctrl::eteBigEraser);
  EXPECT_EQ(selection.received, Lines{"select tool 4"});
}

TEST_F(MainFormNotices, ASnapshotModeChoiceIsSavedAndTakesTheSnapshot) {
  Popup(TPopupKind::Snapshot).Notices.OnSnapshotModeChosen(smeEllipse);
  EXPECT_EQ(TConfigInfo().SnapshotInfo()->SnapshotMode, smeEllipse);
  vcl::Application().ProcessMessages();  // a marked snapshot runs from the loop
  EXPECT_EQ(Forms().Take(), DroppedThen("snapshot popup", {"capture smeEllipse camera"}));
}

TEST_F(MainFormNotices, AListChoiceIsSavedAnnouncedToEveryOtherWindowAndRun) {
  SiblingWindow softbar(kSoftbarWindowClass), other("SomeProgram");
  // Lists with an address each, as the settings dialog would have saved them.
  for (TBaseCustomBtnInfoList* list : {static_cast<TBaseCustomBtnInfoList*>(ConfigInfo().WebSiteList()),
                                       static_cast<TBaseCustomBtnInfoList*>(ConfigInfo().R36F2List())}) {
    list->Clear();
    for (const char* path : {"https://one.example.org/", "two.example.org"}) {
      auto entry = std::make_unique<TCustomBtnInfo>(cboCustom, "site");
      entry->Path = path;
      list->Add(std::move(entry));
    }
  }
  ASSERT_TRUE(ConfigInfo().Save());

  struct Row {
    const char* name;
    std::function<void()> choose;
    std::function<int(TConfigInfo&)> storedIndex;
    std::string opened;
  };
  const Row rows[] = {
      {"web site", [&] { Popup(TPopupKind::WebSite).Notices.OnItemChosen(1); },
       [](TConfigInfo& c) { return c.WebSiteList()->GetDefaultIndex(); }, "http://two.example.org"},
      {"F2 list", [&] { Popup(TPopupKind::CustomFn, 2).Notices.OnItemChosen(0); },
       [](TConfigInfo& c) { return c.R36F2List()->GetDefaultIndex(); }, "https://one.example.org/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    launcher_.clear();
    softbar.received.clear();
    other.received.clear();
    const int expected = row.name == std::string("web site") ? 1 : 0;
    row.choose();
    win::PumpMessages();
    TConfigInfo stored;
    EXPECT_EQ(row.storedIndex(stored), expected);
    // Posted to every top-level window but the main form's, and once more to the soft toolbar.
    EXPECT_EQ(other.received, Lines{"config changed 0"});
    EXPECT_EQ(softbar.received, (Lines{"config changed 0", "config changed 0"}));
    bool opened = false;
    for (const auto& r : launcher_.requests())
      if (r.target.find(row.opened) != std::string::npos) opened = true;
    EXPECT_TRUE(opened) << row.opened;
  }
}

TEST_F(MainFormNotices, SettingsButtonsOfTheListPopupsOpenTheirPage) {
  const std::pair<TPopupKind, int> rows[][2] = {{{TPopupKind::WebSite, 0}, {TPopupKind::WebSite, 6}},
                                                {{TPopupKind::CustomFn, 1}, {TPopupKind::CustomFn, 7}},
                                                {{TPopupKind::CustomFn, 2}, {TPopupKind::CustomFn, 8}}};
  for (const auto& row : rows) {
    Start();
    Popup(row[0].first, row[0].second).Notices.OnConfigClick();
    EXPECT_EQ(Forms().Take(), (Lines{"drop " + std::string(PopupKindName(row[0].first)) + " popup" +
                                         (row[0].second ? " " + std::to_string(row[0].second) : ""),
                                     "create settings", "settings: page " + std::to_string(row[1].second)}));
  }
}

TEST_F(MainFormNotices, EndsOfTheWindowsAreForgottenAndLateOnesIgnored) {
  // A popup's end; a second popup of the kind is not forgotten by the first one's late end.
  TRecordingPopup& first = Popup(TPopupKind::Eraser);
  first.Notices.OnPopupDestroy();
  EXPECT_EQ(Form().Popup(TPopupKind::Eraser), nullptr);
  TRecordingPopup& second = Popup(TPopupKind::Eraser);
  first.Notices.OnPopupDestroy();
  EXPECT_EQ(Form().Popup(TPopupKind::Eraser), &second);

  // The settings dialog.
  Form().ShowConfig(2);
  Forms().LastConfig->OnDestroyNotify();
  EXPECT_EQ(Form().ConfigDialog(), nullptr);

  // A closed reveal frees the overlay in its blank mode, and only then.
  MakeOverlay();
  Form().ShowReveal();
  Forms().Take();
  Forms().LastReveal->OnClosed();
  EXPECT_EQ(Form().Reveal(), nullptr);
  EXPECT_NE(Form().Overlay(), nullptr);
  Form().ShowSpotlight();
  Forms().LastOverlay->IsBlank = true;
  Forms().Take();
  Forms().LastSpotlight->OnClosed();
  EXPECT_EQ(Forms().Take(), Lines{"free overlay"});
  EXPECT_EQ(Form().Overlay(), nullptr);

  // The overlay's own end.
  TRecordingOverlay& overlay = MakeOverlay();
  overlay.Notices.OnOverlayDestroyed();
  EXPECT_EQ(Form().Overlay(), nullptr);
  Cmd(5);
  EXPECT_EQ(Forms().Take(), NewOverlay("NormalPen")) << "a new overlay is made";
}

TEST_F(MainFormNotices, TheOverlaysRequests) {
  TRecordingOverlay& overlay = MakeOverlay();
  overlay.Notices.OnConfigRequest();
  EXPECT_EQ(Forms().Take(), (Lines{"create settings", "settings: page 0"}));

  // Save as picture: the output mode becomes "save to file" and the full screen is taken.
  ConfigInfo().SnapshotInfo()->OutputMode = somPasteToClipboard;
  ConfigInfo().SnapshotInfo()->SnapshotMode = smeEllipse;
  Forms().CaptureSucceeds = true;
  overlay.Notices.OnSaveAsPicture();
  EXPECT_EQ(TConfigInfo().SnapshotInfo()->OutputMode, somSaveToFile);
  EXPECT_EQ(Forms().Take(), (Lines{"overlay: repaint", "capture smeFullScreen camera"}));
  const std::filesystem::path slides = ConfigInfo().SnapshotInfo()->SaveAsPath;
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(slides))
    pictures += entry.path().filename().string().rfind("PIC ", 0) == 0;
  EXPECT_EQ(pictures, 1);

  // Save to board: the output mode changes; a capture the person cancelled outputs nothing.
  Forms().CaptureSucceeds = false;
  overlay.Notices.OnSaveToBoard();
  EXPECT_EQ(TConfigInfo().SnapshotInfo()->OutputMode, somPasteToBoardExe);
  EXPECT_TRUE(launcher_.requests().empty()) << "no board program started";
}

TEST_F(MainFormNotices, ASnapshotThatDidNotGoWhereAskedOrWasNotWrittenIsToldWithItsFile) {
  vcl::TScriptedDialogService dialogs;
  vcl::SetDialogService(&dialogs);
  TRecordingOverlay& overlay = MakeOverlay();
  Forms().CaptureSucceeds = true;
  ConfigInfo().SnapshotInfo()->SaveAsPath = (root_ / "shots").string();
  ConfigInfo().Save();

  // No board program: the picture goes where saved ones go, the box says where, the setting stays.
  overlay.Notices.OnSaveToBoard();
  EXPECT_TRUE(dialogs.MessageBoxes.empty()) << "told once the command has returned";
  vcl::Application().ProcessMessages();
  ASSERT_EQ(dialogs.MessageBoxes.size(), 1u);
  const std::string told = dialogs.MessageBoxes[0].Request.Text;
  EXPECT_NE(told.find(Form().ResSnapshotSavedForNoBoard), std::string::npos) << told;
  const std::string file = told.substr(told.find('\n') + 1);
  EXPECT_EQ(std::filesystem::path(file).parent_path(), root_ / "shots");
  EXPECT_TRUE(std::filesystem::is_regular_file(file)) << told;
  EXPECT_EQ(TConfigInfo().SnapshotInfo()->OutputMode, somPasteToBoardExe);

  // A folder that cannot be made: the box names the file and the reason.
  dialogs.MessageBoxes.clear();
  write(root_ / "a file", "x");
  ConfigInfo().SnapshotInfo()->SaveAsPath = (root_ / "a file" / "shots").string();
  ConfigInfo().Save();
  overlay.Notices.OnSaveAsPicture();
  vcl::Application().ProcessMessages();
  ASSERT_EQ(dialogs.MessageBoxes.size(), 1u);
  const std::string error = dialogs.MessageBoxes[0].Request.Text;
  EXPECT_NE(error.find(Form().ResSnapshotNotSaved), std::string::npos) << error;
  EXPECT_NE(error.find((root_ / "a file" / "shots" / "PIC ").string()), std::string::npos) << error;
  // The picture is not dropped: it is kept in the default folder, and the box says where.
  const std::string keptLine = "\n" + Form().ResSnapshotKeptAt;
  ASSERT_NE(error.find(keptLine), std::string::npos) << error;
  const std::string kept = error.substr(error.find(keptLine) + keptLine.size());
  EXPECT_EQ(std::filesystem::path(kept).parent_path().string() + "/", TCommonfn::GetUserDocDir() + "Slides/");
  EXPECT_TRUE(std::filesystem::is_regular_file(kept)) << error;

  // The default folder cannot be written either: the picture is kept on the clipboard.
  dialogs.MessageBoxes.clear();
  std::filesystem::remove_all(TCommonfn::GetUserDocDir() + "Slides");
  write(TCommonfn::GetUserDocDir() + "Slides", "x");
  overlay.Notices.OnSaveAsPicture();
  vcl::Application().ProcessMessages();
  ASSERT_EQ(dialogs.MessageBoxes.size(), 1u);
  const std::string onClipboard = dialogs.MessageBoxes[0].Request.Text;
  EXPECT_NE(onClipboard.find(Form().ResSnapshotNotSaved), std::string::npos) << onClipboard;
  EXPECT_NE(onClipboard.find("\n" + Form().ResSnapshotKeptOnClipboard), std::string::npos) << onClipboard;
  vcl::SetDialogService(nullptr);
}

TEST_F(MainFormNotices, TheOverlaysSaveRequestsKeepWhatAnotherProgramWrote) {
  TRecordingOverlay& overlay = MakeOverlay();
  for (const auto& request : {overlay.Notices.OnSaveAsPicture, overlay.Notices.OnSaveToBoard}) {
    ConfigInfo().SnapshotInfo()->OutputMode = somPasteToClipboard;
    ConfigInfo().ScreenMarkInfo()->EraserType = boardctrl::eteSmallEraser;
    {
      TConfigInfo other;
      other.SnapshotInfo()->OutputMode = somPasteToClipboard;
      other.ScreenMarkInfo()->EraserType = boardctrl::etePolygonEraser;
      ASSERT_TRUE(other.Save());
    }
    request();
    EXPECT_EQ(TConfigInfo().ScreenMarkInfo()->EraserType, boardctrl::etePolygonEraser);
  }
  EXPECT_EQ(TConfigInfo().SnapshotInfo()->OutputMode, somPasteToBoardExe);
}

TEST_F(MainFormNotices, TheScreenMarkingPenKeepsWhatAnotherProgramWroteBeforeBeginAndEnd) {
  {
    TConfigInfo other;
    other.ScreenMarkInfo()->PenData1()->SetStyle(boardctrl::bpsHighlightPen);
    other.ScreenMarkInfo()->EraserType = boardctrl::etePolygonEraser;
    ASSERT_TRUE(other.Save());
  }
  win::SendMessage(self_, WM_SCREENMARKPEN_BEGIN, 0, 0);
  EXPECT_EQ(Form().RememberedPenStyle(), boardctrl::bpsHighlightPen);
  {
    TConfigInfo stored;
    const boardctrl::TRuvoPenData& pen = *stored.ScreenMarkInfo()->PenData1();
    EXPECT_EQ(pen.GetStyle(), boardctrl::bpsScreenMarkPen);
    EXPECT_EQ(pen.GetPen()->Brush()->GetSolidColor(), 0xFFFF0000u);
    EXPECT_EQ(stored.ScreenMarkInfo()->EraserType, boardctrl::etePolygonEraser) << "the other program's change is kept";
    stored.ScreenMarkInfo()->SmallEraserSize = 66;  // and another one while marking
    ASSERT_TRUE(stored.Save());
  }
  win::SendMessage(self_, WM_SCREENMARKPEN_END, 0, 0);
  TConfigInfo stored;
  const boardctrl::TRuvoPenData& pen = *stored.ScreenMarkInfo()->PenData1();
  EXPECT_EQ(pen.GetStyle(), boardctrl::bpsHighlightPen);
  EXPECT_EQ(pen.PenOf(boardctrl::bpsScreenMarkPen)->Brush()->GetSolidColor(), 0xFFFF0000u) << "the colour stays red";
  EXPECT_EQ(stored.ScreenMarkInfo()->SmallEraserSize, 66);
  EXPECT_EQ(stored.ScreenMarkInfo()->EraserType, boardctrl::etePolygonEraser);
}

}  // namespace
}  // namespace annotation::testing
