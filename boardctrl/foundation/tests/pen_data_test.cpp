#include "boardctrl/foundation/pen_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/image_ex.h"
#include "platform/core_testing/test_folder.h"
#include "platform/debug_output.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace boardctrl {
namespace {

namespace fs = std::filesystem;
namespace gp = platform::gdiplus;
using zorv::TBaseFlavour;

// The program folder in a scratch folder, so the texture file is ours to make or leave out.
class PenData : public ::testing::Test {
 protected:
  PenData() { env_.set("CT_EXE_DIR", folder_.path().string()); }
  fs::path textureFile() const { return folder_.path() / TRuvoPenData::kTextureFile; }

  platform::testing::TestFolder folder_{"pendata"};
  platform::testing::ScopedEnv env_;
};

TEST_F(PenData, NewSetHasTheDefaultPens) {
  TRuvoPenData data;
  ASSERT_EQ(data.GetPen(), data.NormalPenEx());
  const struct {
    TBoardPenStyleEnum style;
    gp::ARGB color;
    float width;
  } rows[] = {{bpsNormalPen, 0xFFFF0000, 2},      {bpsHighlightPen, 0x80FFFF00, 20}, {bpsPaibiPen, 0xFF000000, 6},
              {bpsSoftPen, 0xFFFF0000, 15},       {bpsColorPen, 0xFF0000FF, 9},      {bpsGesturePen, 0xFF008000, 20},
              {bpsAirBrushPen, 0x00000000, 20},   {bpsScreenMarkPen, 0xFF000000, 4}, {bpsTexturePen, 0xFF000000, 20},
              {bpsHandRecogPen, 0xFF000000, 2}};
  for (const auto& r : rows) {
    SCOPED_TRACE(platform::EnumInfoOf<TBoardPenStyleEnum>().NameOf(r.style));
    TBoardPenEx* pen = data.PenOf(r.style);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->Brush()->GetSolidColor(), r.color);
    EXPECT_FLOAT_EQ(pen->GetWidth(), r.width);
    EXPECT_EQ(pen->GetStartCap(), 2);
    EXPECT_EQ(pen->GetEndCap(), 2);
    EXPECT_EQ(pen->GetLineJoin(), gp::LineJoinRound);
  }
  EXPECT_EQ(data.PenOf(static_cast<TBoardPenStyleEnum>(13)), nullptr);
  EXPECT_EQ(data.FontEx()->GetFontName(), "Tahoma");
  EXPECT_FLOAT_EQ(data.FontEx()->GetSize(), 36);
}

TEST_F(PenData, ChoosingAStyleSetsItsPensAlpha) {
  TRuvoPenData data;
  data.SetStyle(bpsHighlightPen);
  EXPECT_EQ(data.HighlightPenEx()->Brush()->GetSolidColor(), 0x80FFFF00u);
  data.HighlightPenEx()->Brush()->SetSolidColor(0xFF00FF00);
  data.SetStyle(bpsHighlightPen);  // unchanged: nothing happens
  EXPECT_EQ(data.HighlightPenEx()->Brush()->GetSolidColor(), 0xFF00FF00u);
  data.SetStyle(bpsNormalPen);
  data.SetStyle(bpsHighlightPen);
  EXPECT_EQ(data.HighlightPenEx()->Brush()->GetSolidColor(), 0x8000FF00u);

  data.SetStyle(bpsAirBrushPen);
  EXPECT_EQ(data.GetPen(), data.AirBrushPenEx());
  EXPECT_EQ(data.AirBrushPenEx()->Brush()->GetSolidColor(), 0xFF000000u);
}

TEST_F(PenData, TexturePenFillsWithTheTextureFileWhenItIsReadable) {
  {
    TRuvoPenData data;
    EXPECT_EQ(data.TexturePenEx()->Brush()->GetBrushType(), gp::BrushTypeSolidColor) << "no file";
  }
  fs::create_directories(textureFile().parent_path());
  std::ofstream(textureFile(), std::ios::binary) << "not a bitmap";
  {
    TRuvoPenData data;
    EXPECT_EQ(data.TexturePenEx()->Brush()->GetBrushType(), gp::BrushTypeSolidColor) << "broken file";
  }
  zorv::TZorvImageEx picture;
  picture.SetSize(4, 3);
  picture.SaveToFileByExt(textureFile().string(), 100);
  TRuvoPenData data;
  zorv::TZorvBrushEx* brush = data.TexturePenEx()->Brush();
  EXPECT_EQ(brush->GetBrushType(), gp::BrushTypeTextureFill);
  EXPECT_EQ(brush->TextureImage()->GetWidth(), 4);
  EXPECT_EQ(brush->TextureImage()->GetHeight(), 3);
}

TEST_F(PenData, SavedSetLoadsBackAndWritesColoursSigned) {
  TRuvoPenData data;
  const std::string xml = data.SaveToString(TBaseFlavour::Annotation);
  EXPECT_NE(xml.find("ColorPenMidColor=\"-256\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("Style=\"bpsNormalPen\""), std::string::npos) << xml;

  data.NormalPenEx()->SetWidth(7);
  data.SetStyle(bpsSoftPen);
  data.FontEx()->SetSize(12);
  TRuvoPenData copy;
  copy.LoadFromString(data.SaveToString(TBaseFlavour::Annotation));
  EXPECT_EQ(copy.GetStyle(), bpsSoftPen);
  EXPECT_FLOAT_EQ(copy.NormalPenEx()->GetWidth(), 7);
  EXPECT_FLOAT_EQ(copy.FontEx()->GetSize(), 12);
  EXPECT_EQ(copy.SaveToString(TBaseFlavour::Annotation), data.SaveToString(TBaseFlavour::Annotation));
}

TEST_F(PenData, WidthsThatCannotBeDrawnLoadAsTheDefault) {
  TRuvoPenData data;
  data.LoadFromString(R"(<TRuvoPenData><HighlightPenEx Width="INF"/><LaserPenEx Width="-INF"/>)"
                      R"(<NormalPenEx Width="NaN"/><PaibiPenEx Width="0"/><SoftPenEx Width="-3"/>)"
                      R"(<ScreenMarkPenEx Width="7.5"/><TexturePenEx Width="nan"/></TRuvoPenData>)");
  const struct {
    TBoardPenStyleEnum style;
    float width;
  } rows[] = {{bpsHighlightPen, 20}, {bpsLaserPen, 20}, {bpsNormalPen, 2},      {bpsPaibiPen, 0},
              {bpsSoftPen, 15},      {bpsScreenMarkPen, 7.5}, {bpsTexturePen, 20}};
  for (const auto& r : rows) EXPECT_FLOAT_EQ(data.PenOf(r.style)->GetWidth(), r.width) << static_cast<int>(r.style);
}

// Pulled into the loaded range, logged: the board's sets keep any width a screen can show, a set
// whose owner offers 1 to 50 keeps that.
TEST_F(PenData, WidthsOutsideTheLoadedRangeArePulledToItsNearerEnd) {
  std::vector<std::string> logged;
  platform::setDebugOutputSink([&](std::string_view line) { logged.emplace_back(line); });
  const char* file = R"(<TRuvoPenData><HighlightPenEx Width="1e30"/><LaserPenEx Width="300"/>)"
                     R"(<NormalPenEx Width="0.25"/><PaibiPenEx Width="3e38"/></TRuvoPenData>)";
  const struct {
    const char* owner;
    float minWidth, maxWidth;
    float highlight, laser, normal, paibi;
  } rows[] = {{"the board's", 0, TRuvoPenData::kMaxLoadedWidth, TRuvoPenData::kMaxLoadedWidth, 300, 0.25f,
               TRuvoPenData::kMaxLoadedWidth},
              {"bars of 1 to 50", 1, 50, 50, 50, 1, 50}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.owner);
    logged.clear();
    TRuvoPenData data;
    if (r.minWidth != 0 || r.maxWidth != TRuvoPenData::kMaxLoadedWidth) data.SetLoadedWidthRange(r.minWidth, r.maxWidth);
    data.LoadFromString(file);
    EXPECT_FLOAT_EQ(data.HighlightPenEx()->GetWidth(), r.highlight);
    EXPECT_FLOAT_EQ(data.LaserPenEx()->GetWidth(), r.laser);
    EXPECT_FLOAT_EQ(data.NormalPenEx()->GetWidth(), r.normal);
    EXPECT_FLOAT_EQ(data.PaibiPenEx()->GetWidth(), r.paibi);
    const std::string expected = "width " + std::to_string(1e30f) + " replaced by " + std::to_string(r.highlight);
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const std::string& l) { return l.find(expected) != std::string::npos; }))
        << expected;
    // A copy keeps the pulled widths.
    TRuvoPenData copy;
    copy.Assign(&data);
    EXPECT_FLOAT_EQ(copy.HighlightPenEx()->GetWidth(), r.highlight);
  }
  platform::setDebugOutputSink({});
}

// Style loads through its setter, after the pens whose names sort before "Style" and before
// "TexturePenEx": the chosen pen's alpha is rewritten, except the texture pen's.
TEST_F(PenData, LoadedStyleRewritesTheAlphaOfPensLoadedBeforeIt) {
  const struct {
    const char* file;
    TBoardPenStyleEnum style;
    gp::ARGB color;
  } rows[] = {
      {R"(<TRuvoPenData Style="bpsHighlightPen"><HighlightPenEx><Brush SolidColor="-16711936"/></HighlightPenEx></TRuvoPenData>)",
       bpsHighlightPen, 0x8000FF00},
      {R"(<TRuvoPenData Style="bpsLaserPen"><LaserPenEx><Brush SolidColor="270544960"/></LaserPenEx></TRuvoPenData>)",
       bpsLaserPen, 0xFF203040},
      {R"(<TRuvoPenData Style="bpsTexturePen"><TexturePenEx><Brush SolidColor="270544960"/></TexturePenEx></TRuvoPenData>)",
       bpsTexturePen, 0x10203040},
      {R"(<TRuvoPenData Style="bpsNormalPen"><NormalPenEx><Brush SolidColor="270544960"/></NormalPenEx></TRuvoPenData>)",
       bpsNormalPen, 0x10203040},  // the style does not change: no rewrite
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.file);
    TRuvoPenData data;
    data.LoadFromString(r.file);
    EXPECT_EQ(data.GetStyle(), r.style);
    EXPECT_EQ(data.GetPen()->Brush()->GetSolidColor(), r.color);
  }
}

TEST_F(PenData, RoundCapsReachBeyondTheLineEnd) {
  TRuvoPenData data;
  data.NormalPenEx()->SetWidth(10);
  gp::Bitmap bitmap(40, 20);
  {
    gp::Graphics g(bitmap);
    g.clear(0xFFFFFFFF);
    g.drawLine(data.NormalPenEx()->GetGPPen(), gp::PointF{10, 10}, gp::PointF{30, 10});
  }
  EXPECT_EQ(bitmap.pixel(20, 10), 0xFFFF0000u) << "the line";
  EXPECT_EQ(bitmap.pixel(7, 10), 0xFFFF0000u) << "the round cap before the start";
  EXPECT_EQ(bitmap.pixel(6, 6), 0xFFFFFFFFu) << "a corner a square cap would cover";
  EXPECT_EQ(bitmap.pixel(37, 10), 0xFFFFFFFFu) << "past the cap";
}

}  // namespace
}  // namespace boardctrl
