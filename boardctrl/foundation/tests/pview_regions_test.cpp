#include "boardctrl/foundation/pview_regions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/assert.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;
using gp::PointF;
using gp::RectF;

// Every shape fitted into a rectangle of this bitmap.
class Shapes : public ::testing::Test {
 protected:
  gp::Bitmap surface_{400, 400};
  gp::Graphics graphics_{surface_};

  std::unique_ptr<TBasePViewRegion> fitted(std::string_view className, const RectF& rect) {
    const TPViewRegionClass* cls = PViewRegionClassList().FindClass(className);
    if (!cls) return nullptr;
    std::unique_ptr<TBasePViewRegion> shape = cls->Create();
    shape->FitToRect(rect, graphics_);
    return shape;
  }
};

void expectNear(const RectF& a, const RectF& b, float tolerance) {
  EXPECT_NEAR(a.X, b.X, tolerance);
  EXPECT_NEAR(a.Y, b.Y, tolerance);
  EXPECT_NEAR(a.Width, b.Width, tolerance);
  EXPECT_NEAR(a.Height, b.Height, tolerance);
}

TEST_F(Shapes, TheRegistryFindsClassesByNameInAnyCase) {
  const char* const order[] = {"TRectanglePViewRegion", "TSquarePViewRegion",   "TRoundRectPViewRegion",
                               "TRoundSquareRectPViewRegion", "TEllipsePViewRegion", "TCirclePViewRegion",
                               "TPentaclePViewRegion",  "TTrianglePViewRegion", "TPentagonPViewRegion",
                               "TButterflyPViewRegion"};
  const bool keepsAspect[] = {false, true, false, true, false, true, false, false, false, true};
  TPViewRegionClassList& list = PViewRegionClassList();
  ASSERT_EQ(list.Count(), 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(list.GetItems(i)->ClassName(), order[i]);
    EXPECT_EQ(list.GetItems(i)->KeepsAspect(), keepsAspect[i]) << order[i];
    EXPECT_EQ(list.GetItems(i)->Create()->ClassName(), order[i]);
  }
  EXPECT_EQ(list.GetItems(10), nullptr);
  list.Add(PViewRegionClassOf<TCirclePViewRegion>());
  EXPECT_EQ(list.Count(), 10) << "a class is added once";

  const std::pair<const char*, const char*> rows[] = {
      {"tcirclepviewregion", "TCirclePViewRegion"},
      {"TBUTTERFLYPVIEWREGION", "TButterflyPViewRegion"},
      {"TBasePViewRegion", nullptr},
      {"TCircle", nullptr},
      {"", nullptr},
  };
  for (const auto& [name, found] : rows) {
    const TPViewRegionClass* cls = list.FindClass(name);
    if (found) {
      ASSERT_NE(cls, nullptr) << name;
      EXPECT_EQ(cls->ClassName(), found);
    } else {
      EXPECT_EQ(cls, nullptr) << name;
    }
  }
}

TEST_F(Shapes, ThePentagonFitsItsRectangle) {
  auto pentagon = fitted("TPentagonPViewRegion", {10, 20, 300, 300});
  expectNear(pentagon->bounds(), {10, 20, 300, 300}, 0.01f);
  // The top vertex at (160, 20), the bottom vertices (68, 320) and (252, 320) of the 150 box
  // doubled.
  const std::pair<PointF, bool> probes[] = {
      {{160, 21}, true},   {{160, 19}, false},  {{150, 21}, false}, {{70, 319}, true},  {{66, 319}, false},
      {{250, 319}, true},  {{254, 319}, false}, {{160, 321}, false}, {{11, 134.5f}, true}, {{11, 120}, false},
  };
  for (const auto& [p, inside] : probes) EXPECT_EQ(pentagon->isVisible(p), inside) << p.X << ", " << p.Y;
}

TEST_F(Shapes, TheRoundedRectanglesCornersAreATenthOfItsSides) {
  auto round = fitted("TRoundRectPViewRegion", {0, 0, 100, 50});
  expectNear(round->bounds(), {0, 0, 100, 50}, 0.01f);
  // Each corner is a quarter of a 10 x 5 ellipse: along the corner's diagonal its edge lies
  // 29 % of the way from the corner to the ellipse's centre (5, 2.5).
  const std::pair<float, bool> alongDiagonal[] = {{0.22f, false}, {0.37f, true}};
  for (const auto& [t, inside] : alongDiagonal) {
    EXPECT_EQ(round->isVisible({5 * t, 2.5f * t}), inside) << t;
    EXPECT_EQ(round->isVisible({100 - 5 * t, 50 - 2.5f * t}), inside) << t;
  }
  EXPECT_TRUE(round->isVisible({5, 0.2f})) << "the top side starts at the arc's end";
  EXPECT_TRUE(round->isVisible({0.2f, 2.5f}));
}

TEST_F(Shapes, TheButterflyIsSymmetricAboutBothCentreLines) {
  auto butterfly = fitted("TButterflyPViewRegion", {50, 50, 300, 300});
  expectNear(butterfly->bounds(), {50, 50, 300, 300}, 1);
  EXPECT_TRUE(butterfly->isVisible({100, 100})) << "a petal points to each corner";
  EXPECT_FALSE(butterfly->isVisible({200, 60})) << "nothing at the sides' middles";
  EXPECT_FALSE(butterfly->isVisible({60, 200}));
  for (int y = 52; y < 200; y += 7)
    for (int x = 52; x < 200; x += 7) {
      const bool here = butterfly->isVisible({float(x), float(y)});
      const float mx = 400.0f - x, my = 400.0f - y;
      // Points right on a petal's edge may fall either way: the mirror is checked a pixel away.
      if (butterfly->isVisible({float(x) + 1, float(y)}) != here || butterfly->isVisible({float(x), float(y) + 1}) != here)
        continue;
      EXPECT_EQ(butterfly->isVisible({mx, float(y)}), here) << x << ", " << y;
      EXPECT_EQ(butterfly->isVisible({float(x), my}), here) << x << ", " << y;
      EXPECT_EQ(butterfly->isVisible({mx, my}), here) << x << ", " << y;
    }
}

TEST_F(Shapes, EveryShapeTakesTheRectangleItIsFittedInto) {
  std::filesystem::create_directories(CT_PICTURES_DIR);
  const RectF rect{40, 60, 320, 200};
  for (int i = 0; i < PViewRegionClassList().Count(); ++i) {
    const std::string name = PViewRegionClassList().GetItems(i)->ClassName();
    SCOPED_TRACE(name);
    auto shape = fitted(name, rect);
    expectNear(shape->bounds(), rect, 1);
    const PointF centre{rect.X + rect.Width / 2, rect.Y + rect.Height / 2};
    EXPECT_EQ(shape->isVisible(centre), name != "TButterflyPViewRegion") << "the petals only meet at the centre";
    EXPECT_FALSE(shape->isVisible({rect.X - 1, rect.Y - 1}));
    EXPECT_FALSE(shape->isVisible({rect.X + rect.Width + 1, rect.Y + rect.Height + 1}));
    gp::Bitmap picture(400, 320);
    gp::Graphics g(picture);
    g.clear(0xFF202020);
    g.fillRegion(gp::Brush::solid(0xFFFFE080), *shape);
    picture.save(std::filesystem::path(CT_PICTURES_DIR) / (name + ".png"), gp::ImageFormat::Png);
    EXPECT_EQ(picture.pixel(int(centre.X) + 40, int(centre.Y) + 25), 0xFFFFE080u) << "lit towards a corner";
    EXPECT_EQ(picture.pixel(int(rect.X) - 2, int(rect.Y) - 2), 0xFF202020u);
  }
}

TEST_F(Shapes, AShapeWithoutSizeCannotBeFitted) {
  auto shape = PViewRegionClassList().FindClass("TCirclePViewRegion")->Create();
  shape->makeEmpty();
  try {
    shape->FitToRect({0, 0, 100, 100}, graphics_);
    FAIL() << "an empty region has no size to scale";
  } catch (const platform::AssertionFailed& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Assertion failure", 0), 0u) << e.what();
  }
  auto flat = PViewRegionClassList().FindClass("TRectanglePViewRegion")->Create();
  flat->FitToRect({0, 0, 100, 0}, graphics_);
  EXPECT_THROW(flat->FitToRect({0, 0, 100, 100}, graphics_), platform::AssertionFailed)
      << "a region squeezed to no height cannot grow again";
}

}  // namespace
}  // namespace boardctrl
