#pragma once
// Unpackdeck's main form: a hidden window (class "TMainForm") that takes the parameters of later
// starts while the program idles after a start that named no archive. A start's work runs on
// the main loop after its handler returned, so the forwarding start is not kept waiting for
// the unpack.

#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/forms.h"

namespace unpackdeck {

class TMainForm : public vcl::TForm {
  ZORV_CLASS(TMainForm, vcl::TForm)
 public:
  // Runs this start's own parameters (read back from the single-instance block).
  explicit TMainForm(vcl::TComponent* owner);

  // Set once the program is to end, with its exit code; the application's loop is asked to
  // quit with it.
  std::optional<int> EndCode() const { return endCode_; }

 protected:
  vcl::LRESULT WndProc(vcl::UINT msg, vcl::WPARAM wParam, vcl::LPARAM lParam) override;

 private:
  void Run(const std::vector<std::string>& params);
  void WMForwardedParams();
  void End(int code);

  std::optional<int> endCode_;
};

}  // namespace unpackdeck
