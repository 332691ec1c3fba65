#include "keypadsdk/data_src.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <hidapi.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "keypadsdk/base_frame.h"
#include "keypadsdk/my_device.h"
#include "keypadsdk/text_utils.h"
#include "platform/clock.h"

namespace keypad {
namespace {

struct VidPid {
  std::uint16_t vid, pid;
};
constexpr VidPid kBaseStations[] = {{0x03EB, 0x6201}, {0x0D8C, 0xEA10}, {0x2F70, 0xEA10}, {0x1314, 0x1700}};

bool crcOn(const DataSrc& src) { return src.owner && src.owner->crcSupported != 0; }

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
  close();
  in_addr addr{};
  if (inet_pton(AF_INET, ip.c_str(), &addr) != 1) return false;
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Keepalive notices a pulled cable; no delay keeps the small frames prompt.
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  int idle = 10, interval = 5, count = 3;
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<std::uint16_t>(port_));
  sa.sin_addr = addr;
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
  if (!ok && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    if (platform::clock().poll(&p, 1, kConnectTimeoutMs) == 1) {
      int err = 0;
      socklen_t l = sizeof err;
      ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &l) == 0 && err == 0;
    }
  }
  if (!ok) {
    ::close(fd);
    return false;
  }
  socket_ = fd;
  path_ = ip;
  lastSendTime = platform::nowMs();
  opened = true;
  return true;
}

int TcpDataSrc::write(std::uint8_t* frame, int len) {
  std::lock_guard g(sendMutex_);
  int fd = socket_;
  if (fd < 0 || len < 4) return 0;
  int n = std::min(frame[3] + 4, len);
  paceSince(lastSendTime, kSendSpacingMs);
  if (crcOn(*this)) putFrameCrc(frame, len);
  // The whole frame goes, or the write fails: a partial frame would corrupt the stream.
  int sent = 0;
  std::int64_t stallDeadline = platform::nowMs() + kSendStallMs;
  while (sent < n) {
    ssize_t r = ::send(fd, frame + sent, n - sent, MSG_NOSIGNAL);
    if (r > 0) {
      sent += static_cast<int>(r);
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      std::int64_t left = stallDeadline - platform::nowMs();
      pollfd p{fd, POLLOUT, 0};
      if (left > 0 && platform::clock().poll(&p, 1, left) == 1 && !(p.revents & (POLLERR | POLLHUP))) continue;
    }
    break;
  }
  lastSendTime = platform::nowMs();
  return sent == n ? len : 0;
}

int TcpDataSrc::read(std::uint8_t* buf, int len) {
  std::lock_guard g(readMutex_);
  int fd = socket_;
  if (fd < 0) return 0;
  std::uint8_t receive[kReceiveBuffer];
  ssize_t r = ::recv(fd, receive, std::min<int>(kReceiveBuffer, len), 0);
  if (r > 0) {
    std::memcpy(buf, receive, r);
    return static_cast<int>(r);
  }
  if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
  // The peer closed the link or it broke: the caller closes and reports it.
  if (r < 0) std::printf("read err:r=%d %d\n", static_cast<int>(r), errno);
  return -1;
}

bool TcpDataSrc::close() {
  opened = false;
  int fd = socket_.exchange(-1);
  if (fd >= 0) ::close(fd);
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
