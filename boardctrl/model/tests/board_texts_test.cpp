#include <gtest/gtest.h>

#include <fstream>

#include "base/translator.h"
#include "boardctrl/model/board_texts.h"
#include "platform/core_testing/test_folder.h"
#include "platform/locale.h"

namespace boardctrl {
namespace {

TEST(BoardTexts, DefaultsWithoutALanguageFile) {
  const TRuvoStr& texts = TRuvoStrs();
  EXPECT_EQ(&texts, &TRuvoStrs()) << "one object for every caller";
  EXPECT_EQ(texts.CannotFindApplication, "无法打开该链接");
  EXPECT_EQ(texts.CannotFindLinkFile, "找不到该链接对应的文件！");
  EXPECT_EQ(texts.CannotPlayFlash, "播放遇到问题.您尚未安装 Flash 插件,或者该文件已损坏.");
  EXPECT_EQ(texts.CannotPlayMovie, "播放遇到问题.缺少对应的解码器.");
  EXPECT_EQ(texts.CompassesRadiusFmt, "%f厘米");
  EXPECT_EQ(texts.CompassesSweepAngleFmt, "%f度");
  EXPECT_EQ(texts.TipDoubleClickToEdit, "");
}

TEST(BoardTexts, ALanguageFileReplacesTheTextsItGives) {
  platform::testing::TestFolder folder("board-texts");
  const auto file = folder.path() / "annotation.lng";
  std::ofstream(file) << "[TRuvoStr]\nCannotPlayMovie=No decoder for this movie.\nCompassesSweepAngleFmt=%s%n%d %g deg\n";
  zorv::GlobalTranslator().SetFileName(file.string());
  auto texts = zorv::TZorvLangStr::New<TRuvoStr>();
  zorv::GlobalTranslator().SetFileName("");
  EXPECT_EQ(texts->CannotPlayMovie, "No decoder for this movie.");
  EXPECT_EQ(texts->CannotFindLinkFile, "找不到该链接对应的文件！");
  EXPECT_EQ(texts->CompassesRadiusFmt, "%f厘米");
  // A hostile format from the file is filled safely: its other "%" sequences stay text.
  platform::FormatSettings point;
  platform::ScopedFormatSettings fs(point);
  EXPECT_EQ(texts->FormatCompassesSweepAngle(45.0), "%s%n%d 45 deg");
  EXPECT_EQ(texts->FormatCompassesRadius(3.14159), "3.14厘米");
}

TEST(BoardTexts, LabelsFollowTheLocale) {
  platform::FormatSettings comma;
  comma.decimalSeparator = ',';
  platform::ScopedFormatSettings fs(comma);
  EXPECT_EQ(TRuvoStrs().FormatCompassesSweepAngle(53.1), "53,10度");
  EXPECT_EQ(TRuvoStrs().FormatCompassesRadius(2.006), "2,01厘米");
}

}  // namespace
}  // namespace boardctrl
