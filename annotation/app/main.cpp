// Annotation: a hidden command receiver that owns the screen tools. One instance runs per
// user; a later start hands its parameters to it and ends.

#include "annotation/app/program_start.h"
#include "platform/quit_signals.h"
#include "platform/x11/x_display.h"
#include "annotation/program_icons.h"

// A quit signal while the program's libraries initialise is kept for its loop too.
PLATFORM_KEEP_QUIT_SIGNALS_AT_LOAD();

int main() {
  platform::KeepQuitSignals();  // first: a signal while starting ends it in order
  platform::x11::UseDisplayFromEnvironment();  // the windows go to the X server $DISPLAY names
  if (const auto icon = annotation::ProgramIcons().Find("annotation.png")) platform::x11::SetProgramIcon(*icon);
  return annotation::RunAnnotation({annotation::MakeProgramToolForms, {}});
}
