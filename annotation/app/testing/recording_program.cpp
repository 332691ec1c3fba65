// Annotation's real start-up with tool forms that print each call as a line on stdout; "ready"
// once the main form receives forwarded parameters. The two-process tests drive it.

#include <string>

#include "annotation/app/program_start.h"
#include "platform/win_testing/child_process.h"
#include "recording_tool_forms.h"

int main() {
  using platform::win::testing::writeStdoutLine;
  annotation::TStartOptions options;
  options.MakeToolForms = [] { return std::make_unique<annotation::testing::TRecordingToolForms>(writeStdoutLine); };
  options.OnReady = [](platform::win::HWND) { writeStdoutLine("ready"); };
  return annotation::RunAnnotation(options);
}
