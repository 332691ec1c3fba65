#include "pen_link.h"

#include "ap_event_data.h"
#include "ap_log.h"
#include "ap_settings.h"
#include "pen/notify_window.h"
#include "platform/debug_output.h"
#include "socket_server.h"

namespace quillet::ap {
namespace {
constexpr const char* kFileVersion = "3.6.5.0";
}

PenLink::PenLink() { openApLog(); }

PenLink::~PenLink() {
  onConnect_ = nullptr;
  onDisconnect_ = nullptr;
  onPenUp_ = nullptr;
  onPenDown_ = nullptr;
  onCoordinate_ = nullptr;
  if (started_) stopPenAP();
}

int PenLink::startPenAP() {
  std::lock_guard g(startMutex_);
  if (started_) return 0;
  std::string problem;
  auto settings = readApSettings(problem);
  if (!problem.empty()) LogError("%s", problem.c_str());
  if (!settings) return -4;
  server_ = std::make_unique<SocketServer>(*this, registry_, *settings);
  if (!server_->Listen()) {
    server_.reset();
    return -4;
  }
  server_->start();
  serving_ = true;
  LogInfo("SDK init success");
  LogInfo("%s", kFileVersion);
  started_ = true;
  return 0;
}

void PenLink::stopPenAP() {
  std::lock_guard g(startMutex_);
  if (!started_) return;
  started_ = false;
  serving_ = false;
  registry_.StopAll();
  registry_.CloseAll();
  server_->stop();
  platform::debugOutput("Stop close piple\n");
  server_.reset();
}

int PenLink::listeningPort() {
  std::lock_guard g(startMutex_);
  return server_ ? server_->port() : 0;
}

void PenLink::setNotifyWindow(PenNotifyWindow window, unsigned int message) {
  notifyMessage_ = message;
  notifyWindow_ = window;
}

void PenLink::getPenInfo(const char* pen) {
  if (pen && serving()) registry_.getPenInfo(pen);
}

void PenLink::clearPenMemory(const char* pen) {
  if (pen && serving()) registry_.clearPenMemory(pen);
}

void PenLink::beginGetPenData(const char* pen) {
  if (pen && serving()) registry_.beginGetPenData(pen);
}

void PenLink::setPenRTC(const char* pen, int64_t timeMs) {
  if (pen && serving()) registry_.setPenRTC(pen, timeMs);
}

void PenLink::getPenRTC(const char* pen) {
  if (pen && serving()) registry_.getPenRTC(pen);
}

// ---- delivery -------------------------------------------------------------------------------

void PenLink::notify(CSPCDBasicEventData& record) {
  const PenNotifyWindow window = notifyWindow_;
  if (window != 0) sendPenNotify(window, notifyMessage_, record.getEventType(), &record);
}

void PenLink::deliverPenEvent(int type, std::int64_t timeMs, const std::string& pen) {
  std::atomic<PenEventHandler>* slot = type == petConnect      ? &onConnect_
                                       : type == petDisconnect ? &onDisconnect_
                                       : type == petPenUp      ? &onPenUp_
                                                               : &onPenDown_;
  PenEventHandler handler = *slot;
  if (!handler && !notifyWindowSet()) return;
  std::lock_guard g(deliveryLock_);
  if (handler) handler(timeMs, pen.c_str(), kApDeviceKind);
  CSPCDBasicEventData record(type, pen, timeMs, kApDeviceKind);
  notify(record);
}

void PenLink::deliverCoordinate(std::int64_t timeMs, const std::string& pen, const std::string& page, int x, int y,
                                int pressure) {
  PenCoordinateEventHandler handler = onCoordinate_;
  if (!handler && !notifyWindowSet()) return;
  std::lock_guard g(deliveryLock_);
  if (handler) handler(timeMs, pen.c_str(), kApDeviceKind, page.c_str(), x, y, pressure);
  CSPCDBasicEventData record(petCoordinate, pen, timeMs, kApDeviceKind);
  record.pageAddress = page;
  record.x = x;
  record.y = y;
  record.pressure = static_cast<std::uint16_t>(pressure);
  notify(record);
}

void PenLink::deliverInfo(std::int64_t timeMs, const std::string& pen, const std::string& mac, int battery,
                          int memoryValue, int memoryBytes, const std::string& hardwareVersion,
                          const std::string& softwareVersion) {
  PenInfoEventHandlerAP handler = onInfo_;
  if (!handler && !notifyWindowSet()) return;
  // For BP1 pens the event carries 100 minus the memory value the pen reported.
  const int memoryPercent = pen.rfind("BP1", 0) == 0 ? 100 - memoryValue : memoryValue;
  std::lock_guard g(deliveryLock_);
  if (handler)
    handler(timeMs, pen.c_str(), kApDeviceKind, mac.c_str(), battery, memoryPercent, memoryBytes,
            hardwareVersion.c_str(), softwareVersion.c_str());
  CSPCDBasicEventData record(petPenInfo, pen, timeMs, kApDeviceKind);
  record.macAddress = mac;
  record.battery = battery;
  record.memoryPercent = memoryPercent;
  record.memoryBytes = memoryBytes;
  record.hardwareVersion = hardwareVersion;
  record.softwareVersion = softwareVersion;
  notify(record);
}

void PenLink::deliverPenClock(std::int64_t timeMs, const std::string& pen, std::int64_t penClockMs) {
  PenRtcEventHandlerAP handler = onPenClock_;
  if (!handler && !notifyWindowSet()) return;
  std::lock_guard g(deliveryLock_);
  if (handler) handler(timeMs, pen.c_str(), kApDeviceKind, penClockMs);
  CSPCDBasicEventData record(petPenClock, pen, timeMs, kApDeviceKind);
  record.penClock = penClockMs;
  notify(record);
}

}  // namespace quillet::ap
