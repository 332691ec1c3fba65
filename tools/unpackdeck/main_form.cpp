#include "main_form.h"

#include "base/single_instance.h"
#include "unpack_archive.h"

namespace unpackdeck {

ZORV_PUBLISHED(TMainForm)

TMainForm::TMainForm(vcl::TComponent* owner) : vcl::TForm(owner) {
  SetName("MainForm");
  // FormCreate
  std::vector<std::string> own;
  zorv::TZorvOneApp::ReadForwardedParams(own);
  Run(own);
  if (!endCode_) SetExStyle(ExStyle() | vcl::WS_EX_TOOLWINDOW);
  DoCreate();
}

vcl::LRESULT TMainForm::WndProc(vcl::UINT msg, vcl::WPARAM wParam, vcl::LPARAM lParam) {
  if (msg == zorv::WM_FORWARDED_PARAMS) {
    WMForwardedParams();
    return 0;
  }
  return vcl::TForm::WndProc(msg, wParam, lParam);
}

void TMainForm::Run(const std::vector<std::string>& params) {
  if (endCode_) return;  // a start that came while the last one's end was pending
  if (std::optional<int> code = UnpackArchive(params)) End(*code);
}

void TMainForm::WMForwardedParams() {
  std::vector<std::string> lines;
  zorv::TZorvOneApp::ReadForwardedParams(lines);
  if (lines.empty() || lines.size() > 3) {
    End(0);
    return;
  }
  vcl::Application().Loop().post([this, lines] { Run(lines); });
}

void TMainForm::End(int code) {
  endCode_ = code;
  vcl::Application().Loop().quit(code);
}

}  // namespace unpackdeck
