#include <gtest/gtest.h>

#include <array>

#include "boardctrl/model/zoomer.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/matrix.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;

TEST(Zoomer, RatesAreClampedAndOnlyChangesNotify) {
  TZoomer zoomer;
  int changes = 0;
  zoomer.OnChange = [&](platform::TObject* sender) {
    EXPECT_EQ(sender, &zoomer);
    ++changes;
  };
  EXPECT_EQ(zoomer.ZoomRate(), 100);
  EXPECT_FALSE(zoomer.IsZoomed());
  struct Row {
    int rate, stored;
    float factor;
  } rows[] = {{4, 5, 0.05f}, {-70000, 5, 0.05f}, {5000, 3000, 30.0f}, {70000, 3000, 30.0f}, {250, 250, 2.5f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rate);
    zoomer.SetZoomRate(row.rate);
    EXPECT_EQ(zoomer.ZoomRate(), row.stored);
    EXPECT_FLOAT_EQ(zoomer.Factor(), row.factor);
    EXPECT_FLOAT_EQ(zoomer.InverseFactor(), 1 / row.factor);
  }
  EXPECT_EQ(changes, 3) << "5 again and 3000 again change nothing";
  zoomer.SetZoomRate(250);
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(zoomer.IsZoomed());
  zoomer.ResetZoom();
  EXPECT_EQ(changes, 4);
  EXPECT_FLOAT_EQ(zoomer.Factor(), 1);
  zoomer.ResetZoom();
  EXPECT_EQ(changes, 4);
}

TEST(Zoomer, NextZoomRateStepsThroughTheTable) {
  struct Row {
    int rate, next;
  } rows[] = {{5, 20}, {19, 20}, {20, 30}, {95, 100}, {100, 150}, {150, 200}, {999, 1000}, {2500, 3000}, {3000, 3000}};
  TZoomer zoomer;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rate);
    zoomer.SetZoomRate(row.rate);
    EXPECT_EQ(zoomer.NextZoomRate(), row.next);
  }
}

TEST(Zoomer, ApplyTranslatesThenScales) {
  gp::Bitmap b(8, 8);
  gp::Graphics g(b);
  TZoomer zoomer;
  TZoomer::ApplyToGraphics(g, &zoomer, 10, 20);
  EXPECT_EQ(g.transform().elements(), (std::array<float, 6>{1, 0, 0, 1, 10, 20})) << "not zoomed: translation only";
  g.resetTransform();
  TZoomer::ApplyToGraphics(g, nullptr, 3, 4);
  EXPECT_EQ(g.transform().elements(), (std::array<float, 6>{1, 0, 0, 1, 3, 4}));
  zoomer.SetZoomRate(200);
  TZoomer::ApplyToGraphics(g, &zoomer, 1, 1);
  // Prepended: a page point is scaled first, then moved by both translations.
  EXPECT_EQ(g.transform().elements(), (std::array<float, 6>{2, 0, 0, 2, 4, 5}));

  gp::Bitmap tile(2, 2);
  gp::Brush brush = gp::Brush::texture(tile);
  brush.translateTransform(50, 50);
  TZoomer::ApplyToBrush(brush, &zoomer, 10, 20);
  EXPECT_EQ(brush.transform().elements(), (std::array<float, 6>{2, 0, 0, 2, 10, 20})) << "reset first";
  TZoomer::ApplyToBrush(brush, nullptr, 1, 2);
  EXPECT_EQ(brush.transform().elements(), (std::array<float, 6>{1, 0, 0, 1, 1, 2}));
}

}  // namespace
}  // namespace boardctrl
