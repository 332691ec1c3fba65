#pragma once
// The access-point library object behind DigitalPenAP: the host's handlers and notify window,
// the server of a start, and the one place where events are delivered.

#include <atomic>
#include <memory>
#include <mutex>

#include "client_registry.h"
#include "pen/digital_pen_ap.h"

namespace quillet::ap {

class SocketServer;

constexpr int kApDeviceKind = 10;

class PenLink final : public DigitalPenAP {
 public:
  PenLink();
  ~PenLink() override;

  int startPenAP() override;
  void stopPenAP() override;
  void setNotifyWindow(PenNotifyWindow window, unsigned int message) override;
  void setPenConnectEventHandlerAP(PenEventHandler handler) override { onConnect_ = handler; }
  void setPenDisonnectEventHandlerAP(PenEventHandler handler) override { onDisconnect_ = handler; }
  void setPenUpEventHandlerAP(PenEventHandler handler) override { onPenUp_ = handler; }
  void setPenDownEventHandlerAP(PenEventHandler handler) override { onPenDown_ = handler; }
  void setPenCoordinateEventHandlerAP(PenCoordinateEventHandler handler) override { onCoordinate_ = handler; }
  void setPenInfoEventHandlerAP(PenInfoEventHandlerAP handler) override { onInfo_ = handler; }
  void setPenRtcEventHandlerAP(PenRtcEventHandlerAP handler) override { onPenClock_ = handler; }
  void getPenInfo(const char* pen) override;
  void clearPenMemory(const char* pen) override;
  void beginGetPenData(const char* pen) override;
  void setPenRTC(const char* pen, int64_t timeMs) override;
  void getPenRTC(const char* pen) override;

  // Event delivery (connection reader threads): the handler, then the notify window, both
  // under the object's lock so deliveries of different connections follow one another.
  void deliverPenEvent(int type, std::int64_t timeMs, const std::string& pen);  // connect, disconnect, up, down
  void deliverCoordinate(std::int64_t timeMs, const std::string& pen, const std::string& page, int x, int y,
                         int pressure);
  void deliverInfo(std::int64_t timeMs, const std::string& pen, const std::string& mac, int battery,
                   int memoryValue, int memoryBytes, const std::string& hardwareVersion,
                   const std::string& softwareVersion);
  void deliverPenClock(std::int64_t timeMs, const std::string& pen, std::int64_t penClockMs);

  ClientRegistry& registry() { return registry_; }
  // The port the running server listens on (0 when stopped).
  int listeningPort();

 private:
  bool notifyWindowSet() const { return notifyWindow_.load() != 0; }
  void notify(class CSPCDBasicEventData& record);
  bool serving() const { return serving_.load(); }

  std::atomic<PenEventHandler> onConnect_{nullptr};
  std::atomic<PenEventHandler> onDisconnect_{nullptr};
  std::atomic<PenEventHandler> onPenUp_{nullptr};
  std::atomic<PenEventHandler> onPenDown_{nullptr};
  std::atomic<PenCoordinateEventHandler> onCoordinate_{nullptr};
  std::atomic<PenInfoEventHandlerAP> onInfo_{nullptr};
  std::atomic<PenRtcEventHandlerAP> onPenClock_{nullptr};
  std::atomic<unsigned int> notifyMessage_{0};
  std::atomic<PenNotifyWindow> notifyWindow_{0};

  ClientRegistry registry_;
  // Serialises start and stop; guards server_. Pen commands never take it (a handler may
  // issue one while a stop waits for the handler's connection): they look at serving_.
  std::mutex startMutex_;
  std::unique_ptr<SocketServer> server_;
  std::atomic<bool> serving_{false};
  std::recursive_mutex deliveryLock_;  // a handler may call back into the library
  std::atomic<bool> started_{false};
};

}  // namespace quillet::ap
