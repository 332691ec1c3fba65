#pragma once
// The one registration of the board's meta classes: every program, canvas, fuzz target and test
// fixture that reads, writes or creates board objects calls RegisterBoardClasses, so that what a
// tool creates is also what a document names and loads again.

namespace boardctrl {

// Registers every concrete board class in the registry's order (once; later calls change
// nothing): the basic shapes and lines, the compasses, the erasers, the fill, the picture, the
// pens, the texts, the media object, the media frames, then this module's function graph and
// language metas.
void RegisterBoardClasses();

}  // namespace boardctrl
