// The exports of libQuilletPen.so: flat C functions over the library object. None throws
// across the C boundary.

#include "pen/digital_pen_hid.h"
#include "pen/notify_window.h"
#include "pen_link.h"
#include "platform/c_boundary.h"

namespace {

__attribute__((constructor)) void onLoad() {
  platform::guardedCall("onLoad", nullptr, [] { quillet::threadStatusNotifyMessage(); });
}

// Every export runs inside the guard. The library keeps no log file: what the guard catches
// goes to the debugger output.
template <typename Body, typename... Failure>
auto guarded(const char* where, Body&& body, Failure... failure) {
  return platform::guardedCall(where, nullptr, std::forward<Body>(body), failure...);
}

}  // namespace

extern "C" {

DigitalPenHID* getDigitalPenHIDInstance() {
  return guarded("getDigitalPenHIDInstance", []() -> DigitalPenHID* { return new quillet::hid::PenLink; }, nullptr);
}

void destoryDigitalPenHID(DigitalPenHID** pen) {
  if (!pen || !*pen) return;
  guarded("destoryDigitalPenHID", [&] { delete *pen; });
  *pen = nullptr;
}

int startPen(DigitalPenHID* pen) {
  if (!pen) return -1;
  return guarded("startPen", [&] { return pen->startPen(); }, -1);
}

void stopPen(DigitalPenHID* pen) {
  if (pen) guarded("stopPen", [&] { pen->stopPen(); });
}
void setPenConnectEventHandler(DigitalPenHID* pen, PenEventHandler h) {
  if (pen) guarded("setPenConnectEventHandler", [&] { pen->setPenConnectEventHandler(h); });
}
void setPenDisonnectEventHandler(DigitalPenHID* pen, PenEventHandler h) {
  if (pen) guarded("setPenDisonnectEventHandler", [&] { pen->setPenDisonnectEventHandler(h); });
}
void setPenUpEventHandler(DigitalPenHID* pen, PenEventHandler h) {
  if (pen) guarded("setPenUpEventHandler", [&] { pen->setPenUpEventHandler(h); });
}
void setPenDownEventHandler(DigitalPenHID* pen, PenEventHandler h) {
  if (pen) guarded("setPenDownEventHandler", [&] { pen->setPenDownEventHandler(h); });
}
void setPenCoordinateEventHandler(DigitalPenHID* pen, PenCoordinateEventHandler h) {
  if (pen) guarded("setPenCoordinateEventHandler", [&] { pen->setPenCoordinateEventHandler(h); });
}
void setPenErrorEventHandler(DigitalPenHID* pen, void* h) {
  if (pen) guarded("setPenErrorEventHandler", [&] { pen->setPenErrorEventHandler(h); });
}
void setPenBatteryWarningEventHandler(DigitalPenHID* pen, PenEventHandler h) {
  if (pen) guarded("setPenBatteryWarningEventHandler", [&] { pen->setPenBatteryWarningEventHandler(h); });
}
void setPenInfoEventHandler(DigitalPenHID* pen, PenInfoEventHandler h) {
  if (pen) guarded("setPenInfoEventHandler", [&] { pen->setPenInfoEventHandler(h); });
}
void setPenNewPageEventHandler(DigitalPenHID* pen, PenNewPageEventHandler h) {
  if (pen) guarded("setPenNewPageEventHandler", [&] { pen->setPenNewPageEventHandler(h); });
}
void setHoverMode(DigitalPenHID* pen, int mode, const char* id) {
  if (pen) guarded("setHoverMode", [&] { pen->setHoverMode(mode, id); });
}
void clearMemory(DigitalPenHID* pen, const char* id) {
  if (pen) guarded("clearMemory", [&] { pen->clearMemory(id); });
}
void getMemoryFillLevel(DigitalPenHID* pen, const char* id) {
  if (pen) guarded("getMemoryFillLevel", [&] { pen->getMemoryFillLevel(id); });
}
void getBatteryCapacity(DigitalPenHID* pen, const char* id) {
  if (pen) guarded("getBatteryCapacity", [&] { pen->getBatteryCapacity(id); });
}
void setPenBatteryCapacityEventHandler(DigitalPenHID* pen, PenLevelEventHandler h) {
  if (pen) guarded("setPenBatteryCapacityEventHandler", [&] { pen->setPenBatteryCapacityEventHandler(h); });
}
void setPenMemoryFillLevelEventHandler(DigitalPenHID* pen, PenLevelEventHandler h) {
  if (pen) guarded("setPenMemoryFillLevelEventHandler", [&] { pen->setPenMemoryFillLevelEventHandler(h); });
}

}  // extern "C"
