#include "annotation/app/program_start.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "annotation/app/icons_form.h"
#include "annotation/app/main_form.h"
#include "annotation/common/app_messages.h"
#include "annotation/common/command_line.h"
#include "annotation/common/hard_toolbar.h"
#include "base/common_fn.h"
#include "base/program_options.h"
#include "base/single_instance.h"
#include "platform/folders.h"
#include "platform/integer_text.h"
#include "platform/main_loop.h"
#include "platform/vcl/forms.h"

namespace annotation {

namespace {

// A command of `annotation --send NAME [PAGE]`.
struct TSentCommand {
  THardToolBarCmdType Code = hctNone;
  std::uint8_t Page = 0;  // the settings page (Config) or the screen edge (a long press)
};

// The command the words name; nullopt, said on standard error, for words it does not take.
std::optional<TSentCommand> SentCommandOf(const std::vector<std::string>& params) {
  if (params.size() < 2 || params.size() > 3) {
    std::fprintf(stderr, "annotation: --send takes a command name and, for some, a page (annotation --help)\n");
    return std::nullopt;
  }
  THardToolBarCmdType code = THardToolBarCmd::CodeOfName(params[1]);
  if (code == hctNone) {
    if (const std::optional<int> value = platform::EnumInfoOf<THardToolBarCmdType>().ValueOf(params[1]))
      code = static_cast<THardToolBarCmdType>(*value);
  }
  if (code == hctNone) {
    std::fprintf(stderr, "annotation: %s names no hard-toolbar command (annotation --help lists them)\n", params[1].c_str());
    return std::nullopt;
  }
  std::optional<std::int64_t> page = 0;
  if (params.size() == 3) page = platform::valInteger(params[2], 32);
  if (!page || *page < 0 || *page > 255) {
    std::fprintf(stderr, "annotation: the page %s is no number from 0 to 255\n", params[2].c_str());
    return std::nullopt;
  }
  return TSentCommand{code, static_cast<std::uint8_t>(*page)};
}

// Hands the command to Annotation's main window as a sibling program does. Several commands
// answer 0 when done (the tool box, the web-site and function popups): the answer is not read.
void Send(platform::win::HWND window, const TSentCommand& command) {
  if (command.Code == hctConfig)
    THardToolBarCmd::SendConfigCmd(window, command.Page);
  else if (THardToolBarCmd::IsLongPress(command.Code))
    THardToolBarCmd::SendCmdEx(window, command.Code, command.Page);
  else
    THardToolBarCmd::SendCmd(window, command.Code);
}

}  // namespace

int RunAnnotation(const TStartOptions& options) {
  std::vector<std::string> params = zorv::TZorvOneApp::CommandLineParams();
  // `--send`: handed to the running Annotation; when none runs, this start becomes it and takes
  // the command itself once its main form is there (a desktop file's action works either way).
  std::optional<TSentCommand> sent;
  if (!params.empty() && params[0] == kSendOption) {
    sent = SentCommandOf(params);
    if (!sent) return 2;
    if (const platform::win::HWND running = THardToolBarCmd::FindAnnotationWindow(false)) {
      Send(running, *sent);
      return 0;
    }
    params.clear();
  } else if (const std::optional<int> answered =
                 zorv::AnswerProgramOption("annotation", std::string(kAnnotationUsage), params)) {
    return *answered;
  }
  // Its board program, pictures and language files lie in its own folder, never the current one.
  if (!platform::folders::requireProgramFolder("annotation")) return 1;
  try {
    if (zorv::TZorvOneApp::CheckOneApp(std::string(kAnnotationGuid), params)) {
      // Another start became the instance meanwhile: it gets the command as any sibling's.
      if (sent) {
        const platform::win::HWND running = THardToolBarCmd::FindAnnotationWindow(false);
        if (!running) return 1;
        Send(running, *sent);
      }
      return 0;
    }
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
      std::unique_ptr<TMainForm> form(zorv::TBaseForm::New<TMainForm>(nullptr, *toolForms, params));
      app.SetMainForm(form.get());
      zorv::TZorvOneApp::SetParamsReceiver(form->Handle());
      if (options.OnReady) options.OnReady(form->Handle());
      if (sent) loop.post([window = form->Handle(), command = *sent] { Send(window, command); });
      code = app.Run();
      zorv::TZorvOneApp::SetParamsReceiver(0);
      app.SetMainForm(nullptr);
    }
  }
  zorv::TZorvOneApp::Close();
  return code;
}

}  // namespace annotation
