#include "stroke_file.h"

#include <gtest/gtest.h>

#include "hub_fixture.h"
#include "platform/core_testing/file_size_limit.h"
#include "stroke_testing.h"

namespace hubdeck {
namespace {

namespace fs = std::filesystem;
using testing::HubFixture;

class StrokeFile : public HubFixture {
 protected:
  fs::path PageFile(const std::string& date, int page = 3) const {
    return DataDir() / "12" / date / "5" / (std::to_string(page) + ".stos");
  }
  static constexpr auto Stroke = testing::MakeStroke;
};

TEST_F(StrokeFile, StrokesRoundTripInDrawingOrder) {
  TResourceAppropriateFile file;
  file.OneStrokeInfoList()->Add(Stroke(ptPen1, 8, 0x0000FF, {{1, 2}, {3.5f, 4}}));
  file.OneStrokeInfoList()->Add(Stroke(ptRectEraser, 20, 0x00FF00, {{50, 60}, {10, 20}}));
  const std::string path = StrokeFilePath(12, 5, 3);
  EXPECT_EQ(path, PageFile("2026-03-10").string());
  ASSERT_TRUE(SaveStrokeFile(&file, path));
  const std::string xml = ReadFile(path);
  EXPECT_NE(xml.find(R"(<TOneStrokeInfo PenColor="255" PenType="ptPen1" PenWidth="8">)"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<TResourceAppropriateFile>"), std::string::npos);
  EXPECT_NE(xml.find("<OneStrokeInfoList>"), std::string::npos);

  auto loaded = LoadStrokeFile(path, Logger());
  ASSERT_EQ(loaded->OneStrokeInfoList()->Count(), 2);
  auto first = loaded->OneStrokeInfoList()->TakeFirst();
  EXPECT_EQ(first->PenType, ptPen1);
  EXPECT_EQ(first->Points()->GetCount(), 2);
  EXPECT_FLOAT_EQ(first->Points()->LastPoint().X, 3.5f);
  auto second = loaded->OneStrokeInfoList()->TakeFirst();
  EXPECT_EQ(second->PenType, ptRectEraser);
  EXPECT_EQ(second->PenWidth, 20);
  EXPECT_EQ(loaded->OneStrokeInfoList()->TakeFirst(), nullptr);
}

TEST_F(StrokeFile, EachStrokeKeepsItsPenAndFilesWithoutOneStillLoad) {
  // A stroke's pen is a child element before its points; files written before strokes kept
  // their pen load with the default pen.
  TResourceAppropriateFile file;
  auto stroke = Stroke(ptPen1, 8, 0x0000FF, {{1, 2}, {3, 4}});
  stroke->PenEx()->SetEndCap(20);
  stroke->PenEx()->SetStartCap(2);
  stroke->PenEx()->SetWidth(8);
  file.OneStrokeInfoList()->Add(std::move(stroke));
  const std::string xml = file.SaveToString(zorv::TBaseFlavour::Hubdeck);
  EXPECT_NE(xml.find(R"(<PenEx Alignment="PenAlignmentCenter" DashStyle="DashStyleSolid" EndCap="20" )"
                     R"(LineJoin="LineJoinMiter" StartCap="2" Width="8">)"),
            std::string::npos)
      << xml;
  EXPECT_LT(xml.find("<PenEx"), xml.find("<Points"));
  EXPECT_NE(xml.find(R"(<Brush BrushType="BrushTypeSolidColor")"), std::string::npos);

  WriteFile(PageFile("2026-03-10"),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TResourceAppropriateFile><OneStrokeInfoList><Items>"
            "<TOneStrokeInfo PenColor=\"-16776961\" PenType=\"ptEraser\" PenWidth=\"30\">"
            "<PenEx DashStyle=\"DashStyleDash\" EndCap=\"2\" Width=\"30\"><Brush SolidColor=\"-65536\"/></PenEx>"
            "</TOneStrokeInfo>"
            "<TOneStrokeInfo PenColor=\"255\" PenType=\"ptPen2\" PenWidth=\"8\"/>"
            "</Items></OneStrokeInfoList></TResourceAppropriateFile>\n");
  auto loaded = LoadStrokeFile(StrokeFilePath(12, 5, 3), Logger());
  ASSERT_EQ(loaded->OneStrokeInfoList()->Count(), 2);
  const TOneStrokeInfo* withPen = loaded->OneStrokeInfoList()->GetItems(0);
  EXPECT_EQ(withPen->PenType, ptEraser);
  EXPECT_EQ(withPen->PenColor, -16776961);
  EXPECT_EQ(withPen->PenEx()->GetDashStyle(), platform::gdiplus::DashStyleDash);
  EXPECT_EQ(withPen->PenEx()->GetEndCap(), 2);
  EXPECT_EQ(withPen->PenEx()->GetWidth(), 30.0f);
  EXPECT_EQ(withPen->PenEx()->Brush()->GetSolidColor(), 0xFFFF0000u);
  const TOneStrokeInfo* without = loaded->OneStrokeInfoList()->GetItems(1);
  EXPECT_EQ(without->PenEx()->GetEndCap(), 0);
  EXPECT_EQ(without->PenEx()->GetWidth(), 1.0f);
  EXPECT_EQ(without->PenEx()->Brush()->GetSolidColor(), 0xFF000000u);
}

TEST_F(StrokeFile, APageKeepsItsOldestFileOfTheKeptDays) {
  TResourceAppropriateFile file;
  file.OneStrokeInfoList()->Add(Stroke(ptPen2, 4, 0, {{0, 0}}));
  SaveStrokeFile(&file, PageFile("2026-03-08").string());  // two days ago
  SaveStrokeFile(&file, PageFile("2026-03-01").string());  // nine days ago: outside
  EXPECT_EQ(StrokeFilePath(12, 5, 3), PageFile("2026-03-08").string());
  EXPECT_EQ(StrokeFilePath(12, 5, 4), PageFile("2026-03-10", 4).string());
  fs::remove(PageFile("2026-03-08"));
  EXPECT_EQ(StrokeFilePath(12, 5, 3), PageFile("2026-03-10").string());
}

TEST_F(StrokeFile, NoStrokesNoFileAndCleaningDeletesIt) {
  TResourceAppropriateFile empty;
  EXPECT_FALSE(SaveStrokeFile(&empty, PageFile("2026-03-10").string()));
  EXPECT_FALSE(SaveStrokeFile(nullptr, PageFile("2026-03-10").string()));
  EXPECT_FALSE(fs::exists(PageFile("2026-03-10")));
  EXPECT_EQ(LoadStrokeFile(PageFile("2026-03-10").string(), Logger())->OneStrokeInfoList()->Count(), 0);

  TResourceAppropriateFile file;
  file.OneStrokeInfoList()->Add(Stroke(ptEraser, 30, 0, {{0, 0}, {5, 5}}));
  ASSERT_TRUE(SaveStrokeFile(&file, PageFile("2026-03-10").string()));
  DeleteStrokeFile(StrokeFilePath(12, 5, 3));
  EXPECT_FALSE(fs::exists(PageFile("2026-03-10")));
  DeleteStrokeFile(StrokeFilePath(12, 5, 3));  // nothing there: no error
}

// A disk that fills half-way through a save leaves the strokes saved before byte for byte.
TEST_F(StrokeFile, AFailedSaveLeavesThePreviousFileByteIdentical) {
  const std::string path = PageFile("2026-03-10").string();
  TResourceAppropriateFile file;
  file.OneStrokeInfoList()->Add(Stroke(ptPen1, 8, 0x0000FF, {{1, 2}, {3.5f, 4}}));
  ASSERT_TRUE(SaveStrokeFile(&file, path));
  const std::string before = ReadFile(path);

  for (int i = 0; i < 200; ++i) file.OneStrokeInfoList()->Add(Stroke(ptPen2, 4, i, {{0, 0}, {float(i), 1}, {2, float(i)}}));
  {
    platform::testing::ScopedFileSizeLimit full(4096);
    EXPECT_THROW(SaveStrokeFile(&file, path), std::runtime_error);
  }
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(PageFile("2026-03-10").parent_path()), {}), 1);
}

TEST_F(StrokeFile, AnUnreadableFileIsSetAsideAndThePageStartsEmpty) {
  for (const char* text : {"<TResourceAppropriateFile><OneStrokeInfoList><Items><TOneStrokeInfo PenWidth=\"wide\"/>"
                           "</Items></OneStrokeInfoList></TResourceAppropriateFile>",
                           "<TResourceAppropriateFile><OneStrokeInfoList", "\x01\x02 binary"}) {
    SCOPED_TRACE(text);
    WriteFile(PageFile("2026-03-09"), text);
    logged.clear();
    auto loaded = LoadStrokeFile(StrokeFilePath(12, 5, 3), Logger());
    EXPECT_EQ(loaded->OneStrokeInfoList()->Count(), 0);
    EXPECT_FALSE(fs::exists(PageFile("2026-03-09")));
    EXPECT_TRUE(LoggedStartingWith(" (InitResourceAppropriateFile) unreadable file set aside as "));
    for (const auto& e : fs::directory_iterator(PageFile("2026-03-09").parent_path())) fs::remove(e.path());
  }
}

}  // namespace
}  // namespace hubdeck
