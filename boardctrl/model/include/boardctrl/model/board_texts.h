#pragma once
// TRuvoStr: the board model's few texts a user sees, translatable from the program's language
// file under their property names (see base/lang_str.h). Two of them are formats of one float
// (a length in centimetres, an angle in degrees); a language file may put anything there, so
// they are filled only through zorv::SafeFormatFloat, never handed to printf.

#include <string>

#include "base/lang_str.h"

namespace boardctrl {

class TRuvoStr : public zorv::TZorvLangStr {
  ZORV_CLASS(TRuvoStr, zorv::TZorvLangStr)

 public:
  TRuvoStr() = default;

  std::string CannotFindApplication = "无法打开该链接";
  std::string CannotFindLinkFile = "找不到该链接对应的文件！";
  std::string CannotPlayFlash = "播放遇到问题.您尚未安装 Flash 插件,或者该文件已损坏.";
  std::string CannotPlayMovie = "播放遇到问题.缺少对应的解码器.";
  std::string CompassesRadiusFmt = "%f厘米";
  std::string CompassesSweepAngleFmt = "%f度";
  std::string TipDoubleClickToEdit;

  // The compasses' radius label for a length in centimetres.
  std::string FormatCompassesRadius(double centimetres) const;
  // The sweep-angle label (also the angle line's) for an angle in degrees.
  std::string FormatCompassesSweepAngle(double degrees) const;
};

// The board's texts, made and translated on first use (main thread).
TRuvoStr& TRuvoStrs();

}  // namespace boardctrl
