#include "annotation/common/config_str.h"

#include <memory>

#include "base/translator.h"
#include "platform/class_info.h"

namespace annotation {

ZORV_PUBLISHED(TConfigStr,
               prop("BrowsePathTitle", &Self::BrowsePathTitle),
               prop("Camorin", &Self::Camorin),
               prop("ConfigModified", &Self::ConfigModified),
               prop("CustomBtnDesktopMode", &Self::CustomBtnDesktopMode),
               prop("CustomBtnGlimra", &Self::CustomBtnGlimra),
               prop("CustomBtnInternetTitle", &Self::CustomBtnInternetTitle),
               prop("CustomBtnLock", &Self::CustomBtnLock),
               prop("CustomBtnMarquee", &Self::CustomBtnMarquee),
               prop("CustomBtnMyComputer", &Self::CustomBtnMyComputer),
               prop("CustomBtnPlayback", &Self::CustomBtnPlayback),
               prop("CustomBtnProgramTitle", &Self::CustomBtnProgramTitle),
               prop("CustomBtnShowDesktop", &Self::CustomBtnShowDesktop),
               prop("CustomBtnShowIEExporer", &Self::CustomBtnShowIEExporer),
               prop("CustomBtnSpotlight", &Self::CustomBtnSpotlight),
               prop("CustomBtnViewSessions", &Self::CustomBtnViewSessions),
               prop("CustomBtnViewSlides", &Self::CustomBtnViewSlides),
               prop("Notaly", &Self::Notaly),
               prop("TeachingPortalUrl", &Self::TeachingPortalUrl),
               prop("TitleClock", &Self::TitleClock),
               prop("TitleDice", &Self::TitleDice),
               prop("TitleOSK", &Self::TitleOSK),
               prop("TitleRuler", &Self::TitleRuler),
               prop("WebsiteUrl", &Self::WebsiteUrl))

TConfigStr& ConfigStr() {
  static std::unique_ptr<TConfigStr> instance = zorv::TZorvLangStr::New<TConfigStr>();
  return *instance;
}

bool IsChineseUI() { return platform::SameText(zorv::GlobalTranslator().GetLanguageShortName(), "CHS"); }

}  // namespace annotation
