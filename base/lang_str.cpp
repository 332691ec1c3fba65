#include "base/lang_str.h"

#include "base/translator.h"

namespace zorv {

ZORV_PUBLISHED(TZorvLangStr)

ZORV_PUBLISHED(TShowDialogStr,
               prop("CancelCaption", &Self::CancelCaption),
               prop("ConfirmCaption", &Self::ConfirmCaption),
               prop("ErrorCaption", &Self::ErrorCaption),
               prop("NoCaption", &Self::NoCaption),
               prop("OKCaption", &Self::OKCaption),
               prop("PromptCaption", &Self::PromptCaption),
               prop("WarningCaption", &Self::WarningCaption),
               prop("YesCaption", &Self::YesCaption))

void TZorvLangStr::AfterConstruction() {
  TZorvTranslator& translator = GlobalTranslator();
  translator.TranslateLangStr(*this);
  translator.HarvestLangStr(*this);
}

TShowDialogStr& ShowDialogStr() {
  static std::unique_ptr<TShowDialogStr> instance = TZorvLangStr::New<TShowDialogStr>();
  return *instance;
}

}  // namespace zorv
