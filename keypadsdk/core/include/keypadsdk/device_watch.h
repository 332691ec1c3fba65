#pragma once
// Noticing USB base stations (and the USB network adapter of network bases) plugged in and
// pulled out, and reviving lost links: the device watcher and the reconnect monitor.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "keypadsdk/polvane_ars.h"

namespace keypad {

// A USB device that came or went. For a base station the path is its hidraw node, the same
// text its session's transport reports; vendor and product id tell the kind of device.
struct UsbDeviceEvent {
  bool arrival = false;
  std::string path{};
  std::uint16_t vendorId = 0, productId = 0;
};

enum class UsbDeviceKind { Unknown, BaseStation, NfcBase, NetworkAdapter };
UsbDeviceKind usbDeviceKind(std::uint16_t vendorId, std::uint16_t productId);

// Where device events come from (libudev here; tests feed their own).
class UsbDeviceSource {
 public:
  using Handler = std::function<void(const UsbDeviceEvent&)>;
  virtual ~UsbDeviceSource() = default;
  // Delivers events to `handler` on the source's own thread until stop().
  virtual void start(Handler handler) = 0;
  virtual void stop() = 0;
};

// libudev monitor of hidraw nodes (base stations) and USB devices (the network adapter).
std::unique_ptr<UsbDeviceSource> makeUdevDeviceSource();

// Reacts to arrivals and removals of the known devices on behalf of the SDK instance.
class CheckDevice {
 public:
  CheckDevice(PolvaneARS& ars, std::unique_ptr<UsbDeviceSource> source);
  ~CheckDevice();
  void onDeviceEvent(const UsbDeviceEvent& e);

 private:
  PolvaneARS& ars_;
  std::unique_ptr<UsbDeviceSource> source_;
};

// Body of the reconnect monitor thread: reopens lost network links and rescans USB bases
// once a second until stopped.
void reconnectMonitor(PolvaneARS& ars, std::stop_token stop);

}  // namespace keypad
