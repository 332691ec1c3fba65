#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gdiplus_test_support.h"
#include "platform/core_testing/file_size_limit.h"
#include "screen_mark_fixture.h"
#include "client_report.h"
#include "stroke_file.h"

namespace hubdeck {
namespace {

namespace fs = std::filesystem;
namespace gp = platform::gdiplus;
namespace win = platform::win;
using testing::kBlack;
using testing::kRed;
constexpr auto Stroke = testing::MakeStroke;

class ScreenMarkCommand : public testing::ScreenMarkFixture {
 protected:
  // Page 3 of view file 5 in activity 12.
  static constexpr const char* kPage = R"("activityID":12,"viewFileId":5,"viewFilePageIndex":3,"localTreatment":0)";
  void MarkPage(const std::string& members) { Mark(std::string(kPage) + "," + members); }
  // A main window of another program, shown, standing for the sibling that gets the foreground.
  win::HWND OpenWindow(const std::string& className) {
    const win::HWND w = win::CreateWindow(className, "", [](win::HWND, win::UINT, win::WPARAM, win::LPARAM) { return 0; });
    win::MoveWindow(w, 0, 0, 200, 100);
    win::ShowWindow(w, win::SW_SHOW);
    return w;
  }
  // Writes a page's stroke file as an earlier session left it.
  void WritePage(int activity, int file, int page, std::unique_ptr<TOneStrokeInfo> stroke) {
    TResourceAppropriateFile f;
    f.OneStrokeInfoList()->Add(std::move(stroke));
    ASSERT_TRUE(SaveStrokeFile(&f, StrokeFilePath(activity, file, page)));
  }
  static int StoredStrokes(const std::string& path) {
    if (!fs::exists(path)) return -1;
    return LoadStrokeFile(path, [](const std::string&) {})->OneStrokeInfoList()->Count();
  }
};

TEST_F(ScreenMarkCommand, ToolNoneSavesThePageAndAToolOnTheNextStartPaintsItBack) {
  const win::HWND sibling = OpenWindow(zorv::TCommonfn::SiblingWindowClass(6));
  MarkPage(R"("workTypeID":2,"penSize":12,"penColor":255)");
  vcl::SendMouseDrag(vcl::mbLeft, {{200, 400}, {900, 400}, {900, 800}});
  ASSERT_EQ(Strokes(), 1);
  const std::string path = PagePath(12, 5, 3);
  EXPECT_FALSE(fs::exists(path)) << "strokes are written at tool none, not as they are drawn";

  MarkPage(R"("workTypeID":0)");
  EXPECT_EQ(Marking().WorkTypeID(), 0);
  EXPECT_EQ(Marking().Overlay(), nullptr);
  EXPECT_EQ(Marking().Catcher(), nullptr);
  EXPECT_EQ(Marking().Strokes().StrokeFile(), nullptr);
  EXPECT_EQ(win::FindWindow(std::string(TScreenMarkForm::kWindowClassName)), 0u);
  EXPECT_EQ(win::GetForegroundWindow(), sibling);
  EXPECT_EQ(StoredStrokes(path), 1);
  EXPECT_TRUE(ShowsDesk(vcl::CaptureScreen(), 500, 400));

  // Hubdeck starts again: the page's strokes come back onto the new overlay.
  TCommandHub next(Logger());
  next.ChooseTool(std::string(R"({"toolName":"tttScreenMark","workTypeID":1,)") + kPage + "}");
  ASSERT_NE(next.ScreenMark().Overlay(), nullptr);
  EXPECT_EQ(next.ScreenMark().Overlay()->StrokeList()->Count(), 1);
  EXPECT_EQ(next.ScreenMark().Overlay()->DrawingPicture().pixel(500, 400), kRed);
  gp::Bitmap shot = vcl::CaptureScreen();
  gp::testing::savePicture(shot, "hubdeck_screen_mark_painted_back");
  EXPECT_EQ(shot.pixel(500, 400), kRed);
  EXPECT_EQ(shot.pixel(900, 600), kRed);
  EXPECT_TRUE(ShowsDesk(shot, 500, 600));
  win::DestroyWindow(sibling);
}

// A disk that is full at tool none: the client is told, the strokes stay held and come back
// with the page's next tool, and the next tool none writes them.
TEST_F(ScreenMarkCommand, AFailedSaveAtToolNoneIsToldToTheClientAndKeepsTheStrokes) {
  MarkPage(R"("workTypeID":2,"penSize":12,"penColor":255)");
  vcl::SendMouseDrag(vcl::mbLeft, {{200, 400}, {900, 400}, {900, 800}});
  ASSERT_EQ(Strokes(), 1);
  const std::string path = PagePath(12, 5, 3);
  {
    platform::testing::ScopedFileSizeLimit full(16);
    MarkPage(R"("workTypeID":0)");
  }
  EXPECT_EQ(Marking().WorkTypeID(), 0);
  EXPECT_EQ(Marking().Overlay(), nullptr);
  EXPECT_FALSE(fs::exists(path));
  ASSERT_NE(Marking().Strokes().StrokeFile(), nullptr);
  EXPECT_EQ(Marking().Strokes().StrokeFile()->OneStrokeInfoList()->Count(), 1);
  const auto requests = launcher_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, ClientEventUrl("prepare", "saveScreenMarkFailed", CloseOfficeEventInfo(path)));
  EXPECT_TRUE(LoggedStartingWith(" (ApplyTool) the strokes cannot be saved to " + path));

  MarkPage(R"("workTypeID":1,"penSize":6,"penColor":0)");
  EXPECT_EQ(Strokes(), 1);
  EXPECT_EQ(vcl::CaptureScreen().pixel(500, 400), kRed);
  MarkPage(R"("workTypeID":0)");
  EXPECT_EQ(StoredStrokes(path), 1);
  EXPECT_EQ(Marking().Strokes().StrokeFile(), nullptr);
  EXPECT_EQ(launcher_.requests().size(), 1u);
}

TEST_F(ScreenMarkCommand, TheSameCommandTwiceAppliesOnceAndAColourChangeAppliesAgain) {
  MarkPage(R"("workTypeID":1,"penSize":6,"penColor":0)");
  const win::HWND overlay = Overlay().Handle();
  EXPECT_EQ(win::GetForegroundWindow(), overlay);
  const win::HWND other = OpenWindow("OtherProgram");
  win::SetForegroundWindow(other);

  MarkPage(R"("workTypeID":1,"penSize":6,"penColor":0)");
  EXPECT_EQ(win::GetForegroundWindow(), other) << "not applied again";
  EXPECT_EQ(Overlay().Handle(), overlay);

  MarkPage(R"("workTypeID":1,"penSize":6,"penColor":255)");
  EXPECT_EQ(win::GetForegroundWindow(), overlay) << "applied again, on the same overlay";
  EXPECT_EQ(Marking().PenColor(), 255);
  vcl::SendMouseDrag(vcl::mbLeft, {{300, 300}, {600, 300}});
  ASSERT_EQ(Strokes(), 1);
  EXPECT_EQ(Overlay().StrokeList()->GetItems(0)->PenColor, 255);
  EXPECT_EQ(Overlay().StrokeList()->GetItems(0)->PenWidth, 6);
  EXPECT_EQ(vcl::CaptureScreen().pixel(450, 300), kRed);
  win::DestroyWindow(other);
}

TEST_F(ScreenMarkCommand, PenTypesByNameWithTheFreehandEraserWhenNoneIsNamed) {
  struct Row {
    const char* members;
    TPenTypeScreenMark penType;
    TPenTypeScreenMark tool;
  };
  const Row rows[] = {
      {R"("workTypeID":3)", ptEraser, ptEraser},
      {R"("workTypeID":3,"penType":"ptRectEraser")", ptRectEraser, ptRectEraser},
      {R"("workTypeID":3,"penType":"PTERASER")", ptEraser, ptEraser},
      {R"("workTypeID":3,"penType":"ptRectEraser","note":"x")", ptRectEraser, ptRectEraser},
      // A name of no pen type is refused: the pen type stays.
      {R"("workTypeID":3,"penType":"ptBrush")", ptRectEraser, ptRectEraser},
      {R"("workTypeID":3,"penType":2)", ptRectEraser, ptRectEraser},
      // The text alone, without the member, names nothing either.
      {R"("workTypeID":3,"note":"penType")", ptRectEraser, ptRectEraser},
  };
  MarkPage(R"("workTypeID":1)");  // an overlay, so the eraser applies
  for (const Row& r : rows) {
    SCOPED_TRACE(r.members);
    MarkPage(r.members);
    EXPECT_EQ(Marking().PenType(), r.penType);
    EXPECT_EQ(Overlay().CurrentTool(), r.tool);
  }
  EXPECT_TRUE(Logged(" (ChangePenCmd) penType 'ptBrush' names no pen type; the pen type stays ptRectEraser"));
}

TEST_F(ScreenMarkCommand, TheEraserOnAnEmptyPageShowsNothingAndToolNoneWithoutAToolDoesNothing) {
  MarkPage(R"("workTypeID":0)");
  EXPECT_EQ(Marking().WorkTypeID(), 0);
  EXPECT_EQ(Marking().Overlay(), nullptr);

  MarkPage(R"("workTypeID":3)");
  EXPECT_EQ(Marking().WorkTypeID(), 3);
  EXPECT_EQ(Marking().Overlay(), nullptr);
  EXPECT_EQ(Marking().Strokes().StrokeFile(), nullptr);
  MarkPage(R"("workTypeID":0)");
  EXPECT_EQ(Marking().WorkTypeID(), 0);
  EXPECT_EQ(win::FindWindow(std::string(TScreenMarkForm::kWindowClassName)), 0u);
  EXPECT_FALSE(fs::exists(PagePath(12, 5, 3)));

  // With strokes stored for the page, the eraser shows them to erase.
  WritePage(12, 5, 3, Stroke(ptPen2, 10, 0x0000FF, {{100, 100}, {300, 100}}));
  MarkPage(R"("workTypeID":3)");
  ASSERT_NE(Marking().Overlay(), nullptr);
  EXPECT_EQ(Overlay().CurrentTool(), ptEraser);
  EXPECT_EQ(vcl::CaptureScreen().pixel(200, 100), kRed);
}

TEST_F(ScreenMarkCommand, ADocumentRecordMovesThePageToItsSlide) {
  hub_.Records().SetUserId(0);
  hub_.Records().SaveFileInfoToXML(5, "/docs/lesson.pptx", 4);
  hub_.Records().SaveFileInfoToXML(6, "/docs/other.pptx", 0);
  struct Row {
    int file, page, expected;
  };
  for (const Row r : {Row{5, 2, 4}, Row{5, 0, 4}, Row{6, 2, 2}, Row{6, 0, 0}, Row{7, 2, 2}}) {
    SCOPED_TRACE(std::to_string(r.file) + "/" + std::to_string(r.page));
    logged.clear();
    // The eraser on empty pages: the keys change, nothing is shown.
    Mark(R"("workTypeID":3,"viewFileId":)" + std::to_string(r.file) + R"(,"viewFilePageIndex":)" +
         std::to_string(r.page));
    EXPECT_EQ(Marking().ViewFileId(), r.file);
    EXPECT_EQ(Marking().ViewFilePageIndex(), r.expected);
    EXPECT_TRUE(Logged(" (ChangePenCmd) 要切换到的页码FViewFilePageIndex:" + std::to_string(r.expected) +
                       " iViewFilePageIndex:" + std::to_string(r.expected)));
    if (r.file != 7) {
      EXPECT_TRUE(Logged(" (ChangePenCmd) 保存中取出的页码111111:oFileInfo.FileId:" + std::to_string(r.file)));
      EXPECT_TRUE(LoggedStartingWith(" (setForegroundSlideShowWindow) 要置前的文件:/docs/"));
    }
  }

  Mark(R"("workTypeID":1,"activityID":2,"viewFileId":5,"viewFilePageIndex":2,"localTreatment":0)");
  vcl::SendMouseDrag(vcl::mbLeft, {{100, 300}, {300, 300}});
  Mark(R"("workTypeID":0)");
  EXPECT_EQ(StoredStrokes(PagePath(2, 5, 4)), 1);
  EXPECT_FALSE(fs::exists(PagePath(2, 5, 2)));
}

TEST_F(ScreenMarkCommand, CleaningDeletesThePageFileAndWithAToolClearsTheOverlay) {
  WritePage(12, 5, 3, Stroke(ptPen1, 8, 0, {{100, 100}, {300, 100}}));
  Clean();
  EXPECT_TRUE(fs::exists(PagePath(12, 5, 3))) << "the keys start at 0: another page";
  fs::remove(PagePath(12, 5, 3));
  MarkPage(R"("workTypeID":3)");  // keys set, nothing shown (the page is empty)
  MarkPage(R"("workTypeID":0)");
  WritePage(12, 5, 3, Stroke(ptPen1, 8, 0, {{100, 100}, {300, 100}}));
  Clean();
  EXPECT_FALSE(fs::exists(PagePath(12, 5, 3)));
  EXPECT_EQ(Marking().Overlay(), nullptr) << "without a tool only the file goes";

  WritePage(12, 5, 3, Stroke(ptPen1, 8, 0, {{100, 100}, {300, 100}}));
  MarkPage(R"("workTypeID":1,"penSize":8,"penColor":0)");
  vcl::SendMouseDrag(vcl::mbLeft, {{100, 500}, {300, 500}});
  ASSERT_EQ(Strokes(), 2);
  gp::Bitmap shot = vcl::CaptureScreen();
  EXPECT_EQ(shot.pixel(200, 100), kBlack);
  EXPECT_EQ(shot.pixel(200, 500), kBlack);
  Clean();
  EXPECT_FALSE(fs::exists(PagePath(12, 5, 3)));
  EXPECT_EQ(Strokes(), 0);
  shot = vcl::CaptureScreen();
  EXPECT_TRUE(ShowsDesk(shot, 200, 100));
  EXPECT_TRUE(ShowsDesk(shot, 200, 500));
  EXPECT_GT(gp::testing::countPixels(shot, {0, 0, 100, 20}, [](gp::ARGB c) { return c == kRed; }), 0)
      << "the label stays";
  MarkPage(R"("workTypeID":0)");
  EXPECT_FALSE(fs::exists(PagePath(12, 5, 3))) << "an emptied page writes no file";
}

TEST_F(ScreenMarkCommand, AnotherPageWithTheSameToolSavesTheHeldPageUnderItsOwnPath) {
  WritePage(12, 5, 4, Stroke(ptPen1, 8, 0x0000FF, {{100, 700}, {400, 700}}));
  MarkPage(R"("workTypeID":1,"penSize":8,"penColor":0)");
  vcl::SendMouseDrag(vcl::mbLeft, {{100, 300}, {400, 300}});
  TScreenMarkForm* overlay = Marking().Overlay();

  Mark(R"("activityID":12,"viewFileId":5,"viewFilePageIndex":4,"localTreatment":0,"workTypeID":1,"penSize":8,"penColor":0)");
  EXPECT_EQ(Marking().Overlay(), overlay) << "the same overlay, now showing page 4";
  EXPECT_EQ(StoredStrokes(PagePath(12, 5, 3)), 1);
  ASSERT_EQ(Strokes(), 1);
  EXPECT_EQ(Overlay().StrokeList()->GetItems(0)->PenColor, 0x0000FF);
  gp::Bitmap shot = vcl::CaptureScreen();
  gp::testing::savePicture(shot, "hubdeck_screen_mark_page_switch");
  EXPECT_TRUE(ShowsDesk(shot, 250, 300)) << "page 3's stroke is gone from the screen";
  EXPECT_EQ(shot.pixel(250, 700), kRed);

  vcl::SendMouseDrag(vcl::mbLeft, {{100, 900}, {400, 900}});
  Mark(R"("workTypeID":0)");
  EXPECT_EQ(StoredStrokes(PagePath(12, 5, 4)), 2);
  EXPECT_EQ(StoredStrokes(PagePath(12, 5, 3)), 1);

  // Another activity counts as another page too.
  MarkPage(R"("workTypeID":1)");
  vcl::SendMouseDrag(vcl::mbLeft, {{100, 300}, {400, 300}});
  Mark(R"("activityID":13,"viewFileId":5,"viewFilePageIndex":3,"workTypeID":1)");
  EXPECT_EQ(StoredStrokes(PagePath(12, 5, 3)), 2);
  EXPECT_EQ(Strokes(), 0);
}

TEST_F(ScreenMarkCommand, TheEraserChosenOnAnEmptyPageAppearsOnAnotherPageWithStrokes) {
  WritePage(12, 5, 4, Stroke(ptPen2, 10, 0x0000FF, {{100, 100}, {300, 100}}));
  MarkPage(R"("workTypeID":3)");
  ASSERT_EQ(Marking().Overlay(), nullptr) << "page 3 has nothing to erase";

  Mark(R"("activityID":12,"viewFileId":5,"viewFilePageIndex":4,"localTreatment":0,"workTypeID":3)");
  ASSERT_NE(Marking().Overlay(), nullptr) << "page 4 has a stroke: the eraser shows it";
  EXPECT_EQ(Overlay().CurrentTool(), ptEraser);
  EXPECT_EQ(Strokes(), 1);
  EXPECT_EQ(vcl::CaptureScreen().pixel(200, 100), kRed);

  // Back to the empty page: the eraser stays on the overlay, now empty.
  MarkPage(R"("workTypeID":3)");
  ASSERT_NE(Marking().Overlay(), nullptr);
  EXPECT_EQ(Strokes(), 0);
  EXPECT_EQ(StoredStrokes(PagePath(12, 5, 4)), 1);
}

TEST_F(ScreenMarkCommand, AWorkTypeOutsideTheToolsLeavesEverythingAsItIs) {
  MarkPage(R"("workTypeID":2,"penSize":9)");
  TScreenMarkForm* overlay = Marking().Overlay();
  for (const char* members : {R"("workTypeID":4,"penSize":3)", R"("workTypeID":-1)", R"("workTypeID":2147483647)"}) {
    SCOPED_TRACE(members);
    Mark(members);
    EXPECT_EQ(Marking().WorkTypeID(), 2);
    EXPECT_EQ(Marking().Overlay(), overlay);
    EXPECT_EQ(Overlay().CurrentTool(), ptPen2);
    EXPECT_EQ(Marking().PenSize(), 9);
    EXPECT_EQ(Marking().ViewFilePageIndex(), 3);
  }
  EXPECT_TRUE(Logged(" (ChangePenCmd) workTypeID 4 names no tool; the tool stays as it is"));
}

}  // namespace
}  // namespace hubdeck
