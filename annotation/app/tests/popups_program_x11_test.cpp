// The real program's long-press popups on the test program's Xvfb, opened as a sibling program
// asks for them and read back from the server: the pen sample's frame, the tool box's icons, and
// the popups' Chinese texts in the project's fonts when the program is started by hand from the
// build's bin folder.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core_testing/test_folder.h"
#include "platform/x11_testing/display_harness.h"

namespace annotation {
namespace {

namespace fs = std::filesystem;
using platform::x11::testing::Colour;
using platform::x11::testing::Display;
using platform::x11::testing::Picture;
using platform::x11::testing::Program;
using platform::x11::testing::Rect;
using platform::x11::testing::SameColour;
using platform::x11::testing::UserFolders;

constexpr const char* kGuid = "{C390B18F-2DB5-4821-92A8-53B0D270B5B4}";
constexpr Colour kWhite = 0xFFFFFF;

class PopupsProgramX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(d.name().empty()) << "Xvfb did not start";
    d.reset();
  }
  // The shown window of one of the program's forms; 0 while there is none.
  xcb_window_t formWindow(const std::string& form) {
    for (const std::string& name : {form, form + kGuid + ".UnicodeClass", form + kGuid})
      if (xcb_window_t w = d.windowOfClass(name)) return w;
    return 0;
  }
  // The form's pixels once it is shown and `ready` holds for them; empty when that did not come
  // within a program's start (each case's form is the first its program shows). Popups close
  // themselves a few seconds after they open with the pointer away, so the picture is taken as
  // it comes.
  Picture shownForm(const std::string& form, const std::function<bool(const Picture&)>& ready) {
    Picture shot;
    d.waitUntil([&] {
      const xcb_window_t w = formWindow(form);
      if (!w) return false;
      shot = d.grab(d.bounds(w));
      return !shot.empty() && ready(shot);
    }, Program::kStartLimit);
    return shot;
  }
  // Config.ini of the person the folders stand for.
  static void writeConfig(const UserFolders& folders, const std::string& xml) {
    const fs::path dir = fs::path(folders.variables().at("XDG_DATA_HOME")) / "Varnel China" / "Varnel Board";
    fs::create_directories(dir);
    std::ofstream(dir / "Config.ini") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << xml;
  }
  Display& d = Display::shared();
};

// The pen popup has painted its sample: the first pen's red stroke.
bool showsSample(const Picture& p) { return p.count(0xFF0000, 60) > 100; }

bool red(Colour c) { return (c >> 16 & 0xFF) > 180 && (c >> 8 & 0xFF) < 80 && (c & 0xFF) < 80; }

// The colour met first when walking from (x, y) by (dx, dy) over the sample's white paper (and
// the light red of its stroke's smoothed ends), and where: the sample's frame seen from inside
// it (the window's edge gives the desktop).
struct Edge {
  Colour colour = 0;
  int at = 0;
};
Edge walkOverPaper(const Picture& p, int x, int y, int dx, int dy) {
  const Rect& b = p.bounds();
  const auto paper = [](Colour c) { return (c >> 16 & 0xFF) >= 0xF0 && (c >> 8 & 0xFF) == (c & 0xFF) && (c & 0xFF) >= 0x80; };
  while (x >= b.left && x < b.right && y >= b.top && y < b.bottom && paper(p.at(x, y))) {
    x += dx;
    y += dy;
  }
  const bool inside = x >= b.left && x < b.right && y >= b.top && y < b.bottom;
  return {inside ? p.at(x, y) : Display::kDesktop, dx ? x : y};
}

TEST_F(PopupsProgramX11, ThePenSampleIsFramedOnAllFourSides) {
  Program annotation(d, ANNOTATION_PATH, {"LongPressFirstPen"});
  ASSERT_TRUE(annotation.started());
  const Picture popup = shownForm("TPenForm", showsSample);
  ASSERT_FALSE(popup.empty()) << "the pen popup showed its red sample\n" << annotation.log();
  // The sample stroke: the first row red over more than 100 pixels (the style buttons' icons
  // above it have red in them too, in short runs).
  const Rect& b = popup.bounds();
  int top = -1, left = b.right, right = b.left;
  for (int y = b.top; y < b.bottom && top < 0; ++y) {
    int n = 0;
    for (int x = b.left; x < b.right; ++x) n += red(popup.at(x, y));
    if (n <= 100) continue;
    top = y;
    for (int x = b.left; x < b.right; ++x)
      if (red(popup.at(x, y))) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  }
  ASSERT_GE(top, 0);
  int below = top;
  while (below < b.bottom && !SameColour(popup.at((left + right) / 2, below), kWhite, 8)) ++below;
  const int middle = (left + right) / 2;
  const Edge leftEdge = walkOverPaper(popup, left - 1, top, -1, 0);
  const Edge rightEdge = walkOverPaper(popup, right + 1, top, 1, 0);
  const Edge topEdge = walkOverPaper(popup, middle, top - 1, 0, -1);
  const Edge bottomEdge = walkOverPaper(popup, middle, below, 0, 1);
  EXPECT_NE(leftEdge.colour, Display::kDesktop) << "a frame left of the sample";
  EXPECT_EQ(rightEdge.colour, leftEdge.colour) << "the frame's right edge at x " << rightEdge.at << " is drawn as its left";
  EXPECT_EQ(topEdge.colour, leftEdge.colour) << "the frame's top edge at y " << topEdge.at;
  EXPECT_EQ(bottomEdge.colour, leftEdge.colour) << "the frame's bottom edge at y " << bottomEdge.at << " is drawn as its top";
  if (HasFailure()) d.saveRoot("pen-popup");
}

TEST_F(PopupsProgramX11, EachToolShowsItsFileKindsIconFromTheDesktopsIconTheme) {
  // A theme of the test's own, ahead of the system's folders (whose type database stays
  // visible): a green picture for plain text, a purple one for PDF.
  platform::testing::TestFolder folder("icon-theme");
  const fs::path mimetypes = folder.path() / "share/icons/hicolor/32x32/mimetypes";
  fs::create_directories(mimetypes);
  constexpr Colour kText = 0x00C000, kPdf = 0xA000C0;
  for (auto [name, colour] : {std::pair{"text-plain", kText}, {"application-pdf", kPdf}})
    ASSERT_TRUE(Picture({0, 0, 32, 32}, std::vector<Colour>(32 * 32, colour)).savePng(mimetypes / (std::string(name) + ".png")));
  const fs::path notes = folder.path() / "notes.txt", lesson = folder.path() / "lesson.pdf";
  std::ofstream(notes) << "Lesson notes\n";
  std::ofstream(lesson) << "%PDF-1.4\n";
  auto folders = std::make_shared<UserFolders>();
  folders->set("XDG_DATA_DIRS", (folder.path() / "share").string() + ":/usr/local/share:/usr/share");
  writeConfig(*folders, "<TConfigInfo><ToolBoxBtnInfoList SelectedIndex=\"0\"><Items>"
                        "<TToolBoxBtnInfo FileName=\"" + notes.string() + "\" ToolName=\"Notes\"/>"
                        "<TToolBoxBtnInfo FileName=\"" + lesson.string() + "\" ToolName=\"Lesson\"/>"
                        "</Items></ToolBoxBtnInfoList></TConfigInfo>");
  Program annotation(d, ANNOTATION_PATH, {"LongPressToolBox"}, folders);
  ASSERT_TRUE(annotation.started());
  const Picture box = shownForm("TToolBoxForm", [](const Picture& p) { return p.count(kWhite) > 0; });
  ASSERT_FALSE(box.empty()) << annotation.log();
  // Each 40-pixel button shows its 32-pixel picture.
  EXPECT_TRUE(d.waitUntil([&] {
    const Picture now = d.grab(box.bounds());
    return now.count(kText, 8) >= 32 * 32 / 2 && now.count(kPdf, 8) >= 32 * 32 / 2;
  })) << "green: " << d.grab(box.bounds()).count(kText, 8) << ", purple: " << d.grab(box.bounds()).count(kPdf, 8)
      << "; " << d.saveRoot("tool-box");
}

TEST_F(PopupsProgramX11, ChineseTextsStartedByHandFromTheBuildLookAsWithTheProjectsFonts) {
  // As the tests and ./do run it: the project's fonts setting named in the environment.
  Picture chosen;
  {
    Program annotation(d, ANNOTATION_PATH, {"LongPressFirstPen"});
    chosen = shownForm("TPenForm", showsSample);
    ASSERT_FALSE(chosen.empty()) << annotation.log();
    annotation.end();
  }
  ASSERT_TRUE(d.waitUntil([&] { return formWindow("TPenForm") == 0; }));
  // As a person starts it from the build's bin folder: no fonts setting named, the program's
  // folder its own.
  auto byHand = std::make_shared<UserFolders>();
  byHand->unset("FONTCONFIG_FILE");
  byHand->unset("CT_EXE_DIR");
  Program annotation(d, ANNOTATION_PATH, {"LongPressFirstPen"}, byHand);
  const Picture found = shownForm("TPenForm", showsSample);
  ASSERT_FALSE(found.empty()) << annotation.log();
  EXPECT_EQ(found.bounds(), chosen.bounds());
  if (found != chosen) {
    const fs::path shot = d.saveRoot("by-hand");
    ADD_FAILURE() << "the popup's texts differ from those drawn with the project's fonts; " << shot;
  }
}

// Started by hand from the build (or where it is installed), the web-site popup's default entry
// shows the program's shipped Chinese text; a program whose folder holds no language file shows
// the built-in English one. The real start hands over to a program file of another name, which
// must still find the texts shipped under the name teachers start.
TEST_F(PopupsProgramX11, TheWebSitePopupShowsTheShippedTextsWhenStartedFromTheBuild) {
  const auto steadyPopup = [&](const std::shared_ptr<UserFolders>& folders) {
    Program annotation(d, ANNOTATION_PATH, {"LongPressInternet"}, folders);
    Picture last;
    // Two grabs alike: the popup has painted its rows.
    const Picture shot = shownForm("TInternetForm", [&](const Picture& p) {
      const bool same = p == last;
      last = p;
      return same;
    });
    EXPECT_FALSE(shot.empty()) << annotation.log();
    annotation.end();
    EXPECT_TRUE(d.waitUntil([&] { return formWindow("TInternetForm") == 0; }));
    return shot;
  };
  const Picture builtIn = steadyPopup(std::make_shared<UserFolders>());  // its folder an empty one
  auto byHand = std::make_shared<UserFolders>();
  byHand->unset("CT_EXE_DIR");
  const Picture shipped = steadyPopup(byHand);
  ASSERT_FALSE(builtIn.empty());
  ASSERT_FALSE(shipped.empty());
  if (shipped == builtIn) {
    const fs::path shot = d.saveRoot("web-site-texts");
    ADD_FAILURE() << "started from the build, the popup shows the built-in texts, not the shipped ones; " << shot;
  }
}

TEST_F(PopupsProgramX11, SendOnTheCommandLineReachesAnnotationRunningOrNot) {
  // Where no hard toolbar exists a desktop's key binding or its desktop file's action runs
  // `annotation --send Config 2`: with no Annotation running that start becomes it and opens
  // its settings; a later one hands the running Annotation its command as a sibling program does.
  d.reset(platform::x11::testing::WindowManager::kOpenbox);
  platform::x11::testing::OtherWindow notes(d, {100, 100, 700, 500}, 0x3060A0);
  notes.focus();
  Program annotation(d, ANNOTATION_PATH, {"--send", "Config", "2"}, std::make_shared<UserFolders>());
  const Picture settings = shownForm("TConfigForm", [](const Picture& p) { return p.count(kWhite, 10) > 1000; });
  EXPECT_FALSE(settings.empty()) << "the settings dialog shows; " << d.saveRoot("send-config").string() << "\n"
                                 << annotation.log();
  EXPECT_TRUE(annotation.running()) << "the start became the running Annotation";
  EXPECT_EQ(formWindow("TSpotlightForm"), 0u);
  EXPECT_EQ(annotation.startAgain({"--send", "Spotlight"}), 0);
  EXPECT_TRUE(d.waitUntil([&] { return formWindow("TSpotlightForm") != 0; }, Program::kStartLimit))
      << "the running Annotation shows its spotlight; " << d.saveRoot("send-spotlight").string() << "\n"
      << annotation.log();
  // Words it does not take are refused with 2 and said; the running one is left alone.
  EXPECT_EQ(annotation.startAgain({"--send", "NoSuchButton"}), 2);
  EXPECT_EQ(annotation.startAgain({"--send", "Config", "page two"}), 2);
  EXPECT_TRUE(annotation.running());
  EXPECT_NE(annotation.log().find("NoSuchButton names no hard-toolbar command"), std::string::npos) << annotation.log();
  EXPECT_EQ(annotation.log().find("not acted on"), std::string::npos) << "--send is no word for the program itself";
  annotation.end();
}

TEST_F(PopupsProgramX11, HelpAndVersionAreAnsweredWithoutStartingOrReachingAnAnnotation) {
  const struct {
    const char* option;
    const char* said;
  } rows[] = {{"--help", "annotation --send NAME [PAGE]"}, {"-V", "annotation "}, {"--bogus", "unknown option --bogus"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.option);
    Program asked(d, ANNOTATION_PATH, {r.option});
    ASSERT_TRUE(d.waitUntil([&] { return !asked.running(); }, Program::kStartLimit)) << "no hidden program stays";
    EXPECT_NE(asked.log().find(r.said), std::string::npos) << asked.log();
  }
}

}  // namespace
}  // namespace annotation
