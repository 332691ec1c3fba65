#pragma once
// Holders of translatable texts: each published text property of a TZorvLangStr descendant is
// one message or caption of a module, with its built-in (Chinese) text as default. A holder
// translates itself from the program's language file when it is made, and in the translators'
// mode writes its texts back into the file (see base/translator.h). Make holders with
// TZorvLangStr::New<T>(), which runs that step once every constructor has run.

#include <memory>
#include <string>
#include <utility>

#include "base/xml_persistent.h"

namespace zorv {

class TZorvLangStr : public TXmlPersistent {
  ZORV_CLASS(TZorvLangStr, TXmlPersistent)

 public:
  template <class T, class... Args>
  static std::unique_ptr<T> New(Args&&... args) {
    std::unique_ptr<T> holder(new T(std::forward<Args>(args)...));
    holder->AfterConstruction();
    return holder;
  }

  // Translates the texts through the global translator, then harvests them when it is
  // writable. New<T>() calls it; a holder made otherwise calls it itself.
  void AfterConstruction();

 protected:
  TZorvLangStr() = default;
};

// The captions of the message boxes.
class TShowDialogStr : public TZorvLangStr {
  ZORV_CLASS(TShowDialogStr, TZorvLangStr)

 public:
  TShowDialogStr() = default;

  std::string CancelCaption = "取消";
  std::string ConfirmCaption = "确认";
  std::string ErrorCaption = "错误";
  std::string NoCaption = "否";
  std::string OKCaption = "确定";
  std::string PromptCaption = "提示";
  std::string WarningCaption = "警告";
  std::string YesCaption = "是";
};

// The program's message-box captions, made (and translated) on first use.
TShowDialogStr& ShowDialogStr();

}  // namespace zorv
