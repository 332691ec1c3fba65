#pragma once
// Annotation's start-up, shared by the program and the tests' program: the single-instance
// check before any form exists (a later start hands its parameters to the running instance
// and ends with 0), then the hidden application with the icon holder and the main form, the
// main form registered as the receiver of forwarded parameters, and the loop until SIGTERM or
// Ctrl-C. The end frees the main form (and with it the tool windows) and then the icons.

#include <functional>
#include <memory>

#include "annotation/app/tool_forms.h"
#include "platform/win/windows.h"

namespace annotation {

struct TStartOptions {
  // The tool forms of this run (the program's own: MakeProgramToolForms).
  std::function<std::unique_ptr<TToolForms>()> MakeToolForms;
  // Called once the main form receives forwarded parameters, with its window.
  std::function<void(platform::win::HWND mainWindow)> OnReady;
};

// Returns the exit code: 0 for a forwarded start and a clean end, 1 when the parameters could
// not be handed to the running instance.
int RunAnnotation(const TStartOptions& options);

}  // namespace annotation
