#pragma once
// A fixture with the main form over the program's own tool forms, so long presses open the
// real popups: Base is the popups' fixture the test needs.

#include <memory>
#include <string>
#include <vector>

#include "annotation/app/main_form.h"
#include "annotation/common/hard_toolbar.h"
#include "annotation/common/window_guard.h"

namespace annotation::testing {

template <class Base>
class WithProgramMainForm : public Base {
 protected:
  WithProgramMainForm() {
    form_.reset(zorv::TBaseForm::New<TMainForm>(nullptr, *forms_, std::vector<std::string>{}));
    self_ = form_->Handle();
  }
  ~WithProgramMainForm() override {
    if (!form_) return;
    form_->CloseLongPressPopups();
    form_.reset();
  }

  // A long press on the hard toolbar at a screen side (0 left, 1 right, 2 top, 3 bottom).
  void LongPress(int code, int side = 1) {
    platform::win::SendMessage(self_, WM_HARDTOOLBAR_CMD, WindowGuard(self_),
                               static_cast<platform::win::LPARAM>(code | (side << 16)));
  }

  std::unique_ptr<TToolForms> forms_ = MakeProgramToolForms();
  std::unique_ptr<TMainForm> form_;
  platform::win::HWND self_ = 0;
};

}  // namespace annotation::testing
