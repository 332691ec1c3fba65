#pragma once
// Byte transports to a base station: USB HID (hidapi), TCP, and two placeholders (BLE, the
// software base) whose traffic never leaves the machine.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct hid_device_;

namespace platform::net {
class TcpConnection;
}

namespace keypad {

class MyDevice;

enum TransportKind { kUsbHid = 1, kTcp = 2, kBle = 3, kSoftBase = 6 };

class DataSrc {
 public:
  virtual ~DataSrc() = default;
  // A positive number on success, 0 on failure.
  virtual int write(std::uint8_t* frame, int len) { return 0; }
  // Bytes delivered (0: nothing now), or a negative number when the link is broken.
  virtual int read(std::uint8_t* buf, int len) { return 0; }
  virtual bool open(const std::string& path) { return false; }
  virtual bool close() { return false; }
  virtual void setKeypadSns(const std::string& keypadSns, int) {}
  virtual std::string getPath() { return {}; }

  std::atomic<bool> opened{false};
  std::int64_t lastSendTime = 0;
  int inputReportLength = 0;
  int outputReportLength = 0;
  int kind = 0;
  MyDevice* owner = nullptr;  // the connection (CRC flag, log); not owned
};

// A present USB base station.
struct BaseStationRecord {
  std::string path;  // the hidraw device node
  std::uint16_t vendorId = 0, productId = 0;
};

// The VID:PID pairs of USB HID base stations.
bool isBaseStationId(std::uint16_t vendorId, std::uint16_t productId);
// Present USB HID base stations (hidapi enumeration filtered by the table above).
std::vector<BaseStationRecord> enumerateBaseStations();

class HidDataSrc : public DataSrc {
 public:
  // hidapi on Linux does not report the report lengths; the bases use 1025-byte reports.
  static constexpr int kReportLength = 1025;
  static constexpr int kMinWrite = 35;

  HidDataSrc() { kind = kUsbHid; }
  ~HidDataSrc() override { close(); }
  int write(std::uint8_t* frame, int len) override;
  int read(std::uint8_t* buf, int len) override;
  bool open(const std::string& path) override;
  bool close() override;
  std::string getPath() override { return path_; }

 private:
  std::mutex io_;  // the receive and command threads share the device
  hid_device_* device_ = nullptr;
  std::string path_;
};

class TcpDataSrc : public DataSrc {
 public:
  static constexpr int kDefaultPort = 4000;
  static constexpr int kConnectTimeoutMs = 2000;
  static constexpr int kSendSpacingMs = 100;
  static constexpr int kReceiveBuffer = 2048;
  // A send that cannot go on for this long fails (the link is as good as dead).
  static constexpr int kSendStallMs = 2000;

  explicit TcpDataSrc(int port = kDefaultPort) : port_(port) { kind = kTcp; }
  // Quietly: the owner may already be gone when a transport is destroyed.
  ~TcpDataSrc() override { closeSocket(); }
  int write(std::uint8_t* frame, int len) override;
  int read(std::uint8_t* buf, int len) override;
  bool open(const std::string& ip) override;
  bool close() override;  // logs "TcpDataSrc::close()", then closes the socket
  std::string getPath() override { return path_; }

  // Digits and dots only, with exactly three dots.
  static bool isDottedAddress(const std::string& path);

 private:
  bool closeSocket();

  std::mutex sendMutex_, readMutex_;
  std::atomic<std::shared_ptr<platform::net::TcpConnection>> socket_;
  int port_;
  std::string path_;
};

class BleDataSrc : public DataSrc {
 public:
  BleDataSrc() { kind = kBle; }
  // Nothing leaves the machine: the write reports failure (0) after the pacing.
  int write(std::uint8_t* frame, int len) override;
  bool open(const std::string& path) override;
  bool close() override;
};

class SoftBaseDataSrc : public DataSrc {
 public:
  SoftBaseDataSrc() { kind = kSoftBase; }
  bool open(const std::string& path) override;  // always false
  bool close() override;
};

}  // namespace keypad
