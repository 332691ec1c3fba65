#pragma once
// The translatable texts of the settings: the captions of the default button entries and
// toolbox programs, and the settings dialog's prompts. The two web addresses are settings with
// a neutral placeholder: the product's installers put the real ones in the language file.

#include <string>

#include "base/lang_str.h"

namespace annotation {

class TConfigStr : public zorv::TZorvLangStr {
  ZORV_CLASS(TConfigStr, zorv::TZorvLangStr)

 public:
  TConfigStr() = default;

  std::string ConfigModified = "配置已修改，您要保存吗？";
  std::string BrowsePathTitle = "选择文件夹";
  // The teaching-resource web page of the Chinese user interface.
  std::string WebsiteUrl = "http://www.example.com/";
  // The maker's teaching portal, offered by the other user interfaces.
  std::string TeachingPortalUrl = "http://www.example.com/";
  std::string CustomBtnMyComputer = "我的电脑";
  std::string CustomBtnShowDesktop = "显示桌面";
  std::string CustomBtnViewSlides = "查看快照";
  std::string CustomBtnViewSessions = "查看板书";
  std::string CustomBtnShowIEExporer = "IE浏览器";
  std::string CustomBtnSpotlight = "重点显示";
  std::string CustomBtnGlimra = "屏幕录制";
  std::string CustomBtnMarquee = "文字动画";
  std::string CustomBtnDesktopMode = "桌面模式";
  std::string CustomBtnInternetTitle = "教学资源";
  std::string CustomBtnProgramTitle = "电子白板";
  std::string Notaly = "便签";
  std::string Camorin = "实物展台";
  std::string TitleRuler = "几何尺";
  std::string TitleOSK = "屏幕键盘";
  std::string TitleDice = "随机数产生器";
  std::string TitleClock = "计时器";
  std::string CustomBtnPlayback = "白板回放";
  std::string CustomBtnLock = "锁定屏幕";
};

// The program's texts, made (and translated) on first use.
TConfigStr& ConfigStr();

// Whether the user interface is Chinese: the translator's language short name is "CHS".
bool IsChineseUI();

}  // namespace annotation
