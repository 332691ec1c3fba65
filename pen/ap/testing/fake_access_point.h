#pragma once
// A fake pen access point for tests, benchmarks and the demo: connects to the library's
// server over TCP, answers its requests as a pen would, and streams pen data packages.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/net/tcp.h"

namespace quillet::ap::testing {

// What the fake pen answers with.
struct FakePen {
  std::string name = "BP2-FAKE-0001";
  std::vector<std::uint8_t> mac{0x00, 0x1A, 0x7D, 0xDA, 0x71, 0x13};
  std::uint8_t battery = 80;
  std::uint8_t memoryValue = 30;
  std::uint32_t memoryBytes = 4096;
  std::uint8_t softwareMajor = 2, softwareMinorPatch = 0x80;  // 2.8.0
  std::uint8_t hardwareMajor = 1, hardwareMinorPatch = 0x23;  // 1.2.3
  std::string typeText = "TD-101";
  // 0 accepts BeginData; none answers with an empty payload, as model-1 access points do.
  std::optional<std::uint8_t> beginDataStatus = 0;
};

// Builds the record run of one package (code 0x9F, or 0xDF when the library should answer
// with ResendPackages). The first record carries one item (its header holds the index).
class PackageBuilder {
 public:
  PackageBuilder& penDown(std::uint32_t penSeconds, std::uint8_t tick);
  PackageBuilder& page(unsigned a, unsigned b, unsigned c, unsigned d);
  PackageBuilder& absolute(std::uint16_t x, std::uint16_t y, unsigned pressure, std::uint8_t stepUnits = 0);
  PackageBuilder& relative(std::int8_t dx, std::int8_t dy, unsigned pressure, std::uint8_t stepUnits = 0);
  PackageBuilder& timeStep(std::uint8_t units);
  PackageBuilder& penUp();
  PackageBuilder& raw(std::uint8_t header, std::span<const std::uint8_t> items);
  std::vector<std::uint8_t> frame(int index, bool askResend = false) const;

 private:
  struct Record {
    std::uint8_t type;
    std::vector<std::uint8_t> item;
    std::optional<std::uint8_t> header;  // a raw record's own header byte
  };
  PackageBuilder& add(std::uint8_t type, std::vector<std::uint8_t> item);
  std::vector<Record> records_;
};

class FakeAccessPoint {
 public:
  explicit FakeAccessPoint(FakePen pen = {}) : pen_(std::move(pen)) {}
  ~FakeAccessPoint();
  FakeAccessPoint(const FakeAccessPoint&) = delete;
  FakeAccessPoint& operator=(const FakeAccessPoint&) = delete;

  bool connect(int port, const char* address = "127.0.0.1");
  // Uses an already connected link (one end of a local stream pair in unit tests).
  void adopt(platform::net::TcpConnection link);
  void close();
  bool connected() const { return link_.valid(); }
  FakePen& pen() { return pen_; }

  bool send(std::span<const std::uint8_t> bytes);
  bool sendFrame(std::uint8_t code, std::span<const std::uint8_t> payload = {});
  // The next whole frame from the library (nullopt after the time-out or when it closed).
  std::optional<std::vector<std::uint8_t>> readFrame(platform::Millis timeoutMs = 10'000);
  // True when the library closed the connection within the time-out.
  bool waitClosedByPeer(platform::Millis timeoutMs = 10'000);

  // Answers one request as the pen would; returns false for frames it does not answer.
  bool answer(const std::vector<std::uint8_t>& request);
  // Answers requests until the library sent BeginData and it was accepted (true), or until the
  // time-out passed or the peer closed (false).
  bool serveUntilDataOn(platform::Millis timeoutMs = 10'000);
  // Every frame read so far, in order.
  const std::vector<std::vector<std::uint8_t>>& received() const { return received_; }

 private:
  FakePen pen_;
  platform::net::TcpConnection link_;
  std::vector<std::uint8_t> pending_;
  std::vector<std::vector<std::uint8_t>> received_;
};

// A free TCP port below the ephemeral range (for tests that must not collide with a running
// server or with another program's outgoing connections).
int freeLoopbackPort();

}  // namespace quillet::ap::testing
