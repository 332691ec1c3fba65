#include "office_window_max.h"

#include <gtest/gtest.h>

#include "office_fixture.h"
#include "platform/win/windows.h"

namespace hubdeck {
namespace {

namespace win = platform::win;
using testing::OfficeFixture;

class OfficeWindowMax : public OfficeFixture {
 protected:
  void Max(const std::string& path) { Run(R"({"toolName":"tttOfficeWindowMax","fileName":)" + Quoted(path) + "}"); }
  bool ShellOpened(const std::string& path) const {
    for (const auto& r : launcher_.requests())
      if (r.kind == platform::RecordingLauncher::Request::Open && r.target == path) return true;
    return false;
  }
};

TEST_F(OfficeWindowMax, AWordDocumentsFirstMatchingWindowIsActivatedAndMaximised) {
  struct Row {
    const char* name;
    int windows;
  };
  for (const Row r : {Row{"report.DOCX", 1}, Row{"two.doc", 2}}) {
    SCOPED_TRACE(r.name);
    model_.ClearCalls();
    const std::string path = Doc(r.name);
    model_.OpenWordDocument(path, r.windows);
    const platform::Millis t0 = platform::nowMs();
    Max(path);
    EXPECT_GE(platform::nowMs() - t0, 1000) << "the second's wait before connecting";
    EXPECT_LT(platform::nowMs() - t0, 1100);
    const std::string name = r.name;
    EXPECT_EQ(model_.Calls(), (std::vector<std::string>{"Word.Connect", "Word.Window.Activate " + name + ":1",
                                                       "Word.Document.Activate " + name,
                                                       "Word.Window.WindowState " + name + ":1 1"}));
    EXPECT_TRUE(ShellOpened(path));
    EXPECT_TRUE(win::IsZoomed(model_.DocumentWindowOf(path)));
  }
  // Word's close and save are logged.
  const std::string path = (tmp_ / "docs/two.doc").string();
  model_.SaveWordDocument(path);
  model_.CloseWordDocument(path);
  EXPECT_TRUE(Logged(" (WordDocumentBeforeSave) 将要保存的Word文件:" + path));
  EXPECT_TRUE(Logged(" (WordDocumentBeforeClose) 将要关闭的Word文件:" + path));
}

TEST_F(OfficeWindowMax, ADocumentThatNeverShowsIsGivenUpAfterAboutTenSecondsAndAMissingOneIsNeverLookedFor) {
  const std::string shut = Doc("shut.docx");
  const std::string missing = (tmp_ / "docs/missing.xlsx").string();
  model_.OpenWorkbook(missing);  // a window showing the name, but no file
  for (const std::string& path : {shut, missing}) {
    SCOPED_TRACE(path);
    logged.clear();
    const platform::Millis t0 = platform::nowMs();
    Max(path);
    EXPECT_GE(platform::nowMs() - t0, 10'000);
    EXPECT_LT(platform::nowMs() - t0, 10'100);
    EXPECT_TRUE(Logged(" (CheckFileOpened) 查找打开的文件次数:1000"));
    EXPECT_FALSE(LoggedStartingWith(" (CheckFileOpened->FindOpenFileWindowsProc)"));
  }
  EXPECT_TRUE(model_.Calls().empty());
}

TEST_F(OfficeWindowMax, AWorkbookIsMaximisedAndEveryClosingWorkbookReported) {
  const std::string book = Doc("marks.xlsx"), other = Doc("other.XLS");
  model_.OpenWorkbook(book);
  model_.OpenWorkbook(other);
  Max(book);
  EXPECT_EQ(model_.Calls(), (std::vector<std::string>{"Excel.Connect", "Excel.Workbook.Activate marks.xlsx",
                                                     "Excel.WindowState -4137"}));
  EXPECT_TRUE(Logged(" (SetOfficeWindowMax) Excel窗口最大化:marks.xlsx"));
  EXPECT_TRUE(ShellOpened(book));

  model_.CloseWorkbook(other);
  ASSERT_EQ(Urls().size(), 1u);
  EXPECT_EQ(Urls()[0].rfind("ZorvSSO://--platform=class&eventType=closeOfficeInfo&eventInfo=file:" + other, 0), 0u);
  Run(R"({"toolName":"tttNone","isFromBoard":1})");
  model_.CloseWorkbook(book);
  EXPECT_EQ(Urls().size(), 1u) << "from the board nothing is reported";
}

// A desktop without Word or Excel (another program shows the document): the window found by
// its title is maximised directly.
TEST_F(OfficeWindowMax, WithoutWordOrExcelTheWindowShowingTheDocumentIsMaximisedAllTheSame) {
  struct Row {
    const char* name;
    const char* logged;
  };
  for (const Row r : {Row{"notes.docx", " (SetOfficeWindowMax) Word窗口最大化:notes.docx"},
                      Row{"sums.xlsx", " (SetOfficeWindowMax) Excel窗口最大化:sums.xlsx"}}) {
    SCOPED_TRACE(r.name);
    const std::string path = Doc(r.name);
    if (path.ends_with(".docx")) model_.OpenWordDocument(path);
    else model_.OpenWorkbook(path);
    ASSERT_FALSE(win::IsZoomed(model_.DocumentWindowOf(path)));
    {
      platform::office::setOfficeServer(nullptr);  // the system's: nothing answers the automation
      Max(path);
      platform::office::setOfficeServer(&model_);
    }
    EXPECT_TRUE(win::IsZoomed(model_.DocumentWindowOf(path)));
    EXPECT_TRUE(Logged(r.logged));
    EXPECT_TRUE(model_.Calls().empty());
  }
}

TEST_F(OfficeWindowMax, OtherTypesOnlyLogTheirExtension) {
  const std::string path = Doc("slides.pptx");
  model_.OpenPresentation(path);
  Max(path);
  EXPECT_TRUE(Logged(" (SetOfficeWindowMax) 文件格式:.pptx"));
  EXPECT_FALSE(LoggedStartingWith(" (CheckFileOpened)"));
  EXPECT_TRUE(model_.Calls().empty());
}

}  // namespace
}  // namespace hubdeck
