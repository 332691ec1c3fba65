#include "annotation/app/program_start.h"

#include <cstdio>

#include "annotation/app/icons_form.h"
#include "annotation/app/main_form.h"
#include "annotation/common/app_messages.h"
#include "base/common_fn.h"
#include "base/single_instance.h"
#include "platform/main_loop.h"
#include "platform/vcl/forms.h"

namespace annotation {

int RunAnnotation(const TStartOptions& options) {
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
