// The exports of libQuilletPenAP.so: flat C functions over the library object. None throws
// across the C boundary.

#include "ap_log.h"
#include "platform/c_boundary.h"
#include "pen/notify_window.h"
#include "pen/digital_pen_ap.h"
#include "pen_link.h"

namespace {

using quillet::ap::LogBoundaryError;

// Runs when the library is loaded: the log and the thread-status message.
__attribute__((constructor)) void onLoad() {
  quillet::ap::openApLog();
  platform::guardedCall("onLoad", LogBoundaryError, [] { quillet::threadStatusNotifyMessage(); });
}

__attribute__((destructor)) void onUnload() { quillet::ap::closeApLog(); }

// Every export runs inside the guard: an exception is logged and the export's failure value
// returned (nothing for the exports without a result).
template <typename Body, typename... Failure>
auto guarded(const char* where, Body&& body, Failure... failure) {
  return platform::guardedCall(where, LogBoundaryError, std::forward<Body>(body), failure...);
}

}  // namespace

extern "C" {

DigitalPenAP* getDigitalPenAPInstance() {
  return guarded("getDigitalPenAPInstance", []() -> DigitalPenAP* { return new quillet::ap::PenLink; }, nullptr);
}

void destoryDigitalPenAP(DigitalPenAP** pen) {
  if (!pen || !*pen) return;
  guarded("destoryDigitalPenAP", [&] { delete *pen; });
  *pen = nullptr;
}

int startPenAP(DigitalPenAP* pen) {
  if (!pen) return -1;
  return guarded("startPenAP", [&] { return pen->startPenAP(); }, -4);
}

void stopPenAP(DigitalPenAP* pen) {
  if (pen) guarded("stopPenAP", [&] { pen->stopPenAP(); });
}
void setPenConnectEventHandlerAP(DigitalPenAP* pen, PenEventHandler h) {
  if (pen) guarded("setPenConnectEventHandlerAP", [&] { pen->setPenConnectEventHandlerAP(h); });
}
void setPenDisonnectEventHandlerAP(DigitalPenAP* pen, PenEventHandler h) {
  if (pen) guarded("setPenDisonnectEventHandlerAP", [&] { pen->setPenDisonnectEventHandlerAP(h); });
}
void setPenUpEventHandlerAP(DigitalPenAP* pen, PenEventHandler h) {
  if (pen) guarded("setPenUpEventHandlerAP", [&] { pen->setPenUpEventHandlerAP(h); });
}
void setPenDownEventHandlerAP(DigitalPenAP* pen, PenEventHandler h) {
  if (pen) guarded("setPenDownEventHandlerAP", [&] { pen->setPenDownEventHandlerAP(h); });
}
void setPenCoordinateEventHandlerAP(DigitalPenAP* pen, PenCoordinateEventHandler h) {
  if (pen) guarded("setPenCoordinateEventHandlerAP", [&] { pen->setPenCoordinateEventHandlerAP(h); });
}
void setPenInfoEventHandlerAP(DigitalPenAP* pen, PenInfoEventHandlerAP h) {
  if (pen) guarded("setPenInfoEventHandlerAP", [&] { pen->setPenInfoEventHandlerAP(h); });
}
void getPenInfo(DigitalPenAP* pen, const char* name) {
  if (pen) guarded("getPenInfo", [&] { pen->getPenInfo(name); });
}
void clearPenMemory(DigitalPenAP* pen, const char* name) {
  if (pen) guarded("clearPenMemory", [&] { pen->clearPenMemory(name); });
}
void beginGetPenData(DigitalPenAP* pen, const char* name) {
  if (pen) guarded("beginGetPenData", [&] { pen->beginGetPenData(name); });
}
void setPenRTC(DigitalPenAP* pen, const char* name, int64_t timeMs) {
  if (pen) guarded("setPenRTC", [&] { pen->setPenRTC(name, timeMs); });
}
void getPenRTC(DigitalPenAP* pen, const char* name) {
  if (pen) guarded("getPenRTC", [&] { pen->getPenRTC(name); });
}
void setPenRtcEventHandlerAP(DigitalPenAP* pen, PenRtcEventHandlerAP h) {
  if (pen) guarded("setPenRtcEventHandlerAP", [&] { pen->setPenRtcEventHandlerAP(h); });
}

}  // extern "C"
