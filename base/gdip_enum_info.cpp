#include "base/gdip_enum_info.h"

namespace platform::gdiplus {

const ::platform::TEnumInfo& ZorvEnumInfo(PenAlignment) {
  static const ::platform::TEnumInfo info("PenAlignment", "PenAlignmentCenter, PenAlignmentInset");
  return info;
}

const ::platform::TEnumInfo& ZorvEnumInfo(DashStyle) {
  static const ::platform::TEnumInfo info("DashStyle",
                                          "DashStyleSolid, DashStyleDash, DashStyleDot, DashStyleDashDot, "
                                          "DashStyleDashDotDot, DashStyleCustom");
  return info;
}

const ::platform::TEnumInfo& ZorvEnumInfo(LineJoin) {
  static const ::platform::TEnumInfo info("LineJoin",
                                          "LineJoinMiter, LineJoinBevel, LineJoinRound, LineJoinMiterClipped");
  return info;
}

const ::platform::TEnumInfo& ZorvEnumInfo(BrushType) {
  static const ::platform::TEnumInfo info("BrushType",
                                          "BrushTypeSolidColor, BrushTypeHatchFill, BrushTypeTextureFill, "
                                          "BrushTypePathGradient, BrushTypeLinearGradient, BrushTypeNone");
  return info;
}

const ::platform::TEnumInfo& ZorvEnumInfo(HatchStyle) {
  static const ::platform::TEnumInfo info("HatchStyle",
      "HatchStyleHorizontal, HatchStyleVertical, HatchStyleForwardDiagonal, "
      "HatchStyleBackwardDiagonal, HatchStyleCross, HatchStyleDiagonalCross, "
      "HatchStyle05Percent, HatchStyle10Percent, HatchStyle20Percent, "
      "HatchStyle25Percent, HatchStyle30Percent, HatchStyle40Percent, "
      "HatchStyle50Percent, HatchStyle60Percent, HatchStyle70Percent, "
      "HatchStyle75Percent, HatchStyle80Percent, HatchStyle90Percent, "
      "HatchStyleLightDownwardDiagonal, HatchStyleLightUpwardDiagonal, "
      "HatchStyleDarkDownwardDiagonal, HatchStyleDarkUpwardDiagonal, "
      "HatchStyleWideDownwardDiagonal, HatchStyleWideUpwardDiagonal, "
      "HatchStyleLightVertical, HatchStyleLightHorizontal, HatchStyleNarrowVertical, "
      "HatchStyleNarrowHorizontal, HatchStyleDarkVertical, HatchStyleDarkHorizontal, "
      "HatchStyleDashedDownwardDiagonal, HatchStyleDashedUpwardDiagonal, "
      "HatchStyleDashedHorizontal, HatchStyleDashedVertical, HatchStyleSmallConfetti, "
      "HatchStyleLargeConfetti, HatchStyleZigZag, HatchStyleWave, "
      "HatchStyleDiagonalBrick, HatchStyleHorizontalBrick, HatchStyleWeave, "
      "HatchStylePlaid, HatchStyleDivot, HatchStyleDottedGrid, "
      "HatchStyleDottedDiamond, HatchStyleShingle, HatchStyleTrellis, "
      "HatchStyleSphere, HatchStyleSmallGrid, HatchStyleSmallCheckerBoard, "
      "HatchStyleLargeCheckerBoard, HatchStyleOutlinedDiamond, HatchStyleSolidDiamond, "
      "HatchStyleTotal");
  return info;
}

const ::platform::TEnumInfo& ZorvEnumInfo(HotkeyPrefix) {
  static const ::platform::TEnumInfo info("HotkeyPrefix", "HotkeyPrefixNone, HotkeyPrefixShow, HotkeyPrefixHide");
  return info;
}

const ::platform::TEnumInfo& ZorvEnumInfo(StringTrimming) {
  static const ::platform::TEnumInfo info("StringTrimming",
                                          "StringTrimmingNone, StringTrimmingCharacter, StringTrimmingWord, "
                                          "StringTrimmingEllipsisCharacter, StringTrimmingEllipsisWord, "
                                          "StringTrimmingEllipsisPath");
  return info;
}

}  // namespace platform::gdiplus
