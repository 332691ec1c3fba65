#include "platform/vcl/dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core_testing/test_folder.h"
#include "platform/debug_output.h"
#include "platform/win/screen.h"
#include "platform/win_testing/runtime_fixture.h"

namespace vcl {
namespace {

using Dialogs = platform::win::testing::FreshRuntime;

TEST(MessageBoxFlags, ButtonsAndTheDefaultResult) {
  struct Case { unsigned flags; int result; };
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_OK | MB_DEFBUTTON2, IDOK},  // no second button: the first
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3, IDCANCEL},
      {MB_YESNOCANCEL | MB_DEFBUTTON4, IDYES},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageBoxDefaultResult(c.flags), c.result) << std::hex << c.flags;
  EXPECT_EQ(MessageBoxButtons(MB_YESNOCANCEL), (std::vector<int>{IDYES, IDNO, IDCANCEL}));
}

TEST_F(Dialogs, TheDefaultServiceAnswersLikeEnterAndLogsTheBox) {
  std::string logged;
  platform::setDebugOutputSink([&](std::string_view text) { logged += text; });
  EXPECT_EQ(DialogService().MessageBox({0, "Save?", "Confirm", MB_YESNO | MB_DEFBUTTON2}), IDNO);
  platform::setDebugOutputSink({});
  EXPECT_NE(logged.find("Save?"), std::string::npos);
  EXPECT_EQ(DialogService().BrowseForFolder({0, "Pick", "", "/tmp"}), std::nullopt);
  TColorRequest color;
  EXPECT_FALSE(DialogService().ChooseColor(color));
}

TEST_F(Dialogs, ScriptedAnswersComeInOrderAndEachBoxIsRecordedOnItsParentsMonitor) {
  platform::testing::ScopedEnv env;
  env.set("CT_EXTRA_MONITORS", "1280x1024+1920+0");
  platform::win::HWND owner =
      platform::win::CreateWindow("TOwner", "", [](auto, auto, auto, auto) -> platform::win::LRESULT { return 0; });
  platform::win::MoveWindow(owner, 2000, 100, 300, 200);

  TScriptedDialogService script;
  TScopedDialogService installed(script);
  script.MessageBoxAnswers = {IDCANCEL};
  EXPECT_EQ(DialogService().MessageBox({owner, "a", "c", MB_YESNOCANCEL}), IDCANCEL);
  EXPECT_EQ(DialogService().MessageBox({0, "b", "c", MB_OKCANCEL | MB_DEFBUTTON2}), IDCANCEL) << "queue empty";
  ASSERT_EQ(script.MessageBoxes.size(), 2u);
  EXPECT_EQ(script.MessageBoxes[0].Monitor, (platform::win::Rect{1920, 0, 3200, 1024}));
  EXPECT_EQ(script.MessageBoxes[1].Monitor, platform::win::GetScreenRect());

  script.MessageBoxAnswers = {IDYES};
  EXPECT_THROW(DialogService().MessageBox({0, "x", "c", MB_OK}), platform::AssertionFailed)
      << "an answer the box cannot give is a mistake in the test";
}

TEST_F(Dialogs, ColourDialogKeepsSixteenCustomColoursInTheVclForm) {
  TScriptedDialogService script;
  TScopedDialogService installed(script);
  TColorDialog dialog;
  dialog.Options.Include(cdFullOpen);
  dialog.Color = clRed;
  dialog.CustomColors().SetText("ColorA=FF0000\r\nColorC=00ff00\r\nColorD=nonsense\r\n");
  script.NextCustomColors = std::vector<TColor>{clBlue, clWhite, clLime, 0x123456};
  script.ColorAnswers = {std::nullopt};
  EXPECT_FALSE(dialog.Execute());
  ASSERT_EQ(script.ColorDialogs.size(), 1u);
  const TColorRequest& opened = script.ColorDialogs[0];
  EXPECT_TRUE(opened.FullOpen);
  EXPECT_EQ(opened.Color, clRed);
  ASSERT_EQ(opened.CustomColors.size(), 16u);
  EXPECT_EQ(opened.CustomColors[0], clBlue);
  EXPECT_EQ(opened.CustomColors[1], clWhite) << "a missing line is white";
  EXPECT_EQ(opened.CustomColors[2], clLime);
  EXPECT_EQ(opened.CustomColors[3], clWhite) << "an unreadable line is white";
  EXPECT_EQ(dialog.Color, clRed) << "cancelled";
  EXPECT_EQ(dialog.CustomColors().Count(), 16);
  EXPECT_EQ(dialog.CustomColors().Values("ColorD"), "123456") << "custom colours survive a cancel";
  EXPECT_EQ(dialog.CustomColors().Values("ColorP"), "FFFFFF");

  script.ColorAnswers = {clYellow};
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Color, clYellow);
}

TEST_F(Dialogs, OpenDialogTakesTheChosenFileAndKeepsItsOwnOnCancel) {
  // The default service has no one to choose: Cancel.
  TOpenDialog quiet;
  quiet.FileName = "kept.png";
  EXPECT_FALSE(quiet.Execute());
  EXPECT_EQ(quiet.FileName, "kept.png");

  TScriptedDialogService scripted;
  TScopedDialogService use(scripted);
  scripted.OpenFileAnswers = {"/pictures/a.png", std::nullopt};
  TOpenPictureDialog dialog;
  dialog.Title = "Texture";
  dialog.InitialDir = "/pictures/";
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, "/pictures/a.png");
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, "/pictures/a.png");
  EXPECT_FALSE(dialog.Execute());  // an empty queue cancels
  ASSERT_EQ(scripted.OpenFileDialogs.size(), 3u);
  const TOpenFileRequest& first = scripted.OpenFileDialogs[0];
  EXPECT_EQ(first.Title, "Texture");
  EXPECT_EQ(first.InitialDir, "/pictures/");
  EXPECT_EQ(scripted.OpenFileDialogs[1].FileName, "/pictures/a.png");
  // The picture dialog offers what TPicture reads, all of it first.
  EXPECT_EQ(first.Filter.rfind("All (", 0), 0u);
  for (const char* ext : {"*.bmp", "*.png", "*.jpg", "*.gif", "*.ico", "*.emf", "*.wmf"})
    EXPECT_NE(first.Filter.find(ext), std::string::npos) << ext;
  EXPECT_NE(first.Filter.find("|Portable Network Graphics (*.png)|*.png"), std::string::npos);
}

TEST_F(Dialogs, TheFontDialogStartsWithItsFontAndTakesTheChoice) {
  TFontDialog quiet;
  quiet.Font().SetName("Arial");
  EXPECT_FALSE(quiet.Execute());  // the default service: Cancel
  EXPECT_EQ(quiet.Font().GetName(), "Arial");

  TScriptedDialogService scripted;
  TScopedDialogService use(scripted);
  TFontRequest chosen;
  chosen.Owner = 77;  // not the answer's to set
  chosen.Name = "SimSun";
  chosen.Size = 20;
  chosen.Style = TFontStyles{fsItalic};
  chosen.Color = clBlue;
  TFontRequest unusable = chosen;
  unusable.Size = 0;
  scripted.FontAnswers = {chosen, std::nullopt, unusable};
  TFontDialog dialog;
  dialog.ParentWindow = 5;
  dialog.Font().SetName("Tahoma");
  dialog.Font().SetSize(9);
  dialog.Font().SetStyle(TFontStyles{fsBold});
  dialog.Font().SetCharset(GB2312_CHARSET);
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Font().GetName(), "SimSun");
  EXPECT_EQ(dialog.Font().GetSize(), 20);
  EXPECT_TRUE(dialog.Font().GetStyle() == TFontStyles{fsItalic});
  EXPECT_EQ(dialog.Font().GetColor(), clBlue);
  EXPECT_EQ(dialog.Font().GetCharset(), GB2312_CHARSET);  // not part of the choice
  EXPECT_FALSE(dialog.Execute());
  EXPECT_FALSE(dialog.Execute());  // a font without a size is no choice
  EXPECT_EQ(dialog.Font().GetName(), "SimSun");
  ASSERT_EQ(scripted.FontDialogs.size(), 3u);
  EXPECT_EQ(scripted.FontDialogs[0].Owner, 5u);
  EXPECT_EQ(scripted.FontDialogs[0].Name, "Tahoma");
  EXPECT_EQ(scripted.FontDialogs[0].Size, 9);
  EXPECT_TRUE(scripted.FontDialogs[0].Style == TFontStyles{fsBold});
  EXPECT_EQ(scripted.FontDialogs[1].Name, "SimSun");
}

}  // namespace
}  // namespace vcl
