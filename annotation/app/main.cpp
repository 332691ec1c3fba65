// Annotation: a hidden command receiver that owns the screen tools. One instance runs per
// user; a later start hands its parameters to it and ends.

#include "annotation/app/program_start.h"

int main() { return annotation::RunAnnotation({annotation::MakeProgramToolForms, {}}); }
