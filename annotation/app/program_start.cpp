#include "annotation/app/program_start.h"

#include <cstdio>

#include "annotation/app/icons_form.h"
#include "annotation/app/main_form.h"
#include "annotation/common/app_messages.h"
#include "annotation/common/command_line.h"
#include "annotation/common/hard_toolbar.h"
#include "base/common_fn.h"
#include "base/program_options.h"
#include "base/single_instance.h"
#include "platform/integer_text.h"
#include "platform/main_loop.h"
#include "platform/vcl/forms.h"

namespace annotation {

namespace {

// `annotation --send NAME [PAGE]`: the command handed to the running Annotation's main window
// as a sibling program hands it. 0 once sent; 1 when no Annotation runs; 2 for words it does
// not take.
int SendToRunningAnnotation(const std::vector<std::string>& params) {
  if (params.size() < 2 || params.size() > 3) {
    std::fprintf(stderr, "annotation: --send takes a command name and, for some, a page (annotation --help)\n");
    return 2;
  }
  THardToolBarCmdType code = THardToolBarCmd::CodeOfName(params[1]);
  if (code == hctNone) {
    if (const std::optional<int> value = platform::EnumInfoOf<THardToolBarCmdType>().ValueOf(params[1]))
      code = static_cast<THardToolBarCmdType>(*value);
  }
  if (code == hctNone) {
    std::fprintf(stderr, "annotation: %s names no hard-toolbar command (annotation --help lists them)\n", params[1].c_str());
    return 2;
  }
  std::optional<std::int64_t> page = 0;
  if (params.size() == 3) page = platform::valInteger(params[2], 32);
  if (!page || *page < 0 || *page > 255) {
    std::fprintf(stderr, "annotation: the page %s is no number from 0 to 255\n", params[2].c_str());
    return 2;
  }
  const platform::win::HWND window = THardToolBarCmd::FindAnnotationWindow(false);
  if (!window) {
    std::fprintf(stderr, "annotation: no Annotation runs to take %s (start it first: annotation &)\n", params[1].c_str());
    return 1;
  }
  // Several commands answer 0 when done (the tool box, the web-site and function popups): the
  // answer is not read as a failure.
  const auto byte = static_cast<std::uint8_t>(*page);
  if (code == hctConfig)
    THardToolBarCmd::SendConfigCmd(window, byte);
  else if (THardToolBarCmd::IsLongPress(code))
    THardToolBarCmd::SendCmdEx(window, code, byte);
  else
    THardToolBarCmd::SendCmd(window, code);
  return 0;
}

}  // namespace

int RunAnnotation(const TStartOptions& options) {
  const std::vector<std::string> params = zorv::TZorvOneApp::CommandLineParams();
  if (!params.empty() && params[0] == kSendOption) return SendToRunningAnnotation(params);
  if (const std::optional<int> answered = zorv::AnswerProgramOption("annotation", std::string(kAnnotationUsage), params))
    return *answered;
  try {
    if (zorv::TZorvOneApp::CheckOneApp(std::string(kAnnotationGuid))) return 0;
  } catch (const zorv::EOneAppForward& e) {
    std::fprintf(stderr, "annotation: %s\n", e.what());
    return 1;
  }
  // Before any form exists, so each form meets its texts. Teachers start "annotation", which
  // hands over to this program's file: the texts are shipped under the name they start.
  zorv::InitLanguageFile("annotation");
  platform::MainLoop loop;
  loop.quitOnSignals();
  vcl::TApplication& app = vcl::Application();
  app.SetTitle("Annotation");
  app.SetShowMainForm(false);
  int code;
  {
    TIconsForm icons;
    std::unique_ptr<TToolForms> toolForms = options.MakeToolForms();
    {
      std::unique_ptr<TMainForm> form(
          zorv::TBaseForm::New<TMainForm>(nullptr, *toolForms, zorv::TZorvOneApp::CommandLineParams()));
      app.SetMainForm(form.get());
      zorv::TZorvOneApp::SetParamsReceiver(form->Handle());
      if (options.OnReady) options.OnReady(form->Handle());
      code = app.Run();
      zorv::TZorvOneApp::SetParamsReceiver(0);
      app.SetMainForm(nullptr);
    }
  }
  zorv::TZorvOneApp::Close();
  return code;
}

}  // namespace annotation
