// Base parameter modes against arbitrary base answers: a session connected to the simulated
// base, whose every parameter request is then answered with the fuzzer's bytes (as they are, or
// as the payload of an answer of the awaited command), on the virtual clock.
// Input: mode index, flags (bit 0 read, bit 1 raw answer bytes), text length, text, answer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "keypad_quiet_host.h"
#include "keypadsdk/device.h"
#include "keypadsdk/testing/base_station_sim.h"
#include "platform/clock.h"
#include "platform/virtual_clock.h"

namespace {

constexpr int kModes[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  11,  12,  13,  14,  15,  17,  18,  19,  25, 27,
                          28, 29, 30, 32, 33, 36, 37, 38, 39, 40,  41,  42,  45,  46,  48,  59,  62,  63,  64, 83,
                          86, 89, 90, 91, 101, 102, 105, 109, 110, 111, 112, 114, 115, 201, 231, 232, 241, 303, 500};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  static platform::VirtualClock clock;
  static platform::ScopedClock scoped{clock};
  platform::ClockThread self;
  const int mode = kModes[data[0] % std::size(kModes)];
  const bool isRead = data[1] & 1, rawAnswer = data[1] & 2;
  const std::size_t textLength = std::min<std::size_t>(data[2], size - 3);
  const std::string text(reinterpret_cast<const char*>(data + 3), textLength);
  const keypad::sim::Bytes answer(data + 3 + textLength, data + size);

  auto base = std::make_shared<keypad::sim::BaseStationSim>(5);
  QuietHost host;
  keypad::Device device(&host);
  device.transportFactory = [base](int, const std::string&) {
    return std::make_unique<keypad::sim::ScriptedDataSrc>(base, keypad::kTcp);
  };
  if (!device.mConnect(keypad::kTcp, "127.0.0.1", 0)) return 0;
  auto rule = [&answer, rawAnswer](const keypad::BaseFrame& r) {
    if (rawAnswer) return std::vector<keypad::sim::Bytes>{answer};
    return std::vector<keypad::sim::Bytes>{
        keypad::sim::answerFrame(static_cast<std::uint8_t>(r.p(0) | 0x80), 5, r.p(2), answer)};
  };
  for (int cmd = 0x60; cmd <= 0x62; ++cmd)
    for (int sub = 0; sub < 0x40; ++sub) base->on(static_cast<std::uint8_t>(cmd), static_cast<std::uint8_t>(sub), rule);
  base->onKeypad(0x14, rule);
  std::array<std::uint8_t, 64> raw{};
  std::copy_n(answer.begin(), std::min<std::size_t>(answer.size(), 16), raw.begin());
  device.baseCmd(mode, text, isRead, raw);
  device.mDisconnect();
  return 0;
}
