#pragma once
// The settings dialog opened over a Config.ini the test writes first, with its pages at hand.

#include <gtest/gtest.h>

#include <functional>

#include "annotation/app/settings/config_form.h"
#include "popups_fixture.h"

namespace annotation::testing {

class ConfigPages : public Popups {
 protected:
  ~ConfigPages() override { Close(); }
  // Saves what `prepare` sets on the defaults as Config.ini, then opens the dialog on `page`.
  TConfigForm& Open(int page, const std::function<void(TConfigInfo&)>& prepare = nullptr) {
    TConfigInfo stored;
    stored.SetDefaults();
    if (prepare) prepare(stored);
    EXPECT_TRUE(stored.Save());
    // As at a program's start: a reload keeps what the file leaves out (empty texts).
    ConfigInfo().SetDefaults();
    form_ = zorv::TBaseForm::New<TConfigForm>(nullptr);
    form_->ShowPage(page);
    return *form_;
  }
  void Close() {
    if (!form_) return;
    form_->Free();
    delete form_;
    form_ = nullptr;
  }
  template <class P>
  P& Page() const {
    for (const auto& p : form_->ConfigPages())
      if (auto* found = dynamic_cast<P*>(p.get())) return *found;
    throw std::logic_error("no such page");
  }
  // Config.ini as another program reads it now.
  static std::unique_ptr<TConfigInfo> Saved() { return std::make_unique<TConfigInfo>(); }
  static void Type(vcl::TWinControl& control, const std::u16string& keys) {
    for (char16_t key : keys) control.KeyPress(key);
  }

  TConfigForm* form_ = nullptr;
};

}  // namespace annotation::testing
