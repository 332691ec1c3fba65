// Annotation's real start-up with tool forms that print each call as a line on stdout; "ready"
// once the main form receives forwarded parameters. The two-process tests drive it. With
// $ANNOTATION_RECORDING_HOLD set, the first call printing that line holds the loop until a
// line comes on stdin: a command that takes long.

#include <cstdlib>
#include <iostream>
#include <string>

#include "annotation/app/program_start.h"
#include "platform/win_testing/child_process.h"
#include "recording_tool_forms.h"

int main() {
  using platform::win::testing::writeStdoutLine;
  annotation::TStartOptions options;
  const char* hold = std::getenv("ANNOTATION_RECORDING_HOLD");
  auto print = [held = std::string(hold ? hold : ""), waited = false](const std::string& line) mutable {
    writeStdoutLine(line);
    if (waited || held.empty() || line != held) return;
    waited = true;
    std::string go;
    std::getline(std::cin, go);
  };
  options.MakeToolForms = [print] { return std::make_unique<annotation::testing::TRecordingToolForms>(print); };
  options.OnReady = [](platform::win::HWND) { writeStdoutLine("ready"); };
  return annotation::RunAnnotation(options);
}
