#include <gtest/gtest.h>

#include <numbers>

#include "base/degree.h"

namespace zorv {
namespace {

TEST(BaseDegree, RadiansAndDegreesStayInStep) {
  TZorvDegree angle;
  EXPECT_TRUE(angle.IsZero());
  EXPECT_FALSE(angle.NonZero());
  int changes = 0;
  angle.OnChange = [&](platform::TObject*) { ++changes; };

  angle.SetRadian(3.1415927f);
  EXPECT_NEAR(angle.GetDegree(), 180, 1e-4);
  EXPECT_TRUE(angle.NonZero());
  EXPECT_EQ(changes, 1);

  angle.SetDegree(180.001f);  // single-equal: ignored
  EXPECT_EQ(changes, 1);

  angle.SetDegree(90);
  EXPECT_NEAR(angle.GetRadian(), std::numbers::pi / 2, 1e-6);
  EXPECT_EQ(changes, 2);

  angle.SetDegree(0);
  EXPECT_TRUE(angle.IsZero());
  EXPECT_EQ(angle.GetRadian(), 0);
  EXPECT_EQ(changes, 3);
}

}  // namespace
}  // namespace zorv
