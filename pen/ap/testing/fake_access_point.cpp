#include "fake_access_point.h"

#include <atomic>
#include <cerrno>

#include "ap_frame.h"
#include "platform/system_info.h"

namespace quillet::ap::testing {

// ---- packages -------------------------------------------------------------------------------

PackageBuilder& PackageBuilder::add(std::uint8_t type, std::vector<std::uint8_t> item) {
  records_.push_back({type, std::move(item), std::nullopt});
  return *this;
}

PackageBuilder& PackageBuilder::penDown(std::uint32_t s, std::uint8_t tick) {
  return add(1, {0, 0, tick, std::uint8_t(s), std::uint8_t(s >> 8), std::uint8_t(s >> 16), std::uint8_t(s >> 24)});
}

PackageBuilder& PackageBuilder::page(unsigned a, unsigned b, unsigned c, unsigned d) {
  // Inverse of "%u.%u.%u.%u" of (b5|b6<<8), (b3|b4<<8), (b1>>4|b2<<4), (b0|(b1&0x0F)<<8).
  return add(3, {std::uint8_t(d), std::uint8_t(((d >> 8) & 0x0F) | (c & 0x0F) << 4), std::uint8_t(c >> 4),
                 std::uint8_t(b), std::uint8_t(b >> 8), std::uint8_t(a), std::uint8_t(a >> 8)});
}

PackageBuilder& PackageBuilder::absolute(std::uint16_t x, std::uint16_t y, unsigned pressure, std::uint8_t step) {
  return add(4, {std::uint8_t(pressure), std::uint8_t(((pressure >> 8) & 3) | step << 2), std::uint8_t(x),
                 std::uint8_t(x >> 8), std::uint8_t(y), std::uint8_t(y >> 8)});
}

PackageBuilder& PackageBuilder::relative(std::int8_t dx, std::int8_t dy, unsigned pressure, std::uint8_t step) {
  return add(6, {std::uint8_t(pressure), std::uint8_t(((pressure >> 8) & 3) | step << 2), std::uint8_t(dx),
                 std::uint8_t(dy)});
}

PackageBuilder& PackageBuilder::timeStep(std::uint8_t units) { return add(5, {0, units}); }

PackageBuilder& PackageBuilder::penUp() { return add(7, {0, 0, 0, 0, 0}); }

PackageBuilder& PackageBuilder::raw(std::uint8_t header, std::span<const std::uint8_t> items) {
  records_.push_back({std::uint8_t(header & 7), {items.begin(), items.end()}, header});
  return *this;
}

std::vector<std::uint8_t> PackageBuilder::frame(int index, bool askResend) const {
  std::vector<std::uint8_t> payload;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    const Record& r = records_[i];
    if (i == 0)
      payload.push_back(std::uint8_t(index << 3 | r.type));
    else
      payload.push_back(r.header ? *r.header : std::uint8_t(1 << 3 | r.type));  // one item per record
    payload.insert(payload.end(), r.item.begin(), r.item.end());
  }
  // Two end bytes: a record never starts in the last two payload bytes.
  payload.push_back(0);
  payload.push_back(0);
  return buildFrame(askResend ? rplPackageResend : rplPackage, payload);
}

// ---- connection -----------------------------------------------------------------------------

FakeAccessPoint::~FakeAccessPoint() { close(); }

bool FakeAccessPoint::connect(int port, const char* address) {
  close();
  auto ip = platform::net::Ipv4Address::parse(address);
  if (!ip) return false;
  auto link = platform::net::TcpConnection::connect(*ip, port, 10'000);
  if (!link) return false;
  link->setNoDelay();
  link_ = std::move(*link);
  return true;
}

void FakeAccessPoint::adopt(platform::net::TcpConnection link) {
  close();
  link_ = std::move(link);
}

void FakeAccessPoint::close() {
  link_.close();
  pending_.clear();
}

bool FakeAccessPoint::send(std::span<const std::uint8_t> bytes) { return link_.writeAll(bytes); }

bool FakeAccessPoint::sendFrame(std::uint8_t code, std::span<const std::uint8_t> payload) {
  return send(buildFrame(code, payload));
}

std::optional<std::vector<std::uint8_t>> FakeAccessPoint::readFrame(platform::Millis timeoutMs) {
  const platform::Millis deadline = platform::nowMs() + timeoutMs;
  for (;;) {
    if (pending_.size() >= 3 && pending_.size() >= pending_[2] + kFrameOverhead) {
      std::size_t n = pending_[2] + kFrameOverhead;
      std::vector<std::uint8_t> frame(pending_.begin(), pending_.begin() + static_cast<long>(n));
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(n));
      received_.push_back(frame);
      return frame;
    }
    if (!link_.valid()) return std::nullopt;
    platform::Millis left = deadline - platform::nowMs();
    int r = left > 0 ? link_.waitReadable(left) : 0;
    // Data that came while time jumped is still taken.
    if (r == 0) r = link_.waitReadable(0);
    if (r == 0) return std::nullopt;
    if (r < 0 && errno == EINTR) continue;
    std::uint8_t bytes[1024];
    auto got = link_.read(bytes);
    if (got.status == platform::net::TcpConnection::ReadStatus::nothing) continue;
    if (got.status != platform::net::TcpConnection::ReadStatus::data) {
      close();
      return std::nullopt;
    }
    pending_.insert(pending_.end(), bytes, bytes + got.size);
  }
}

bool FakeAccessPoint::waitClosedByPeer(platform::Millis timeoutMs) {
  const platform::Millis deadline = platform::nowMs() + timeoutMs;
  while (link_.valid() && platform::nowMs() < deadline) readFrame(deadline - platform::nowMs());
  return !link_.valid();
}

bool FakeAccessPoint::answer(const std::vector<std::uint8_t>& request) {
  if (request.size() < kFrameOverhead) return false;
  const bool model2 = request[2] > 0;
  switch (request[1]) {
    case cmdGetPenName:
      return sendFrame(rplPenName, std::span(reinterpret_cast<const std::uint8_t*>(pen_.name.data()), pen_.name.size()));
    case cmdGetPenMac:
      return sendFrame(rplPenMac, pen_.mac);
    case cmdGetPenInfo: {
      const std::uint32_t m = pen_.memoryBytes;
      const std::uint8_t info[] = {pen_.battery, pen_.memoryValue, std::uint8_t(m), std::uint8_t(m >> 8),
                                   std::uint8_t(m >> 16), std::uint8_t(m >> 24), pen_.softwareMinorPatch,
                                   pen_.softwareMajor, pen_.hardwareMinorPatch, pen_.hardwareMajor};
      return sendFrame(rplPenInfo, info);
    }
    case cmdGetPenModel: {
      std::vector<std::uint8_t> text;
      if (model2) text.push_back(0x01);
      text.insert(text.end(), pen_.typeText.begin(), pen_.typeText.end());
      return sendFrame(rplPenModel, text);
    }
    case cmdStopData1:
      return sendFrame(rplStopData1);
    case cmdStopData2:
      return sendFrame(rplStopData2);
    case cmdBeginData: {
      if (!pen_.beginDataStatus) return sendFrame(rplBeginData);
      const std::uint8_t status[] = {*pen_.beginDataStatus};
      return sendFrame(rplBeginData, status);
    }
    default:
      return false;
  }
}

bool FakeAccessPoint::serveUntilDataOn(platform::Millis timeoutMs) {
  const platform::Millis deadline = platform::nowMs() + timeoutMs;
  for (;;) {
    auto frame = readFrame(deadline - platform::nowMs());
    if (!frame) return false;
    answer(*frame);
    if ((*frame)[1] == cmdBeginData && pen_.beginDataStatus.value_or(0) == 0) return true;
  }
}

// Picked below the kernel's ephemeral range (32768 and up), where outgoing connections of
// other programs could take the port between this check and the server's bind.
int freeLoopbackPort() {
  static std::atomic<unsigned> seed{static_cast<unsigned>(platform::currentProcessId()) * 7919u};
  for (int attempt = 0; attempt < 200; ++attempt) {
    const int port = 20000 + static_cast<int>((seed += 104729u) % 12000u);
    if (platform::net::TcpListener::open(platform::net::Ipv4Address::any(), port)) return port;
  }
  return 0;
}

}  // namespace quillet::ap::testing
