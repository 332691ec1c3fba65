// Linked into every test program: tests draw with the project's fonts only, and one-time
// caches that outside libraries keep until the process ends are not reported as leaks.

#include <cstdlib>

extern "C" const char* __lsan_default_suppressions() {
  // fontconfig's pattern and language-set caches, filled once by libgdiplus's font lookups.
  return "leak:libfontconfig.so\n";
}

namespace {
// Before main, so before fontconfig first reads its configuration; ./do's own setting wins.
const bool kFontsChosen = [] { return ::setenv("FONTCONFIG_FILE", CT_FONTCONFIG_FILE, 0) == 0; }();
}  // namespace
