#include "keypadsdk/data_src.h"

#include <hidapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "keypadsdk/base_frame.h"
#include "keypadsdk/my_device.h"
#include "keypadsdk/text_utils.h"
#include "platform/clock.h"
#include "platform/net/tcp.h"

namespace keypad {
namespace {

struct VidPid {
  std::uint16_t vid, pid;
};
constexpr VidPid kBaseStations[] = {{0x03EB, 0x6201}, {0x0D8C, 0xEA10}, {0x2F70, 0xEA10}, {0x1314, 0x1700}};

bool crcOn(const DataSrc& src) { return src.owner && src.owner->crcSupported != 0; }

// Into the session's log (the SDK's log file and host callback); nothing without an owner.
void logTo(const DataSrc& src, const std::string& text) {
  if (src.owner) src.owner->printLog(text);
}

// Waits on the process clock until `ms` have passed since `since`.
void paceSince(std::int64_t since, int ms) {
  std::int64_t wait = since + ms - platform::nowMs();
  if (wait > 0) platform::sleepMs(wait);
}

}  // namespace

bool isBaseStationId(std::uint16_t vendorId, std::uint16_t productId) {
  return std::any_of(std::begin(kBaseStations), std::end(kBaseStations),
                     [&](const VidPid& v) { return v.vid == vendorId && v.pid == productId; });
}

std::vector<BaseStationRecord> enumerateBaseStations() {
  std::vector<BaseStationRecord> out;
  hid_device_info* list = hid_enumerate(0, 0);
  for (hid_device_info* d = list; d; d = d->next)
    if (d->path && isBaseStationId(d->vendor_id, d->product_id))
      out.push_back(BaseStationRecord{d->path, d->vendor_id, d->product_id});
  hid_free_enumeration(list);
  return out;
}

bool HidDataSrc::open(const std::string& path) {
  std::lock_guard g(io_);
  if (device_) return true;
  device_ = hid_open_path(path.c_str());
  if (!device_) return false;
  inputReportLength = kReportLength;
  outputReportLength = kReportLength;
  hid_set_nonblocking(device_, 1);
  path_ = path;
  opened = true;
  return true;
}

int HidDataSrc::write(std::uint8_t* frame, int len) {
  if (!opened || len < kMinWrite) return 0;
  len = std::min<int>(len, kFrameSlotSize);
  std::uint8_t report[kReportLength] = {};
  if (crcOn(*this)) putFrameCrc(frame, len);
  std::memcpy(report + 1, frame, len);  // byte 0: report id 0
  std::lock_guard g(io_);
  if (!device_) return 0;
  int n = hid_write(device_, report, outputReportLength);
  return n == outputReportLength ? len : 0;
}

int HidDataSrc::read(std::uint8_t* buf, int len) {
  if (!opened) return 0;
  std::uint8_t report[kReportLength];
  std::lock_guard g(io_);
  if (!device_) return 0;
  // hidraw delivers reports without the id byte when the device uses no numbered reports.
  int n = hid_read(device_, report, sizeof report);
  if (n <= 0) return n < 0 ? -1 : 0;
  n = std::min(n, len);
  std::memcpy(buf, report, n);
  return n;
}

bool HidDataSrc::close() {
  std::lock_guard g(io_);
  opened = false;
  if (device_) hid_close(device_);
  device_ = nullptr;
  return true;
}

bool TcpDataSrc::isDottedAddress(const std::string& path) {
  if (path.empty() || std::count(path.begin(), path.end(), '.') != 3) return false;
  return std::all_of(path.begin(), path.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

bool TcpDataSrc::open(const std::string& ip) {
  closeSocket();  // quietly: the log's close line marks the session closing the link
  auto address = platform::net::Ipv4Address::parse(ip);
  if (!address) return false;
  auto link = platform::net::TcpConnection::connect(*address, port_, kConnectTimeoutMs,
                                                    platform::net::TcpConnection::kNonBlocking);
  if (!link) return false;
  // Keepalive notices a pulled cable; no delay keeps the small frames prompt.
  link->setKeepAlive(platform::net::KeepAlive{10, 5, 3});
  link->setNoDelay();
  socket_.store(std::make_shared<platform::net::TcpConnection>(std::move(*link)));
  path_ = ip;
  lastSendTime = platform::nowMs();
  opened = true;
  return true;
}

int TcpDataSrc::write(std::uint8_t* frame, int len) {
  std::lock_guard g(sendMutex_);
  auto link = socket_.load();
  if (!link || len < 4) return 0;
  int n = std::min(frame[3] + 4, len);
  paceSince(lastSendTime, kSendSpacingMs);
  if (crcOn(*this)) putFrameCrc(frame, len);
  // The whole frame goes, or the write fails: a partial frame would corrupt the stream.
  bool sent = link->writeAll({frame, static_cast<std::size_t>(n)}, kSendStallMs);
  lastSendTime = platform::nowMs();
  return sent ? len : 0;
}

int TcpDataSrc::read(std::uint8_t* buf, int len) {
  std::lock_guard g(readMutex_);
  auto link = socket_.load();
  if (!link || len <= 0) return 0;
  auto r = link->read({buf, static_cast<std::size_t>(std::min<int>(kReceiveBuffer, len))});
  using Status = platform::net::TcpConnection::ReadStatus;
  if (r.status == Status::data) return static_cast<int>(r.size);
  if (r.status == Status::nothing) return 0;
  // The peer closed the link or it broke: the caller closes and reports it.
  if (r.status == Status::failed) logTo(*this, formatString("read err:r=%d %d\n", -1, r.error));
  return -1;
}

bool TcpDataSrc::close() {
  logTo(*this, "TcpDataSrc::close()");
  return closeSocket();
}

bool TcpDataSrc::closeSocket() {
  opened = false;
  // A reader or writer still holding the link finishes with it; the descriptor closes after.
  if (auto link = socket_.exchange(nullptr)) link->shutdown();
  return true;
}

bool BleDataSrc::open(const std::string&) {
  opened = true;
  lastSendTime = platform::nowMs();
  return true;
}

int BleDataSrc::write(std::uint8_t* frame, int len) {
  if (len < 7) return 0;
  putFrameCrc(frame, len);
  bool deviceQuery = frame[4] == 0x60 && frame[6] == 6;
  paceSince(lastSendTime, deviceQuery ? 0 : 100);
  lastSendTime = platform::nowMs();
  int total = frame[3] + 4;
  platform::sleepMs(2 * ((total + 19) / 20));
  return 0;
}

bool BleDataSrc::close() {
  opened = false;
  return true;
}

bool SoftBaseDataSrc::open(const std::string&) {
  opened = true;
  lastSendTime = platform::nowMs();
  return false;
}

bool SoftBaseDataSrc::close() {
  opened = false;
  return true;
}

}  // namespace keypad
