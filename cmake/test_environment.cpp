// Linked into every test program: tests draw with the project's fonts only, and show nothing
// on the desktop they run on.

#include <cstdlib>

namespace {
// Before main, so before fontconfig first reads its configuration; ./do's own setting wins.
const bool kFontsChosen = [] { return ::setenv("FONTCONFIG_FILE", CT_FONTCONFIG_FILE, 0) == 0; }();
// Windows stay on the virtual screen even when a test program is run by hand on a desktop;
// the X tests name the display they start themselves.
const bool kHeadless = [] { return ::unsetenv("DISPLAY") == 0; }();
}  // namespace
