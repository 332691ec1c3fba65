#include "platform/office/office_model.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/win_testing/runtime_fixture.h"

namespace platform::office {
namespace {

namespace win = platform::win;

class OfficeModelTest : public win::testing::FreshRuntime {
 protected:
  OfficeModel model_;
  ScopedOfficeServer use_{model_};
};

TEST_F(OfficeModelTest, TheSystemServerNeverConnects) {
  setOfficeServer(nullptr);
  EXPECT_THROW(officeServer().CreatePowerPoint()->Connect(), OfficeError);
  EXPECT_THROW(officeServer().CreateWord()->Connect(), OfficeError);
  EXPECT_THROW(officeServer().CreateExcel()->Connect(), OfficeError);
  setOfficeServer(&model_);
  model_.SetConnectFails(true);
  EXPECT_THROW(officeServer().CreatePowerPoint()->Connect(), OfficeError);
}

TEST_F(OfficeModelTest, AShowRaisesItsEventsToConnectedApplicationsAndHasItsWindow) {
  auto ppt = officeServer().CreatePowerPoint();
  std::vector<std::string> events;
  ppt->SetEvents({[&](auto w) { events.push_back("begin " + std::to_string(w->View()->SlideIndex())); },
                  [&](auto w) { events.push_back("next " + std::to_string(w->View()->SlideIndex())); },
                  [&](auto p) { events.push_back("end " + p->Name()); },
                  [&](auto p) { events.push_back("close " + p->Path() + " " + p->Name()); }});
  model_.OpenPresentation("/d/a.pptx", 3);
  model_.StartSlideShow("/d/a.pptx", 2);  // not connected yet: nobody hears it
  ppt->Connect();
  model_.NextSlide("/d/a.pptx");
  model_.NextSlide("/d/a.pptx");  // the last slide stays
  const win::HWND show = model_.SlideShowWindowOf("/d/a.pptx");
  EXPECT_EQ(win::GetClassName(show), "screenClass");
  EXPECT_EQ(win::GetWindowText(show), "PowerPoint 幻灯片放映 - a.pptx");
  EXPECT_EQ(win::GetClassName(model_.DocumentWindowOf("/d/a.pptx")), "PPTFrameClass");
  EXPECT_EQ(ppt->ActivePresentation()->SlideShowWindow()->HWND(), show);
  model_.ClosePresentation("/d/a.pptx");
  EXPECT_EQ(events, (std::vector<std::string>{"next 3", "next 3", "end a.pptx", "close /d a.pptx"}));
  EXPECT_FALSE(win::IsWindow(show));
  EXPECT_EQ(ppt->WindowsCount(), 0);
  ppt.reset();
  EXPECT_EQ(model_.PowerPointConnections(), 0);
}

TEST_F(OfficeModelTest, AutomationCallsAreRecordedAndAnEndedShowAnswersNoMore) {
  auto ppt = officeServer().CreatePowerPoint();
  std::vector<std::string> ended;
  ppt->SetEvents({{}, {}, [&](auto p) { ended.push_back(p->Name()); }, {}});
  ppt->Connect();
  auto p = ppt->Open("/d/b.pptx", false, false, true);
  auto settings = p->SlideShowSettings();
  settings->SetShowType(ppShowTypeSpeaker);
  auto w = settings->Run();
  w->View()->GotoSlide(4);
  EXPECT_EQ(model_.ShownSlide("/d/b.pptx"), 4);
  EXPECT_THROW(w->View()->GotoSlide(11), OfficeError);
  ppt->Window(1)->SetWindowState(ppWindowMaximized);
  w->View()->Exit();
  EXPECT_EQ(ended, std::vector<std::string>{"b.pptx"}) << "the end of a show ended through automation is raised";
  EXPECT_THROW(w->View(), OfficeError);
  EXPECT_THROW(p->SlideShowWindow(), OfficeError);
  EXPECT_EQ(model_.Calls(), (std::vector<std::string>{"PowerPoint.Connect", "Presentations.Open /d/b.pptx",
                                                     "SlideShowSettings.ShowType b.pptx 1",
                                                     "SlideShowSettings.Run b.pptx", "View.GotoSlide b.pptx 4",
                                                     "Window.WindowState b.pptx 3", "View.Exit b.pptx"}));
}

TEST_F(OfficeModelTest, WordAndExcelDocumentsAndTheirCloseEvents) {
  auto word = officeServer().CreateWord();
  auto excel = officeServer().CreateExcel();
  std::vector<std::string> events;
  word->SetEvents({[&](auto d, bool&) { events.push_back("word close " + d->Name()); },
                   [&](auto d, bool&, bool&) { events.push_back("word save " + d->Name()); }});
  excel->SetEvents({[&](auto b, bool& cancel) {
    events.push_back("book close " + b->Name());
    cancel = b->Name() == "keep.xlsx";
  }});
  word->Connect();
  excel->Connect();
  model_.OpenWordDocument("/d/r.docx", 2);
  model_.OpenWorkbook("/d/keep.xlsx");
  model_.OpenWorkbook("/d/t.xlsx");
  EXPECT_EQ(word->WindowsCount(), 2);
  EXPECT_EQ(win::GetClassName(model_.DocumentWindowOf("/d/t.xlsx")), "XLMAIN");
  EXPECT_EQ(win::GetWindowText(model_.DocumentWindowOf("/d/r.docx")), "r.docx:1 - Word");
  model_.SaveWordDocument("/d/r.docx");
  model_.CloseWordDocument("/d/r.docx");
  model_.CloseWorkbook("/d/keep.xlsx");
  model_.CloseWorkbook("/d/t.xlsx");
  EXPECT_EQ(events, (std::vector<std::string>{"word save r.docx", "word close r.docx", "book close keep.xlsx",
                                             "book close t.xlsx"}));
  EXPECT_EQ(excel->WorkbooksCount(), 1) << "a cancelled close keeps the workbook";
  EXPECT_EQ(word->ActiveDocument(), nullptr);
}

TEST_F(OfficeModelTest, AttachingFindsOnlyARunningApplicationAndItsDocumentPanes) {
  auto ppt = officeServer().CreatePowerPoint();
  ppt->SetConnectKind(ConnectKind::RunningInstance);
  EXPECT_THROW(ppt->Connect(), OfficeError) << "nothing open: PowerPoint does not run";
  auto visio = officeServer().CreateVisio();
  visio->SetConnectKind(ConnectKind::RunningInstance);
  EXPECT_THROW(visio->Connect(), OfficeError);
  model_.OpenPresentation("/d/a.pptx");
  model_.OpenWordDocument("/d/b.docx");
  model_.OpenWorkbook("/d/c.xlsx");
  model_.OpenVisioDocument("/d/d.vsdx");
  ppt->Connect();
  visio->Connect();
  const struct {
    const char* path;
    std::vector<std::string> classes;  // from the pane up to the top-level window
  } cases[] = {
      {"/d/a.pptx", {"paneClassDC", "mdiClass", "PPTFrameClass"}},
      {"/d/b.docx", {"_WwG", "_WwB", "_WwF", "OpusApp"}},
      {"/d/c.xlsx", {"EXCEL7", "XLDESK", "XLMAIN"}},
      {"/d/d.vsdx", {"VISIOG", "VISIOA"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<std::string> classes;
    for (win::HWND w = model_.PaneOf(c.path); w; w = win::GetParent(w)) classes.push_back(win::GetClassName(w));
    EXPECT_EQ(classes, c.classes);
  }
  EXPECT_NE(officeServer().WordWindowFromHandle(model_.PaneOf("/d/b.docx")), nullptr);
  EXPECT_EQ(officeServer().WordWindowFromHandle(model_.DocumentWindowOf("/d/b.docx")), nullptr);
  setOfficeServer(nullptr);
  EXPECT_EQ(officeServer().WordWindowFromHandle(model_.PaneOf("/d/b.docx")), nullptr);
  EXPECT_THROW(officeServer().CreateVisio()->Connect(), OfficeError);
  setOfficeServer(&model_);
}

TEST_F(OfficeModelTest, ShapesKeepTheirNodesAndPropertiesAndANamedCallFailsOnRequest) {
  model_.OpenPresentation("/d/a.pptx");
  auto ppt = officeServer().CreatePowerPoint();
  ppt->Connect();
  const auto window = ppt->ActiveWindow();
  const int originX = window->PointsToScreenPixelsX(0);
  EXPECT_EQ(window->PointsToScreenPixelsX(30), originX + 40) << "30 points are 40 pixels at 100 %";
  model_.SetZoom("/d/a.pptx", 50);
  EXPECT_EQ(window->PointsToScreenPixelsX(30), originX + 20);
  const auto shapes = window->View()->Slide()->Shapes();
  auto builder = shapes->BuildFreeform(msoEditingCorner, 1, 2);
  builder->AddNodes(msoSegmentCurve, msoEditingCorner, 3, 4, 5, 6, 7, 8);
  builder->AddNodes(msoSegmentLine, msoEditingCorner, 9, 10);
  const auto shape = builder->ConvertToShape();
  shape->SetProperty("Line.Weight", 2.5);
  model_.SetFailingCall("Line.Visible");
  EXPECT_THROW(shape->SetProperty("Line.Visible", msoTrue), OfficeError);
  model_.SetFailingCall("");
  const auto line = shapes->AddLine(0, 0, 1, 1);
  line->Delete();
  EXPECT_THROW(line->Delete(), OfficeError) << "deleted already";
  const auto made = model_.Shapes();
  ASSERT_EQ(made.size(), 1u);
  const auto& s = made[0];
  EXPECT_EQ(s.name, "Freeform 1");
  EXPECT_EQ(s.slide, 1);
  EXPECT_EQ(s.segments, (std::vector<int>{msoSegmentCurve, msoSegmentLine}));
  EXPECT_EQ(s.nodes.size(), 5u);
  EXPECT_EQ(s.nodes.back(), (OfficeModel::ShapeRecord::Node{9, 10}));
  EXPECT_EQ(s.properties, (std::map<std::string, double>{{"Line.Weight", 2.5}}));
}

}  // namespace
}  // namespace platform::office
