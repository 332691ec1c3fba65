// Compiled only, never run: the installed C headers and the libraries' own declarations meet
// in one translation unit, so a parameter or return type that drifts apart stops the build
// ("conflicting declaration of C function").
#include "keypadsdk/polvane_sdk.h"
#include "pen/digital_pen_ap.h"
#include "pen/digital_pen_hid.h"

#include "polvane_sdk.h"
#include "quillet_pen.h"
#include "quillet_pen_ap.h"
