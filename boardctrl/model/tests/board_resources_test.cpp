#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <set>
#include <string>
#include <vector>

#include "boardctrl/model/board_resources.h"
#include "boardctrl/model/control_point_image.h"
#include "boardctrl/model/locus_pens.h"
#include "boardctrl/model/cursor_shapes.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;

int Alpha(gp::ARGB c) { return static_cast<int>(c >> 24); }

void SavePicture(const gp::Bitmap& b, const std::string& name) {
  std::filesystem::create_directories(CT_PICTURES_DIR);
  b.save(std::filesystem::path(CT_PICTURES_DIR) / (name + ".png"), gp::ImageFormat::Png);
}

TEST(BoardResources, ControlPointPicturesHaveTheirSizesAndAClearKey) {
  const std::vector<std::pair<int, int>> sizes = {
      {130, 7},  {131, 7},  {132, 21}, {133, 7},  {134, 7},  {135, 10}, {136, 7},  {137, 7},  {138, 10}, {139, 7},
      {140, 7},  {141, 7},  {142, 7},  {143, 7},  {144, 7},  {145, 7},  {146, 17}, {147, 17}, {148, 17}, {149, 17},
      {150, 17}, {151, 17}, {152, 24}, {153, 24}, {154, 24}, {155, 24}, {156, 24}, {157, 24}};
  const TRuvoControlPointImage& images = GetControlPointImage();
  for (auto [id, size] : sizes) {
    SCOPED_TRACE(id);
    const zorv::TZorvBitmap& image = images.GetImage(id);
    ASSERT_EQ(image.width(), size);
    ASSERT_EQ(image.height(), size);
    // The key colour is gone wherever the stored picture had it, and nothing else went clear.
    const gp::Bitmap stored = gp::Bitmap::decode(*FindBoardBitmap(id));
    int keyed = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const bool key = stored.pixel(x, y) == 0xFFFF00FFu;
        keyed += key;
        EXPECT_EQ(Alpha(image.pixel(x, y)) == 0, key) << x << "," << y;
      }
    EXPECT_LT(keyed, size * size) << "the picture shows something";
  }
  // The dots leave their corners to the background.
  EXPECT_EQ(Alpha(images.GetImage(132).pixel(0, 0)), 0);
  EXPECT_EQ(Alpha(images.GetImage(132).pixel(10, 10)), 255);
}

TEST(BoardResources, RevealHandlesAreTabsOfTheirSides) {
  for (auto [id, w, h] : {std::tuple{101, 25, 66}, {102, 66, 25}, {103, 25, 66}, {104, 66, 25}}) {
    SCOPED_TRACE(id);
    auto bytes = FindBoardBitmap(id);
    ASSERT_TRUE(bytes.has_value());
    const gp::Bitmap tab = gp::Bitmap::decode(*bytes);
    EXPECT_EQ(tab.width(), w);
    EXPECT_EQ(tab.height(), h);
    EXPECT_EQ(Alpha(tab.pixel(0, 0)), 0) << "rounded corner";
    EXPECT_GT(Alpha(tab.pixel(w / 2, 3)), 200);
  }
  EXPECT_FALSE(FindBoardBitmap(100).has_value());
}

// The big round handles: a 32 x 32 circle of the handle's colour at alpha 150, outlined.
TEST(BoardResources, RoundHandlesAreCirclesOf32Pixels) {
  struct Row {
    int id;
    gp::ARGB fill;
    bool cross;
  } rows[] = {{130, 0xFFFF00, false}, {135, 0x00FF00, false}, {136, 0x00FF00, true},
              {137, 0xFF0000, true}, {138, 0xFFFFFF, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    gp::Bitmap b(64, 64);
    gp::Graphics g(b);
    GetControlPointImage().Draw(g, row.id, {32, 32});
    EXPECT_EQ(g.smoothingMode(), gp::SmoothingModeAntiAlias) << "left on";
    // Inside: the brush's colour at alpha 150 (off the cross lines); GDI+ keeps pixels
    // premultiplied, so a channel may come back one lower.
    auto near = [](gp::ARGB a, gp::ARGB b) {
      for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2) return false;
      return true;
    };
    const gp::ARGB inside = b.pixel(40, 26);
    EXPECT_TRUE(near(inside, row.fill)) << std::hex << inside;
    EXPECT_NEAR(Alpha(inside), 150, 2);
    // Radius 16: the rim at 15-16 pixels from the centre, nothing beyond 17 nor in the box's
    // corners.
    for (auto [x, y] : {std::pair{32, 16}, {32, 47}, {16, 32}, {47, 32}}) EXPECT_GT(Alpha(b.pixel(x, y)), 100) << x << "," << y;
    for (auto [x, y] : {std::pair{32, 14}, {32, 50}, {14, 32}, {50, 32}, {18, 18}, {46, 46}})
      EXPECT_EQ(Alpha(b.pixel(x, y)), 0) << x << "," << y;
    // The cross spans the box through the centre, in the outline's colour.
    const bool darkLine = !near(b.pixel(24, 32), row.fill) && !near(b.pixel(32, 24), row.fill);
    EXPECT_EQ(darkLine, row.cross);
    SavePicture(b, "handle_" + std::to_string(row.id));
  }
}

TEST(BoardResources, PicturesAreCentredWithHalvesRoundedToEven) {
  // Picture 141 is a 7 x 7 square: its top-left lands on the point minus (3.5, 3.5) rounded.
  struct Row {
    float x, y;
    int left, top;
  } rows[] = {{10, 10, 6, 6}, {11, 11, 8, 8}, {10.6f, 10.4f, 7, 7}, {12.5f, 13.5f, 9, 10}};
  const zorv::TZorvBitmap& square = GetControlPointImage().GetImage(141);
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
    gp::Bitmap b(24, 24);
    gp::Graphics g(b);
    GetControlPointImage().Draw(g, 141, {row.x, row.y});
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        const bool inPicture = x >= row.left && x < row.left + 7 && y >= row.top && y < row.top + 7;
        const gp::ARGB expected = inPicture ? square.pixel(x - row.left, y - row.top) : 0;
        ASSERT_EQ(b.pixel(x, y), expected) << x << "," << y;
      }
  }
  // DrawList draws at every point in order.
  zorv::TZorvPointFList points;
  points.AddXY(5, 5);
  points.AddXY(20, 5);
  gp::Bitmap b(30, 12);
  gp::Graphics g(b);
  GetControlPointImage().DrawList(g, 141, points);
  EXPECT_EQ(b.pixel(4, 4), square.pixel(2, 2));
  EXPECT_EQ(b.pixel(19, 4), square.pixel(2, 2));
  EXPECT_EQ(b.pixel(12, 4), 0u);
}

TEST(BoardResources, DirectionCursorPicksTheResizeCursorOfTheAngle) {
  struct Row {
    double angle;
    int cursor;
  } rows[] = {{0, 300},     {22.5, 300},  {22.6, 303},  {45, 303},    {67.5, 303},   {67.6, 301}, {90, 301},
              {112.5, 301}, {135, 302},   {157.5, 302}, {180, 300},   {202.5, 300},  {225, 303},  {270, 301},
              {292.5, 301}, {315, 302},   {337.5, 302}, {337.6, 300}, {350, 300},    {-45, 302},  {-22.5, 302},
              {360, 300},   {405, 303},   {-315, 303},  {720.5, 300}, {std::nan(""), 302}};
  // Into [0, 360) first, so -22.5 is 337.5: only values above 337.5 come back below zero.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.angle);
    EXPECT_EQ(DirectionCursor(row.angle), row.cursor);
  }
}

TEST(BoardResources, EveryMetaClassCursorIsACrossHairAtItsHotSpot) {
  for (const char* name :
       {"TANGLELINEMETA", "TAVMETA", "TBASEARTPENMETA", "TBASERECTMETA", "TBEELINEMETA", "TBEZIERLINEMETA",
        "TCIRCLEMETA", "TCOMPASSESMETA", "TCURVELINEMETA", "TELLIPSEMETA", "TFREEDOMLINEMETA", "THORZVERTLINEMETA",
        "TIMAGEMETA", "TISOSCELESRIGHTTRIANGLEMETA", "TLARGEPENERASERMETA", "TMAOBIPENMETA", "TNORMALPENMETA",
        "TOBJECTERASERMETA", "TPAIBIPENMETA", "TPARALLELOGRAMMETA", "TPOINTMETA", "TPOLYGONERASERMETA",
        "TPOLYGONMETA", "TRECTANGLEERASERMETA", "TRECTANGLEMETA", "TRIGHTTRIANGLEMETA", "TROUNDRECTANGLEMETA",
        "TSMALLPENERASERMETA", "TTABLEMETA", "TTEXTMETA", "TTRIANGLEMETA", "TRUVOFUNCCURVEMETA"}) {
    SCOPED_TRACE(name);
    std::optional<TBoardCursorPicture> cursor = LoadBoardCursor(BoardResources(), name);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->HotX, 10);
    EXPECT_EQ(cursor->HotY, 10);
    // Arms of the cross-hair around a clear centre.
    EXPECT_GT(Alpha(cursor->Picture.pixel(10, 3)), 0);
    EXPECT_GT(Alpha(cursor->Picture.pixel(3, 10)), 0);
    EXPECT_EQ(Alpha(cursor->Picture.pixel(10, 10)), 0);
  }
  EXPECT_FALSE(LoadBoardCursor(BoardResources(), "TPOLYGONMETA1"));
}

TEST(BoardResources, LocusPensDrawTheirTwoColours) {
  auto colours = [](const zorv::TZorvLocusPen& pen) {
    gp::Bitmap b(64, 3);
    gp::Graphics g(b);
    g.drawLine(pen, {0, 1}, {64, 1});
    std::set<gp::ARGB> seen;
    for (int x = 0; x < 64; ++x) seen.insert(b.pixel(x, 1));
    return seen;
  };
  EXPECT_EQ(colours(GetSelectionLocusPen()), (std::set<gp::ARGB>{0xFF000000, 0xFF00FFFF}));
  EXPECT_EQ(colours(GetDefaultLocusPen()), (std::set<gp::ARGB>{0xFF000000, 0xFFFFFFFF}));
  EXPECT_EQ(GetSelectionLocusPen().width(), 1.0f);
  EXPECT_EQ(&GetSelectionLocusPen(), &GetSelectionLocusPen());
}

}  // namespace
}  // namespace boardctrl
