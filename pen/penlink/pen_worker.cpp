#include "pen_worker.h"

#include <cstring>

#include "pen/digital_pen_ap.h"
#include "pen/digital_pen_hid.h"

namespace penlink {
namespace {

// The library objects, set by the worker while the libraries run.
std::atomic<DigitalPenAP*> apPen{nullptr};
std::atomic<DigitalPenHID*> hidPen{nullptr};

RecordPtr record(std::int32_t type, std::int64_t time, const char* pen, int kind) {
  auto r = std::make_unique<PenEventRecord>();
  r->type = type;
  r->time = time;
  r->pen = pen ? pen : "";
  r->kind = kind;
  return r;
}

void push(RecordPtr r) { eventQueue().PushEvent(std::move(r)); }

// ---- handlers, on the libraries' threads ----------------------------------------------------

void OnApPenConnect(int64_t t, const char* pen, int kind) {
  if (DigitalPenAP* ap = apPen.load()) ap->beginGetPenData(pen);
  push(record(PenEventRecord::connect, t, pen, kind));
}

void OnHidPenConnect(int64_t t, const char* pen, int kind) {
  if (DigitalPenHID* hid = hidPen.load()) {
    hid->disableHoverMode(pen);
    hid->getBatteryCapacity(pen);
  }
  push(record(PenEventRecord::connect, t, pen, kind));
}

void OnPenDisconnect(int64_t t, const char* pen, int kind) { push(record(PenEventRecord::disconnect, t, pen, kind)); }

void OnPenUp(int64_t t, const char* pen, int kind) {
  auto r = record(PenEventRecord::penUp, t, pen, kind);
  r->text = "penUp";
  push(std::move(r));
}

void OnPenDown(int64_t t, const char* pen, int kind) {
  auto r = record(PenEventRecord::penDown, t, pen, kind);
  r->text = "penDown";
  push(std::move(r));
}

void coordinate(int64_t t, const char* pen, int kind, const char* page, int x, int y, std::uint16_t pressure) {
  auto r = record(PenEventRecord::coordinate, t, pen, kind);
  r->text = page ? page : "";
  r->x = x;
  r->y = y;
  r->pressure = pressure;
  push(std::move(r));
}

void OnApPenCoordinate(int64_t t, const char* pen, int kind, const char* page, int x, int y, int pressure) {
  coordinate(t, pen, kind, page, x, y, static_cast<std::uint16_t>(pressure));
}

void OnHidPenCoordinate(int64_t t, const char* pen, int kind, const char* page, int x, int y, int pressure) {
  coordinate(t, pen, kind, page, x, y, static_cast<std::uint8_t>(pressure));
}

void OnApPenInfo(int64_t t, const char* pen, int kind, const char* /*mac*/, int battery, int memoryPercent,
                 int memoryBytes, const char* hw, const char* sw) {
  auto r = record(PenEventRecord::penInfo, t, pen, kind);
  r->value = battery;
  r->x = memoryPercent;
  r->y = memoryBytes;
  r->hardwareVersion = hw ? hw : "";
  r->softwareVersion = sw ? sw : "";
  push(std::move(r));
}

void OnHidMemoryFillLevel(int64_t t, const char* pen, int kind, int level) {
  auto r = record(PenEventRecord::memoryFillLevel, t, pen, kind);
  r->value = static_cast<std::uint8_t>(level);
  push(std::move(r));
}

void OnHidBatteryCapacity(int64_t t, const char* pen, int kind, int capacity) {
  auto r = record(PenEventRecord::batteryCapacity, t, pen, kind);
  r->value = static_cast<std::uint8_t>(capacity);
  push(std::move(r));
}

}  // namespace

EventQueue& eventQueue() {
  static EventQueue* q = new EventQueue;  // library threads may push until they are stopped
  return *q;
}

void stopPenLibraries() { eventQueue().close(); }

void runPenLibraries(const std::atomic<bool>& running, const std::function<void(RecordPtr)>& deliver) {
  eventQueue().reopen();

  DigitalPenHID* hid = getDigitalPenHIDInstance();
  if (hid) {
    setPenCoordinateEventHandler(hid, OnHidPenCoordinate);
    setPenConnectEventHandler(hid, OnHidPenConnect);
    setPenDisonnectEventHandler(hid, OnPenDisconnect);
    setPenDownEventHandler(hid, OnPenDown);
    setPenUpEventHandler(hid, OnPenUp);
    setPenBatteryCapacityEventHandler(hid, OnHidBatteryCapacity);
    setPenMemoryFillLevelEventHandler(hid, OnHidMemoryFillLevel);
    hidPen = hid;
    startPen(hid);  // a missing receiver is not reported
  }

  DigitalPenAP* ap = getDigitalPenAPInstance();
  int apResult = -1;
  if (ap) {
    setPenCoordinateEventHandlerAP(ap, OnApPenCoordinate);
    setPenConnectEventHandlerAP(ap, OnApPenConnect);
    setPenDisonnectEventHandlerAP(ap, OnPenDisconnect);
    setPenDownEventHandlerAP(ap, OnPenDown);
    setPenUpEventHandlerAP(ap, OnPenUp);
    setPenInfoEventHandlerAP(ap, OnApPenInfo);
    apPen = ap;
    apResult = startPenAP(ap);
  }
  if (apResult != 0) push(record(PenEventRecord::startError, apResult, "", 0));

  while (running.load()) {
    RecordPtr r = eventQueue().take();
    if (!r) break;  // stopped
    deliver(std::move(r));
  }

  // Producers waiting on a full queue are released before the libraries are stopped, since
  // stopping waits for their threads.
  eventQueue().close();
  if (ap) stopPenAP(ap);
  if (hid) stopPen(hid);
  apPen = nullptr;
  hidPen = nullptr;
  destoryDigitalPenAP(&ap);
  destoryDigitalPenHID(&hid);
}

}  // namespace penlink
