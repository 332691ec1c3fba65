#include "boardctrl/model/func_curve.h"

#include <gtest/gtest.h>

namespace boardctrl {
namespace {

TEST(FuncCurve, RoundTripKeepsParametersInOrderWithExtendedValues) {
  TFuncCurveList curves;
  auto curve = std::make_unique<TFuncCurve>();
  curve->Expression = "y = a·sin(x) + b";
  curve->CalcExpr = "a*sin(x)+b";
  curve->FormatID = 3;
  curve->InverseFunc = true;
  curve->LimitX = true;
  curve->MinX = -3.5f;
  curve->MaxX = 6.25f;
  curve->XUnitUsePI = true;
  curve->CurvePenEx()->SetWidth(4);
  const std::pair<const char*, long double> params[] = {{"b", 0.1L}, {"a", 1.0L / 3.0L}, {"k", -2.5e-30L}};
  for (const auto& [name, value] : params) {
    auto p = std::make_unique<TParamValue>();
    p->ParamName = name;
    p->ParamValue = value;
    curve->ParamValueList()->Add(std::move(p));
  }
  curves.Add(std::move(curve));

  TFuncCurveList loaded;
  loaded.LoadFromString(curves.SaveToString(zorv::TBaseFlavour::Annotation));
  ASSERT_EQ(loaded.Count(), 1);
  const TFuncCurve& back = *loaded.GetCurve(0);
  EXPECT_EQ(back.Expression, "y = a·sin(x) + b");
  EXPECT_EQ(back.CalcExpr, "a*sin(x)+b");
  EXPECT_EQ(back.FormatID, 3);
  EXPECT_TRUE(back.InverseFunc);
  EXPECT_TRUE(back.LimitX);
  EXPECT_FALSE(back.LimitY);
  EXPECT_FLOAT_EQ(back.MinX, -3.5f);
  EXPECT_FLOAT_EQ(back.MaxX, 6.25f);
  EXPECT_TRUE(back.XUnitUsePI);
  EXPECT_FALSE(back.YUnitUsePI);
  EXPECT_FLOAT_EQ(back.CurvePenEx()->GetWidth(), 4);
  ASSERT_EQ(back.ParamValueList()->Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back.ParamValueList()->GetItem(i)->ParamName, params[i].first);
    // The float text keeps 15 significant digits, as the board's documents always did.
    const long double value = back.ParamValueList()->GetItem(i)->ParamValue;
    EXPECT_NEAR(static_cast<double>(value / params[i].second), 1.0, 1e-14) << i;
  }

  // A copy owns its own parameters.
  std::unique_ptr<zorv::TXmlPersistent> copy = back.Clone();
  auto& copied = dynamic_cast<TFuncCurve&>(*copy);
  copied.ParamValueList()->GetItem(0)->ParamValue = 9;
  EXPECT_EQ(back.ParamValueList()->GetItem(0)->ParamValue, 0.1L);
}

TEST(FuncCurve, AnElementWithoutParametersLoadsAnEmptyList) {
  TFuncCurve curve;
  curve.LoadFromString(R"(<TFuncCurve Expression="y=x" LimitY="True" MinY="1.5"/>)");
  EXPECT_EQ(curve.Expression, "y=x");
  EXPECT_TRUE(curve.LimitY);
  EXPECT_FLOAT_EQ(curve.MinY, 1.5f);
  ASSERT_NE(curve.ParamValueList(), nullptr);
  EXPECT_EQ(curve.ParamValueList()->Count(), 0);
  ASSERT_NE(curve.CurvePenEx(), nullptr);
}

}  // namespace
}  // namespace boardctrl
