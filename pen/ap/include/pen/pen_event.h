#pragma once
// The pen event model shared by the access-point library (QuilletPenAP) and the USB-receiver
// library (QuilletPen): event codes, handler types and the value conventions of both.
//
// Times are signed 64-bit milliseconds since the Unix epoch; the device kind is an int; a pen
// is named by a NUL-terminated byte text. Texts handed to a handler or returned by a getter
// are valid only during that call.

#include <cstdint>

// Event codes: the notify message's wParam and the record's getEventType().
enum PenEventType : int {
  petConnect = 1,
  petDisconnect = 2,
  petNewPage = 3,         // USB receiver only
  petCoordinate = 4,
  petPenUp = 5,
  petPenDown = 6,
  petBatteryWarning = 9,  // USB receiver only
  petPenInfo = 10,
  petPenClock = 11,       // access point: the pen clock; USB receiver: the battery capacity
  petBatteryCapacity = 11,
  petMemoryFillLevel = 12,  // USB receiver only
};

// Handlers are plain C function pointers; they return nothing and run on the library's threads.
#include "quillet_pen_events.h"

// Window handle and message number of the optional notify window. The window receives each
// event synchronously: wParam = event code, lParam = address of the event record.
using PenNotifyWindow = std::uint32_t;
