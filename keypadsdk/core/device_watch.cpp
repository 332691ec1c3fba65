#include "keypadsdk/device_watch.h"

#include <libudev.h>

#include <cstdio>
#include <cstdlib>

#include "keypadsdk/sdk_logger.h"
#include "keypadsdk/thread_ending.h"
#include "platform/c_boundary.h"
#include "platform/clock.h"
#include "platform/net/poll_set.h"
#include "platform/net/wake_event.h"
#include "platform/thread.h"

namespace keypad {

UsbDeviceKind usbDeviceKind(std::uint16_t vid, std::uint16_t pid) {
  if (vid == 0x04CC && pid == 0x680C) return UsbDeviceKind::NfcBase;
  if (vid == 0x0B95 && pid == 0x772A) return UsbDeviceKind::NetworkAdapter;
  if (isBaseStationId(vid, pid)) return UsbDeviceKind::BaseStation;
  return UsbDeviceKind::Unknown;
}

CheckDevice::CheckDevice(PolvaneARS& ars, std::unique_ptr<UsbDeviceSource> source)
    : ars_(ars), source_(std::move(source)) {
  if (source_) source_->start([this](const UsbDeviceEvent& e) { onDeviceEvent(e); });
}

CheckDevice::~CheckDevice() {
  if (source_) source_->stop();
}

void CheckDevice::onDeviceEvent(const UsbDeviceEvent& e) {
  UsbDeviceKind kind = usbDeviceKind(e.vendorId, e.productId);
  if (kind == UsbDeviceKind::Unknown) return;
  if (!e.arrival) {
    std::printf(" device disconnected:: %s\n", e.path.c_str());
    if (kind == UsbDeviceKind::NfcBase) {
      std::printf("nfc usb on disconnected.................................\n");
      ars_.onUsbRemoved(e.path, "");
    } else if (kind == UsbDeviceKind::NetworkAdapter) {
      ars_.onUsbRemoved(e.path, "on usb eathnet disconnected!!!!!!!!!!!!!!!!!!!!\n");
    } else {
      ars_.onUsbRemoved(e.path);
    }
    return;
  }
  std::printf("new device connected:: %s\n", e.path.c_str());
  ars_.printLog("on usb connected! isUserDisconnect=%d..path=%s\n", ars_.userDisconnected ? 1 : 0, e.path.c_str());
  if (ars_.userDisconnected) return;
  SdkCommand connect{.code = kCmdConnect, .mode = kUsbHid};
  switch (kind) {
    case UsbDeviceKind::NfcBase:
      std::printf("nfc usb on detected.................................\n");
      return;
    case UsbDeviceKind::NetworkAdapter:
      sleepMs(1000);
      ars_.printLog("Ethernet detected,set addr!\n");
      ars_.env().pushCommand(SdkCommand{.code = kCmdDisconnect, .baseId = 0, .value2 = 1});
      ars_.env().pushCommand(connect);
      return;
    default:
      ars_.nextUsbScanMs = static_cast<std::uint32_t>(getTickMs()) + 1000;
      ars_.env().pushCommand(connect);
      return;
  }
}

void reconnectMonitor(PolvaneARS& ars, std::stop_token stop) {
  ars.nextTcpCheckMs = static_cast<std::uint32_t>(getTickMs()) + 60000;
  while (!stop.stop_requested()) {
    ars.reopenTcpBases();
    ars.rescanUsbBases();
    platform::sleepMs(1000, stop);
  }
}

namespace {

// hidraw nodes of base stations and the USB network adapter, from libudev.
class UdevDeviceSource : public UsbDeviceSource {
 public:
  ~UdevDeviceSource() override { stop(); }

  void start(Handler handler) override {
    handler_ = std::move(handler);
    thread_ = startSdkThread("DevNotifWnd", [this] {
      platform::guardedCall("DevNotifWnd", LogBoundaryError, [this] { run(); });
    });
  }

  void stop() override {
    if (!thread_.joinable()) return;
    stopping_ = true;
    wake_.signal();
    finishThread(thread_);
  }

 private:
  static std::uint16_t hexId(const char* s) { return s ? static_cast<std::uint16_t>(std::strtoul(s, nullptr, 16)) : 0; }

  // Vendor and product of the USB device above `dev`.
  static std::pair<std::uint16_t, std::uint16_t> usbIds(udev_device* dev) {
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(dev, "usb", "usb_device");
    if (!usb) return {0, 0};
    return {hexId(udev_device_get_sysattr_value(usb, "idVendor")), hexId(udev_device_get_sysattr_value(usb, "idProduct"))};
  }

  void run() {
    udev* u = udev_new();
    if (!u) return;
    udev_monitor* mon = udev_monitor_new_from_netlink(u, "udev");
    if (!mon) {
      udev_unref(u);
      return;
    }
    udev_monitor_filter_add_match_subsystem_devtype(mon, "hidraw", nullptr);
    udev_monitor_filter_add_match_subsystem_devtype(mon, "usb", "usb_device");
    udev_monitor_enable_receiving(mon);
    remember(u);
    platform::net::PollSet fds;
    fds.add(udev_monitor_get_fd(mon));
    fds.add(wake_.fd());
    while (!stopping_) {
      if (fds.wait(platform::kInfinite) <= 0) continue;
      if (fds.readable(1)) break;
      udev_device* dev = udev_monitor_receive_device(mon);
      if (!dev) continue;
      handle(dev);
      udev_device_unref(dev);
    }
    udev_monitor_unref(mon);
    udev_unref(u);
  }

  // Ids of the hidraw nodes present at start, so their removal can be told apart.
  void remember(udev* u) {
    udev_enumerate* en = udev_enumerate_new(u);
    udev_enumerate_add_match_subsystem(en, "hidraw");
    udev_enumerate_scan_devices(en);
    udev_list_entry* e;
    udev_list_entry_foreach(e, udev_enumerate_get_list_entry(en)) {
      udev_device* dev = udev_device_new_from_syspath(u, udev_list_entry_get_name(e));
      if (!dev) continue;
      if (const char* node = udev_device_get_devnode(dev)) known_[node] = usbIds(dev);
      udev_device_unref(dev);
    }
    udev_enumerate_unref(en);
  }

  void handle(udev_device* dev) {
    const char* action = udev_device_get_action(dev);
    if (!action) return;
    bool arrival = std::string(action) == "add";
    if (!arrival && std::string(action) != "remove") return;
    const char* subsystem = udev_device_get_subsystem(dev);
    UsbDeviceEvent e{.arrival = arrival};
    if (subsystem && std::string(subsystem) == "hidraw") {
      const char* node = udev_device_get_devnode(dev);
      if (!node) return;
      e.path = node;
      if (arrival) known_[e.path] = usbIds(dev);
      auto it = known_.find(e.path);
      if (it == known_.end()) return;
      std::tie(e.vendorId, e.productId) = it->second;
      if (!arrival) known_.erase(it);
    } else {
      // The network adapter is watched as a USB device.
      e.path = udev_device_get_syspath(dev);
      e.vendorId = hexId(udev_device_get_property_value(dev, "ID_VENDOR_ID"));
      e.productId = hexId(udev_device_get_property_value(dev, "ID_MODEL_ID"));
      if (usbDeviceKind(e.vendorId, e.productId) != UsbDeviceKind::NetworkAdapter) return;
    }
    handler_(e);
  }

  Handler handler_;
  std::thread thread_;
  platform::net::WakeEvent wake_;
  std::atomic<bool> stopping_{false};
  std::map<std::string, std::pair<std::uint16_t, std::uint16_t>> known_;
};

}  // namespace

std::unique_ptr<UsbDeviceSource> makeUdevDeviceSource() { return std::make_unique<UdevDeviceSource>(); }

}  // namespace keypad
