// Linked into every test program: tests draw with the project's fonts only.

#include <cstdlib>

namespace {
// Before main, so before fontconfig first reads its configuration; ./do's own setting wins.
const bool kFontsChosen = [] { return ::setenv("FONTCONFIG_FILE", CT_FONTCONFIG_FILE, 0) == 0; }();
}  // namespace
