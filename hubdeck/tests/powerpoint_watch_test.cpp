#include "powerpoint_watch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "office_fixture.h"
#include "platform/win/windows.h"

namespace hubdeck {
namespace {

namespace win = platform::win;
using testing::OfficeFixture;

class PowerPointWatch : public OfficeFixture {
 protected:
  TPowerPointWatch& Ppt() { return hub_->PowerPoint(); }
  void Watch(const std::string& path, int id, int gotoSlide, const std::string& extra = "") {
    Run(R"({"toolName":"tttWatchOfficePPT","fileName":)" + Quoted(path) + R"(,"viewFileId":)" + std::to_string(id) +
        R"(,"gotoSlide":)" + std::to_string(gotoSlide) + extra + "}");
  }
  win::HWND ShowWindowOfEntry(const std::string& path) {
    for (const auto& info : Ppt().OfficeFiles())
      if (info.FileName == path) return info.ShowWindow;
    return 0;
  }
};

TEST_F(PowerPointWatch, TheSlideStoredForAWatchedDocumentFollowsItsRecordAndGotoSlide) {
  hub_->Records().SetUserId(0);
  hub_->Records().SaveFileInfoToXML(1, "/old/a.pptx", 5);
  hub_->Records().SaveFileInfoToXML(2, "/old/b.pptx", 5);
  hub_->Records().SaveFileInfoToXML(3, "/old/c.pptx", 5);
  struct Row {
    int id, gotoSlide, stored;
  };
  for (const Row r : {Row{1, 1, 5}, Row{2, 3, 3}, Row{3, 0, 5}, Row{8, 0, 1}, Row{9, 4, 4}}) {
    SCOPED_TRACE("id " + std::to_string(r.id) + " gotoSlide " + std::to_string(r.gotoSlide));
    const std::string path = Doc("deck" + std::to_string(r.id) + ".pptx");
    Watch(path, r.id, r.gotoSlide);
    EXPECT_EQ(StoredSlide(r.id), r.stored);
    EXPECT_EQ(Ppt().CurrentFileId(), r.id);
    EXPECT_EQ(Ppt().CurrentFileName(), path);
    EXPECT_TRUE(model_.IsPresentationOpen(path));
    EXPECT_TRUE(Called("Window.WindowState deck" + std::to_string(r.id) + ".pptx 3")) << "maximised";
  }
  EXPECT_EQ(Ppt().OfficeFiles().size(), 5u);
  // Watching an open document again finds its window instead of opening it twice.
  model_.ClearCalls();
  const std::string again = (tmp_ / "docs/deck1.pptx").string();
  Watch(again, 1, 1);
  EXPECT_TRUE(Called("Window.Activate deck1.pptx"));
  EXPECT_FALSE(Called("Presentations.Open " + again));
  EXPECT_TRUE(Logged(" (DoWatchOfficePPT) 已经打开的当前文件:" + (tmp_ / "docs").string()));
  EXPECT_EQ(Ppt().OfficeFiles().size(), 5u);
}

TEST_F(PowerPointWatch, AShowAtTheStoredSlideIsRememberedElseBroughtForwardOrRestartedInClass) {
  const std::string path = Doc("lesson.pptx");
  hub_->Records().SetUserId(0);
  hub_->Records().SaveFileInfoToXML(4, path, 5);
  Watch(path, 4, 1);  // stores 5
  model_.StartSlideShow(path, 5);
  const win::HWND show = model_.SlideShowWindowOf(path);
  EXPECT_EQ(ShowWindowOfEntry(path), show) << "remembered under class";
  EXPECT_FALSE(Called("SlideShowSettings.Run lesson.pptx"));
  model_.EndSlideShow(path);
  EXPECT_EQ(ShowWindowOfEntry(path), 0u);

  // prepare: a show elsewhere is brought forward, not restarted.
  Run(R"({"toolName":"tttNone"})", "prepare");
  model_.StartSlideShow(path, 2);
  EXPECT_TRUE(Logged(" (SlideShowBegin)2122 当前页放映句柄:" + std::to_string(model_.SlideShowWindowOf(path))));
  EXPECT_EQ(model_.ShownSlide(path), 2);
  EXPECT_FALSE(Called("SlideShowSettings.Run lesson.pptx"));
  model_.EndSlideShow(path);

  // class: Hubdeck runs the show again at the stored slide.
  Run(R"({"toolName":"tttNone"})", "class");
  model_.StartSlideShow(path, 1);
  EXPECT_TRUE(Called("SlideShowSettings.ShowType lesson.pptx 1"));
  EXPECT_TRUE(Called("SlideShowSettings.Run lesson.pptx"));
  EXPECT_TRUE(Called("View.GotoSlide lesson.pptx 5"));
  EXPECT_EQ(model_.ShownSlide(path), 5);
  EXPECT_EQ(win::GetForegroundWindow(), model_.SlideShowWindowOf(path));
  EXPECT_EQ(ShowWindowOfEntry(path), model_.SlideShowWindowOf(path));
}

TEST_F(PowerPointWatch, NextSlidesOfTheCurrentPresentationAreStoredAndOfAnUnwatchedOneNot) {
  const std::string path = Doc("lesson.pptx");
  const std::string other = (tmp_ / "docs/other.pptx").string();
  Watch(path, 7, 1);
  model_.StartSlideShow(path, 1);
  model_.NextSlide(path);
  model_.NextSlide(path);
  EXPECT_EQ(StoredSlide(7), 3);
  EXPECT_EQ(Ppt().CurrentSlideIndex(), 3);
  EXPECT_EQ(hub_->Records().GetSavedSlideIndex(path), 3);

  // Under "prepare" a show beginning does not make its presentation watched.
  Run(R"({"toolName":"tttNone"})", "prepare");
  model_.OpenPresentation(other);
  model_.StartSlideShow(other, 1);
  model_.NextSlide(other);
  EXPECT_EQ(hub_->Records().GetSavedSlideIndex(other), -1);
  EXPECT_EQ(StoredSlide(7), 3);
  EXPECT_TRUE(Logged(" (SlideShowNextSlide) 当前页:2"));

  // The show's slide stored on request, then the show ended on request.
  model_.NextSlide(path);
  Run(R"({"toolName":"tttSynchronizedFileStatus","fileName":)" + Quoted(path) + "}", "prepare");
  EXPECT_TRUE(Logged(" (SynchronizedFileStatus) 当前PPT:" + other)) << "the active presentation's show";
  model_.StartSlideShow(path, 4);  // makes it the active one again
  Run(R"({"toolName":"tttSynchronizedFileStatus","fileName":)" + Quoted(path) + "}", "prepare");
  EXPECT_EQ(Ppt().CurrentFileId(), 7);
  EXPECT_EQ(StoredSlide(7), 4);
  Run(R"({"toolName":"tttOverSlideShowWindow"})");
  EXPECT_TRUE(Called("View.Exit lesson.pptx"));
  EXPECT_EQ(model_.ShownSlide(path), 0);
  EXPECT_EQ(ShowWindowOfEntry(path), 0u) << "PowerPoint's end of the show forgets its window";
}

TEST_F(PowerPointWatch, ClosingReportsTheCurrentDocumentAfterTwoSecondsAnotherAtOnceAndDropsTheConnection) {
  const std::string a = Doc("a.pptx"), b = Doc(R"(b & c.pptx)");
  Watch(a, 1, 1);
  Watch(b, 2, 1);  // b is current
  ASSERT_EQ(model_.PowerPointConnections(), 1);
  const std::string prefix = "ZorvSSO://--platform=class&eventType=closeOfficeInfo&eventInfo=file:";

  platform::Millis t0 = platform::nowMs();
  model_.ClosePresentation(a);
  FinishClosing();
  ASSERT_EQ(Urls().size(), 1u);
  EXPECT_EQ(Urls()[0].rfind(prefix + a + "&Rnd=", 0), 0u) << Urls()[0];
  EXPECT_LT(platform::nowMs() - t0, 2000);
  EXPECT_EQ(Ppt().OfficeFiles().size(), 1u);
  EXPECT_TRUE(Ppt().Connected());

  t0 = platform::nowMs();
  model_.ClosePresentation(b);
  FinishClosing();
  ASSERT_EQ(Urls().size(), 2u);
  EXPECT_EQ(Urls()[1].rfind(prefix + (tmp_ / "docs").string() + "/b %26 c.pptx&Rnd=", 0), 0u) << Urls()[1];
  EXPECT_GE(platform::nowMs() - t0, 2000);
  EXPECT_TRUE(Ppt().OfficeFiles().empty());
  EXPECT_FALSE(Ppt().Connected()) << "the last close drops the connection";
  EXPECT_EQ(model_.PowerPointConnections(), 0);

  // From the board: the entry goes, nothing is reported; a new watch connects again.
  Watch(a, 1, 1, R"(,"isFromBoard":1)");
  EXPECT_EQ(model_.PowerPointConnections(), 1);
  model_.ClosePresentation(a);
  FinishClosing();
  EXPECT_EQ(Urls().size(), 2u);
  EXPECT_TRUE(Ppt().OfficeFiles().empty());
}

TEST_F(PowerPointWatch, HubdeckEndingWhileACloseThreadWaitsReportsNothingAndWaitsForIt) {
  const std::string a = Doc("a.pptx"), b = Doc("b.pptx");
  Watch(b, 2, 1);
  Watch(a, 1, 1);
  model_.ClosePresentation(a);  // current: its thread waits 2 s
  model_.ClosePresentation(b);  // another: its thread asks the main thread at once
  EXPECT_TRUE(hub_->PowerPoint().Closing());
  hub_.reset();
  EXPECT_TRUE(Urls().empty());
  EXPECT_FALSE(LoggedStartingWith(" (SendInfoToClient)"));
}

TEST_F(PowerPointWatch, AMissingFileOnlyLogsAndWithoutPowerPointTheProgramOfItsTypeOpensIt) {
  const std::string missing = (tmp_ / "docs/none.pptx").string();
  Watch(missing, 1, 1);
  EXPECT_TRUE(Logged(" (WatchOfficePPT) 找不到文件:" + missing));
  EXPECT_TRUE(model_.Calls().empty());
  EXPECT_EQ(StoredSlide(1), -1);

  env_.set("PATH", (tmp_ / "bin").string());
  WriteFile(tmp_ / "bin/viewer", "#!/bin/sh\n");
  std::filesystem::permissions(tmp_ / "bin/viewer", std::filesystem::perms::owner_all);
  Associate(".pptx", "viewer %1");
  model_.SetConnectFails(true);
  const std::string path = Doc("a.pptx");
  Watch(path, 3, 2);
  EXPECT_TRUE(Logged(" (DoWatchOfficePPT) OpenFileOtherFileExt 第三方打开Office文件(例:WPS)"));
  const auto requests = launcher_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].argv, (std::vector<std::string>{(tmp_ / "bin/viewer").string(), path}));
  EXPECT_FALSE(Ppt().Connected());
  EXPECT_EQ(StoredSlide(3), 2) << "the record is kept all the same";
}

TEST_F(PowerPointWatch, ScreenMarkingStepsFocusAndTheActivationLog) {
  const std::string path = Doc("a.pptx");
  Watch(path, 6, 1);
  model_.StartSlideShow(path, 1);
  const win::HWND show = model_.SlideShowWindowOf(path);
  win::SetForegroundWindow(model_.DocumentWindowOf(path));
  Run(R"({"toolName":"tttFocusOnPPT","viewFileId":6})");
  EXPECT_EQ(win::GetForegroundWindow(), show);

  Ppt().LogActivatedShowWindow(show);
  EXPECT_TRUE(Logged(" (ZorvHCBTACTIVATE) 激活的是当前文件:" + path));
  Ppt().LogPresentations();
  EXPECT_TRUE(Logged(" (Button2Click) " + (tmp_ / "docs").string() + " a.pptx"));

  // Screen marking on a page without a record minimises PowerPoint's windows and its show.
  Run(R"({"toolName":"tttScreenMark","workTypeID":3,"viewFileId":99})");
  EXPECT_TRUE(Logged(" (ChangePenCmd) 访问Office00000000000"));
  EXPECT_TRUE(Called("Window.WindowState a.pptx 2"));
  EXPECT_TRUE(win::IsIconic(show));
  // With the record, the document's show comes forward.
  win::SetForegroundWindow(model_.DocumentWindowOf(path));
  Run(R"({"toolName":"tttScreenMark","workTypeID":3,"viewFileId":6})");
  EXPECT_TRUE(Logged(" (setForegroundSlideShowWindow) iOFLIndex:[0]FOfficeFileList.length:[1]"));
  EXPECT_EQ(win::GetForegroundWindow(), show);
}

}  // namespace
}  // namespace hubdeck
