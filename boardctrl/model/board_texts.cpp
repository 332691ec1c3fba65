#include "boardctrl/model/board_texts.h"

#include <memory>

#include "base/safe_float_format.h"

namespace boardctrl {

ZORV_PUBLISHED(TRuvoStr,
               prop("CannotFindApplication", &Self::CannotFindApplication),
               prop("CannotFindLinkFile", &Self::CannotFindLinkFile),
               prop("CannotPlayFlash", &Self::CannotPlayFlash),
               prop("CannotPlayMovie", &Self::CannotPlayMovie),
               prop("CompassesRadiusFmt", &Self::CompassesRadiusFmt),
               prop("CompassesSweepAngleFmt", &Self::CompassesSweepAngleFmt),
               prop("TipDoubleClickToEdit", &Self::TipDoubleClickToEdit))

std::string TRuvoStr::FormatCompassesRadius(double centimetres) const {
  return zorv::SafeFormatFloat(CompassesRadiusFmt, centimetres);
}

std::string TRuvoStr::FormatCompassesSweepAngle(double degrees) const {
  return zorv::SafeFormatFloat(CompassesSweepAngleFmt, degrees);
}

TRuvoStr& TRuvoStrs() {
  static std::unique_ptr<TRuvoStr> instance = zorv::TZorvLangStr::New<TRuvoStr>();
  return *instance;
}

}  // namespace boardctrl
