// Compiled only, never run: the installed C header and the library's own declarations meet
// in one translation unit, so a parameter or return type that drifts apart stops the build
// ("conflicting declaration of C function"). The pen libraries need no such check: their own
// headers include the installed ones.
#include "keypadsdk/polvane_sdk.h"

#include "polvane_sdk.h"
