#pragma once
// The basic shapes and lines of the board (rectangles, ellipses, circles, triangles,
// parallelograms, regular polygons, tables; points, straight, freehand, angle, curve, Bezier
// and elbow lines) and their registration.

namespace boardctrl {

// Registers the basic meta classes in the registry's order, the table last (once; later calls
// change nothing).
void RegisterBasicMetas();

}  // namespace boardctrl
