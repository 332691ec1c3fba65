#include "base/lang_str.h"

#include "base/translator.h"
#include "platform/vcl/dialogs.h"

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

namespace {
// Every box and helper dialog vcl shows labels its buttons in the program's language, whichever
// comes first.
const bool kCaptionsFromShowDialogStr = [] {
  vcl::SetDialogButtonCaptionsSource([] { ShowDialogStr(); });
  return true;
}();
}  // namespace

TShowDialogStr& ShowDialogStr() {
  static std::unique_ptr<TShowDialogStr> instance = [] {
    auto made = TZorvLangStr::New<TShowDialogStr>();
    // The boxes and helper dialogs drawn for the program label their buttons in its language
    // (set here, so the source that asks for them is done).
    vcl::SetDialogButtonCaptionsSource(nullptr);
    vcl::TDialogButtonCaptions& captions = vcl::DialogButtonCaptions();
    captions.Ok = made->OKCaption;
    captions.Cancel = made->CancelCaption;
    captions.Yes = made->YesCaption;
    captions.No = made->NoCaption;
    return made;
  }();
  return *instance;
}

}  // namespace zorv
