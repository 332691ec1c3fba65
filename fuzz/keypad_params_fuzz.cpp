// Keypad acknowledgements from outside: every keypad parameter mode of a session, run against
// a simulated base whose keypads answer each request with the fuzzer's bytes (as a keypad
// acknowledgement, or raw), on the virtual clock.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "keypad_quiet_host.h"
#include "keypadsdk/device.h"
#include "keypadsdk/testing/base_station_sim.h"
#include "platform/thread.h"
#include "platform/virtual_clock.h"

namespace {

constexpr int kModes[] = {20, 21, 22, 23, 34, 35, 47, 80, 81, 82, 84, 85, 88, 222, 501, 99};
constexpr std::uint8_t kSubTypes[] = {0x01, 0x02, 0x03, 0x05, 0x07, 0x0A, 0x0B, 0x0D, 0x0E, 0x1F};

}  // namespace

// Bytes: mode index, flags (bit 0 read, bit 1 keypad event, bit 2 addressed by SN, bit 3 raw
// answers, bit 4 key id 0), info length, info, then the answer bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int mode = kModes[data[0] % std::size(kModes)];
  const std::uint8_t flags = data[1];
  const std::size_t infoLength = std::min<std::size_t>(data[2] % 40, size - 3);
  const std::string info(reinterpret_cast<const char*>(data + 3), infoLength);
  const keypad::sim::Bytes rest(data + 3 + infoLength, data + size);
  keypad::sim::Bytes answer;
  if (flags & 8) {
    answer = rest;
  } else {
    // F5 AA AA L, then 0xB0 and the bytes as the rest of the payload.
    std::size_t n = std::min<std::size_t>(rest.size(), 250);
    answer = {0xF5, 0xAA, 0xAA, static_cast<std::uint8_t>(n + 1), 0xB0};
    answer.insert(answer.end(), rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(n));
  }

  platform::VirtualClock clock;
  platform::ScopedClock scoped{clock};
  platform::ClockThread self;
  auto base = std::make_shared<keypad::sim::BaseStationSim>(5);
  for (std::uint8_t sub : kSubTypes)
    base->onKeypad(sub, [answer](const keypad::BaseFrame&) { return std::vector<keypad::sim::Bytes>{answer}; });
  QuietHost host;
  {
    keypad::Device device(&host);
    device.transportFactory = [base](int, const std::string&) {
      return std::make_unique<keypad::sim::ScriptedDataSrc>(base, keypad::kTcp);
    };
    if (device.mConnect(keypad::kTcp, "127.0.0.1", 0)) {
      const int keyId = flags & 16 ? 0 : flags & 4 ? 0xFFFF : 7;
      device.keyCmd(keyId, flags & 4 ? "0012345678" : "A1B2C3D4E5F6", mode, info, flags & 1, flags & 2);
    }
    device.mDisconnect();
  }
  return 0;
}
