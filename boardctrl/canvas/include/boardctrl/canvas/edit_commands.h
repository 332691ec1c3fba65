#pragma once
// The canvas's gestures on existing objects and on the view, as the actions of their command
// types (TCanvasCommand): selecting by click and rubber band (0, 1, 2, 4), moving, stretching
// and rotating the selection (5, 6, 7), dragging an adjust point (17), a container's inner
// operation (18), panning (8) and editing link points (19).
//
// The document does the changes: every transform runs live while the pointer moves and makes
// one record call when it ends, so a gesture is one undo step.

#include <cstdint>

#include "platform/vcl/controls.h"

namespace boardctrl {

class TRuvoCustomImage;
class TMouseData;

// Fills the canvas's command table with the gestures below (the constructor calls it).
void InstallEditCommands(TRuvoCustomImage& canvas);
void InstallSelectCommands(TRuvoCustomImage& canvas);     // 0, 1, 2, 4
void InstallTransformCommands(TRuvoCustomImage& canvas);  // 5, 6, 7
void InstallHandleCommands(TRuvoCustomImage& canvas);     // 17, 18
void InstallPanCommand(TRuvoCustomImage& canvas);         // 8
void InstallLinkPointCommand(TRuvoCustomImage& canvas);   // 19

// The hit tests of a left press in the select types, at the mouse data's page point: with one
// unlocked object selected, an inner-operation handle (-> type 18) or an adjust point (-> 17)
// of it; then the selection frame records the handle under the point for the press of type 4.
void HitSelectionHandles(TRuvoCustomImage& canvas, TMouseData& mouse);

// The model's shift bits (ssShift, ssAlt, ssCtrl of meta_class.h) of a shift state.
std::uint8_t ModelShift(vcl::TShiftState shift);
// Shift held, or the current formats' PressShift: creation and turns snap, stretches keep
// the aspect.
bool SnapRequested(const TMouseData& mouse);

}  // namespace boardctrl
