#pragma once
// The basic shapes and lines of the board (rectangles, ellipses, parallelograms, regular
// polygons; straight, freehand, angle, curve, Bezier and elbow lines) and their registration.

namespace boardctrl {

// Registers the basic meta classes in the registry's order (once; later calls change nothing).
// The point, circle, triangle and table classes take their places in this order when they
// are built.
void RegisterBasicMetas();

}  // namespace boardctrl
