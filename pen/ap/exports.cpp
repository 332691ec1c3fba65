// The exports of libQuilletPenAP.so: flat C functions over the library object. None throws
// across the C boundary.

#include "ap_log.h"
#include "pen/notify_window.h"
#include "pen/digital_pen_ap.h"
#include "pen_link.h"

namespace {

// Runs when the library is loaded: the log and the thread-status message.
__attribute__((constructor)) void onLoad() {
  quillet::ap::openApLog();
  try {
    quillet::threadStatusNotifyMessage();
  } catch (...) {
  }
}

__attribute__((destructor)) void onUnload() { quillet::ap::closeApLog(); }

template <class F>
void guarded(F&& f) noexcept {
  try {
    f();
  } catch (...) {
  }
}

}  // namespace

extern "C" {

DigitalPenAP* getDigitalPenAPInstance() {
  try {
    return new quillet::ap::PenLink;
  } catch (...) {
    return nullptr;
  }
}

void destoryDigitalPenAP(DigitalPenAP** pen) {
  if (!pen || !*pen) return;
  guarded([&] { delete *pen; });
  *pen = nullptr;
}

int startPenAP(DigitalPenAP* pen) {
  if (!pen) return -1;
  try {
    return pen->startPenAP();
  } catch (...) {
    return -4;
  }
}

void stopPenAP(DigitalPenAP* pen) {
  if (pen) guarded([&] { pen->stopPenAP(); });
}
void setPenConnectEventHandlerAP(DigitalPenAP* pen, PenEventHandler h) {
  if (pen) pen->setPenConnectEventHandlerAP(h);
}
void setPenDisonnectEventHandlerAP(DigitalPenAP* pen, PenEventHandler h) {
  if (pen) pen->setPenDisonnectEventHandlerAP(h);
}
void setPenUpEventHandlerAP(DigitalPenAP* pen, PenEventHandler h) {
  if (pen) pen->setPenUpEventHandlerAP(h);
}
void setPenDownEventHandlerAP(DigitalPenAP* pen, PenEventHandler h) {
  if (pen) pen->setPenDownEventHandlerAP(h);
}
void setPenCoordinateEventHandlerAP(DigitalPenAP* pen, PenCoordinateEventHandler h) {
  if (pen) pen->setPenCoordinateEventHandlerAP(h);
}
void setPenInfoEventHandlerAP(DigitalPenAP* pen, PenInfoEventHandlerAP h) {
  if (pen) pen->setPenInfoEventHandlerAP(h);
}
void getPenInfo(DigitalPenAP* pen, const char* name) {
  if (pen) guarded([&] { pen->getPenInfo(name); });
}
void clearPenMemory(DigitalPenAP* pen, const char* name) {
  if (pen) guarded([&] { pen->clearPenMemory(name); });
}
void beginGetPenData(DigitalPenAP* pen, const char* name) {
  if (pen) guarded([&] { pen->beginGetPenData(name); });
}
void setPenRTC(DigitalPenAP* pen, const char* name, int64_t timeMs) {
  if (pen) guarded([&] { pen->setPenRTC(name, timeMs); });
}
void getPenRTC(DigitalPenAP* pen, const char* name) {
  if (pen) guarded([&] { pen->getPenRTC(name); });
}
void setPenRtcEventHandlerAP(DigitalPenAP* pen, PenRtcEventHandlerAP h) {
  if (pen) pen->setPenRtcEventHandlerAP(h);
}

}  // extern "C"
