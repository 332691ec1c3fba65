#pragma once
// The basic shapes and lines of the board (rectangles, ellipses, circles, triangles,
// parallelograms, regular polygons; points, straight, freehand, angle, curve, Bezier and elbow
// lines) and their registration.

namespace boardctrl {

// Registers the basic meta classes in the registry's order (once; later calls change nothing).
// The table class takes its place (last) when it is built.
void RegisterBasicMetas();

}  // namespace boardctrl
