#include "platform/vcl/helper_dialogs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core_testing/test_folder.h"
#include "platform/debug_output.h"
#include "platform/vcl/forms.h"
#include "platform/win_testing/runtime_fixture.h"

namespace vcl {
namespace {

using Strings = std::vector<std::string>;

TEST(HelperDialogArgs, EachDialogAsksItsHelperWithOneArgumentPerItem) {
  TOpenFileRequest picture;
  picture.Title = "Open; rm -rf ~ $(x)";  // one argument whatever it holds
  picture.Filter = "Pictures (*.png;*.jpg)|*.png; *.jpg|All files|*.*|Broken";
  picture.InitialDir = "/home/me/My Pictures";
  picture.FileName = "sky.png";
  EXPECT_EQ(OpenFileHelperArgs("zenity", picture),
            (Strings{"zenity", "--file-selection", "--title=Open; rm -rf ~ $(x)",
                     "--filename=/home/me/My Pictures/sky.png", "--file-filter=Pictures (*.png;*.jpg) | *.png *.jpg",
                     "--file-filter=All files | *.*"}));
  TOpenFileRequest bare;
  bare.InitialDir = "/tmp/";
  EXPECT_EQ(OpenFileHelperArgs("z", bare), (Strings{"z", "--file-selection", "--filename=/tmp/"}));
  bare.FileName = "/etc/hosts";  // a full name wins over the folder
  EXPECT_EQ(OpenFileHelperArgs("z", bare), (Strings{"z", "--file-selection", "--filename=/etc/hosts"}));

  EXPECT_EQ(FolderHelperArgs("zenity", {0, "Choose a folder", "", "/srv/shots"}),
            (Strings{"zenity", "--file-selection", "--directory", "--title=Choose a folder", "--filename=/srv/shots/"}));
  EXPECT_EQ(FolderHelperArgs("zenity", {}), (Strings{"zenity", "--file-selection", "--directory"}));

  TColorRequest color;
  color.Color = static_cast<TColor>(0x00336699);  // 0x00BBGGRR
  // zenity's colour chooser takes no button labels (zenity 3.44 dies of them).
  EXPECT_EQ(ColorHelperArgs("zenity", color), (Strings{"zenity", "--color-selection", "--color=#996633", "--show-palette"}));
  color.FullOpen = true;
  color.Color = clWhite;
  EXPECT_EQ(ColorHelperArgs("zenity", color), (Strings{"zenity", "--color-selection", "--color=#ffffff"}));

  TFontRequest font;
  font.Name = "DejaVu Sans";
  font.Size = 12;
  font.Style = TFontStyles{fsBold, fsItalic, fsUnderline};
  EXPECT_EQ(FontHelperArgs("yad", font), (Strings{"yad", "--font", "--fontname=DejaVu Sans Bold Italic 12", "--button=OK:0",
                                                "--button=Cancel:1"}));
  EXPECT_EQ(FontHelperArgs("yad", {}), (Strings{"yad", "--font", "--button=OK:0", "--button=Cancel:1"}));
  // The program's own texts label the buttons.
  TDialogButtonCaptions& captions = DialogButtonCaptions();
  const TDialogButtonCaptions before = captions;
  captions.Ok = "确定";
  captions.Cancel = "取消";
  EXPECT_EQ(FontHelperArgs("yad", {}), (Strings{"yad", "--font", "--button=确定:0", "--button=取消:1"}));
  captions = before;
}

TEST(HelperDialogArgs, PlainArgumentsKeepTheKindAndTheStartingValueOnly) {
  EXPECT_EQ(PlainHelperArgs({"zenity", "--color-selection", "--color=#996633", "--show-palette", "--title=Pen"}),
            (Strings{"zenity", "--color-selection", "--color=#996633"}));
  EXPECT_EQ(PlainHelperArgs({"yad", "--font", "--title=T", "--fontname=Serif 9", "--button=OK:0", "--button=Cancel:1"}),
            (Strings{"yad", "--font", "--fontname=Serif 9"}));
  EXPECT_EQ(PlainHelperArgs({"zenity", "--file-selection", "--directory", "--title=x", "--filename=/tmp/"}),
            (Strings{"zenity", "--file-selection", "--directory", "--filename=/tmp/"}));
  EXPECT_EQ(PlainHelperArgs({"zenity", "--file-selection", "--file-filter=All | *.*"}),
            (Strings{"zenity", "--file-selection"}));
}

TEST(HelperDialogAnswers, ColoursAreReadInEachFormAndNonsenseIsNoColour) {
  struct Case {
    const char* text;
    std::optional<TColor> color;
  };
  const Case cases[] = {
      {"rgb(255,0,0)\n", static_cast<TColor>(0x0000FF)},
      {"rgba(1, 2, 3, 0.5)", static_cast<TColor>(0x030201)},
      {"#0080ff", static_cast<TColor>(0xFF8000)},
      {"rgb(256,0,0)", std::nullopt},
      {"rgb(1,2)", std::nullopt},
      {"rgb(1,2,3,4)", std::nullopt},
      {"rgba(1,2,3)", std::nullopt},
      {"#12345", std::nullopt},
      {"#12345g", std::nullopt},
      {"hsl(1,2,3)", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseHelperColor(c.text), c.color) << c.text;
}

TEST(HelperDialogAnswers, FontsAreReadFromTheirDescription) {
  struct Case {
    const char* text;
    bool ok;
    const char* name;
    int size;
    TFontStyles style;
  };
  const Case cases[] = {
      {"DejaVu Sans Bold Italic 12\n", true, "DejaVu Sans", 12, {fsBold, fsItalic}},
      {"Noto Serif CJK SC 10.6", true, "Noto Serif CJK SC", 11, {}},
      {"Sans, Oblique Semi-Bold 9|", true, "Sans", 9, {fsItalic}},
      {"Bold 12", true, "Bold", 12, {}},  // a family is never taken for a style
      {"Sans 12px", false, "", 0, {}},
      {"Sans 0", false, "", 0, {}},
      {"Sans 99999", false, "", 0, {}},
      {"Sans", false, "", 0, {}},
      {"", false, "", 0, {}},
  };
  for (const Case& c : cases) {
    TFontRequest request;
    request.Name = "Tahoma";
    request.Size = 8;
    request.Style = TFontStyles{fsUnderline};
    ASSERT_EQ(ParseHelperFont(c.text, request), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_EQ(request.Name, "Tahoma");
      continue;
    }
    EXPECT_EQ(request.Name, c.name) << c.text;
    EXPECT_EQ(request.Size, c.size) << c.text;
    TFontStyles expected = c.style;
    expected.Include(fsUnderline);  // not the helper's to change
    EXPECT_TRUE(request.Style == expected) << c.text;
  }
}

// Stand-in helpers: shell scripts that write their arguments, one a line, and answer.
class HelperDialogs : public platform::win::testing::FreshRuntime {
 protected:
  std::string Helper(const std::string& name, const std::string& body) {
    const std::filesystem::path path = folder_ / name;
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (folder_ / "args").string() << "'\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
    return path.string();
  }
  Strings Args() const {
    Strings lines;
    std::ifstream in(folder_ / "args");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::string CaptureLog(const std::function<void()>& run) {
    std::string logged;
    platform::setDebugOutputSink([&](std::string_view text) { logged += text; });
    run();
    platform::setDebugOutputSink({});
    return logged;
  }
  platform::testing::TestFolder folder_{"helpers"};
};

TEST_F(HelperDialogs, TheHelpersAnswerIsTheChoice) {
  THelperDialogs helpers;
  helpers.Zenity = Helper("zenity", "printf '/home/me/a picture.png\\n'");
  TOpenFileRequest open;
  open.Title = "Texture";
  EXPECT_EQ(helpers.OpenFile(open), "/home/me/a picture.png");
  EXPECT_EQ(Args(), (Strings{"--file-selection", "--title=Texture"}));

  EXPECT_EQ(helpers.BrowseForFolder({0, "Save to", "", "/tmp"}), "/home/me/a picture.png");
  EXPECT_EQ(Args(), (Strings{"--file-selection", "--directory", "--title=Save to", "--filename=/tmp/"}));

  helpers.Zenity = Helper("zenity", "echo 'rgb(10,20,30)'");
  TColorRequest color;
  color.Color = clRed;
  color.CustomColors.assign(kCustomColorCount, clYellow);
  EXPECT_TRUE(helpers.ChooseColor(color));
  EXPECT_EQ(color.Color, static_cast<TColor>(0x1E140A));
  EXPECT_EQ(color.CustomColors, std::vector<TColor>(kCustomColorCount, clYellow));
  EXPECT_EQ(Args(), (Strings{"--color-selection", "--color=#ff0000", "--show-palette"}));

  helpers.Yad = Helper("yad", "echo 'Serif Bold 14'");
  TFontRequest font;
  font.Name = "Tahoma";
  font.Size = 8;
  EXPECT_TRUE(helpers.ChooseFont(font));
  EXPECT_EQ(font.Name, "Serif");
  EXPECT_EQ(font.Size, 14);
  EXPECT_TRUE(font.Style == TFontStyles{fsBold});
  EXPECT_EQ(Args(), (Strings{"--font", "--fontname=Tahoma 8", "--button=OK:0", "--button=Cancel:1"}));
}

// A helper's window says which program asks: the calling form's caption (the owner, else this
// program's window with the keyboard), else the program's title; a title asked for wins.
TEST_F(HelperDialogs, AHelperIsTitledAsTheFormThatCalledIt) {
  THelperDialogs helpers;
  helpers.Yad = Helper("yad", "echo 'Serif 14'");
  helpers.Zenity = Helper("zenity", "echo 'rgb(1,2,3)'");
  Application().SetTitle("批注");
  TFontRequest font;
  EXPECT_TRUE(helpers.ChooseFont(font));
  EXPECT_EQ(Args()[1], "--title=批注") << "no form: the program's title";
  TForm settings;
  settings.SetCaption("设置");
  settings.Show();
  platform::win::SetForegroundWindow(settings.Handle());
  TColorRequest color;
  EXPECT_TRUE(helpers.ChooseColor(color));
  EXPECT_EQ(Args()[2], "--title=设置") << "the form with the keyboard";
  TForm other;
  other.SetCaption("遮屏");
  font.Owner = other.Handle();
  EXPECT_TRUE(helpers.ChooseFont(font));
  EXPECT_EQ(Args()[1], "--title=遮屏") << "the owner";
  TOpenFileRequest open;
  open.Title = "Texture";
  helpers.Zenity = Helper("zenity", "echo /tmp/a.png");
  EXPECT_TRUE(helpers.OpenFile(open));
  EXPECT_EQ(Args()[1], "--title=Texture");
  Application().SetTitle("");
}

TEST_F(HelperDialogs, CancelAFailureOrAMissingHelperAnswersCancelWithOneLogLine) {
  struct Case {
    const char* what;
    std::string program;  // "" : a program that does not exist
  };
  const Case cases[] = {
      {"cancelled", Helper("cancel", "exit 1")},
      {"an error", Helper("error", "exit 255")},
      {"no answer", Helper("silent", "exit 0")},
      {"missing", (folder_ / "no such helper").string()},
  };
  for (const Case& c : cases) {
    THelperDialogs helpers;
    helpers.Zenity = helpers.Yad = c.program;
    TColorRequest color;
    color.Color = clLime;
    TFontRequest font;
    font.Name = "Tahoma";
    std::optional<std::string> file, folder;
    bool colorChosen = true, fontChosen = true;
    const std::string logged = CaptureLog([&] {
      file = helpers.OpenFile({});
      folder = helpers.BrowseForFolder({});
      colorChosen = helpers.ChooseColor(color);
      fontChosen = helpers.ChooseFont(font);
    });
    EXPECT_EQ(file, std::nullopt) << c.what;
    EXPECT_EQ(folder, std::nullopt) << c.what;
    EXPECT_FALSE(colorChosen) << c.what;
    EXPECT_FALSE(fontChosen) << c.what;
    EXPECT_EQ(color.Color, clLime) << c.what;
    EXPECT_EQ(font.Name, "Tahoma") << c.what;
    // An empty answer of the file choosers is a plain Cancel; every other failure logs once.
    const std::size_t lines = static_cast<std::size_t>(std::count(logged.begin(), logged.end(), '\n'));
    EXPECT_EQ(lines, std::string(c.what) == "no answer" ? 2u : 4u) << c.what << ": " << logged;
  }

  // A colour or font chooser answering something unreadable is Cancel too.
  THelperDialogs helpers;
  helpers.Zenity = helpers.Yad = Helper("nonsense", "echo 'not a colour or font'");
  TColorRequest color;
  TFontRequest font;
  const std::string logged = CaptureLog([&] {
    EXPECT_FALSE(helpers.ChooseColor(color));
    EXPECT_FALSE(helpers.ChooseFont(font));
  });
  EXPECT_NE(logged.find("answered no colour"), std::string::npos) << logged;
  EXPECT_NE(logged.find("answered no font"), std::string::npos) << logged;
}

// A helper that dies of a signal has not answered: the failure is logged and the helper asked
// once more with its plain arguments; one that dies again is logged as no dialog shown. Neither
// reads as the person's Cancel.
TEST_F(HelperDialogs, AHelperThatDiesOfASignalIsAFailureAskedAgainPlainly) {
  // Dies as zenity 3.44 does on an option it cannot take; answers when asked plainly.
  const std::string picky = Helper("picky", "for a; do case \"$a\" in --show-palette|--title=*) kill -SEGV $$;; esac; done\n"
                                            "echo 'rgb(10,20,30)'");
  THelperDialogs helpers;
  helpers.Zenity = picky;
  TColorRequest color;
  color.Title = "Pen";
  bool chosen = false;
  std::string logged = CaptureLog([&] { chosen = helpers.ChooseColor(color); });
  EXPECT_TRUE(chosen) << logged;
  EXPECT_EQ(color.Color, static_cast<TColor>(0x1E140A));
  EXPECT_EQ(Args(), (Strings{"--color-selection", "--color=#000000"})) << "asked again plainly";
  EXPECT_NE(logged.find("failed (died of signal 11)"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("Cancel"), std::string::npos) << logged;

  // Dying whatever it is asked: no colour, the request untouched, and the log says the dialog
  // was not shown, twice asked.
  helpers.Zenity = Helper("crashing", "echo 'rgb(1,2,3)'; kill -SEGV $$");
  color.Color = clLime;
  logged = CaptureLog([&] { chosen = helpers.ChooseColor(color); });
  EXPECT_FALSE(chosen);
  EXPECT_EQ(color.Color, clLime);
  EXPECT_NE(logged.find("asked again without its options"), std::string::npos) << logged;
  EXPECT_NE(logged.find("the dialog could not be shown"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("Cancel"), std::string::npos) << logged;
  EXPECT_EQ(Args(), (Strings{"--color-selection", "--color=#00ff00"}));
}

TEST_F(HelperDialogs, TheLoopRunsWhileTheHelperIsOpenAndTheDialogIsModal) {
  // The helper answers only once a call posted to the loop has run, so a loop that waited
  // for it would never see the answer (the helper gives up after about five seconds).
  const std::string go = (folder_ / "go").string();
  THelperDialogs helpers;
  helpers.Zenity = Helper("zenity", "i=0; while [ ! -e '" + go + "' ] && [ $i -lt 500 ]; do sleep 0.01; i=$((i+1)); done\n"
                                    "[ -e '" + go + "' ] || exit 3\necho /chosen");
  bool modalWhileOpen = false, inputBlocked = false;
  Application().Loop().post([&] {
    modalWhileOpen = Application().ModalLevel() == 1;
    inputBlocked = detail::HelperDialogOpen();
    std::ofstream{go};
  });
  EXPECT_EQ(helpers.OpenFile({}), "/chosen");
  EXPECT_TRUE(modalWhileOpen);
  EXPECT_TRUE(inputBlocked);
  EXPECT_EQ(Application().ModalLevel(), 0);
  EXPECT_FALSE(detail::HelperDialogOpen());
}

}  // namespace
}  // namespace vcl
