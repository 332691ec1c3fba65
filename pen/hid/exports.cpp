// The exports of libQuilletPen.so: flat C functions over the library object. None throws
// across the C boundary.

#include "pen/digital_pen_hid.h"
#include "pen/notify_window.h"
#include "pen_link.h"

namespace {

__attribute__((constructor)) void onLoad() {
  try {
    quillet::threadStatusNotifyMessage();
  } catch (...) {
  }
}

template <class F>
void guarded(F&& f) noexcept {
  try {
    f();
  } catch (...) {
  }
}

}  // namespace

extern "C" {

DigitalPenHID* getDigitalPenHIDInstance() {
  try {
    return new quillet::hid::PenLink;
  } catch (...) {
    return nullptr;
  }
}

void destoryDigitalPenHID(DigitalPenHID** pen) {
  if (!pen || !*pen) return;
  guarded([&] { delete *pen; });
  *pen = nullptr;
}

int startPen(DigitalPenHID* pen) {
  if (!pen) return -1;
  try {
    return pen->startPen();
  } catch (...) {
    return -1;
  }
}

void stopPen(DigitalPenHID* pen) {
  if (pen) guarded([&] { pen->stopPen(); });
}
void setPenConnectEventHandler(DigitalPenHID* pen, PenEventHandler h) {
  if (pen) pen->setPenConnectEventHandler(h);
}
void setPenDisonnectEventHandler(DigitalPenHID* pen, PenEventHandler h) {
  if (pen) pen->setPenDisonnectEventHandler(h);
}
void setPenUpEventHandler(DigitalPenHID* pen, PenEventHandler h) {
  if (pen) pen->setPenUpEventHandler(h);
}
void setPenDownEventHandler(DigitalPenHID* pen, PenEventHandler h) {
  if (pen) pen->setPenDownEventHandler(h);
}
void setPenCoordinateEventHandler(DigitalPenHID* pen, PenCoordinateEventHandler h) {
  if (pen) pen->setPenCoordinateEventHandler(h);
}
void setPenErrorEventHandler(DigitalPenHID* pen, void* h) {
  if (pen) pen->setPenErrorEventHandler(h);
}
void setPenBatteryWarningEventHandler(DigitalPenHID* pen, PenEventHandler h) {
  if (pen) pen->setPenBatteryWarningEventHandler(h);
}
void setPenInfoEventHandler(DigitalPenHID* pen, PenInfoEventHandler h) {
  if (pen) pen->setPenInfoEventHandler(h);
}
void setPenNewPageEventHandler(DigitalPenHID* pen, PenNewPageEventHandler h) {
  if (pen) pen->setPenNewPageEventHandler(h);
}
void setHoverMode(DigitalPenHID* pen, int mode, const char* id) {
  if (pen) guarded([&] { pen->setHoverMode(mode, id); });
}
void clearMemory(DigitalPenHID* pen, const char* id) {
  if (pen) guarded([&] { pen->clearMemory(id); });
}
void getMemoryFillLevel(DigitalPenHID* pen, const char* id) {
  if (pen) guarded([&] { pen->getMemoryFillLevel(id); });
}
void getBatteryCapacity(DigitalPenHID* pen, const char* id) {
  if (pen) guarded([&] { pen->getBatteryCapacity(id); });
}
void setPenBatteryCapacityEventHandler(DigitalPenHID* pen, PenLevelEventHandler h) {
  if (pen) pen->setPenBatteryCapacityEventHandler(h);
}
void setPenMemoryFillLevelEventHandler(DigitalPenHID* pen, PenLevelEventHandler h) {
  if (pen) pen->setPenMemoryFillLevelEventHandler(h);
}

}  // extern "C"
