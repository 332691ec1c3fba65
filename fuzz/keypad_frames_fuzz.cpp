// Base-station bytes as a stream and as HID reports: cut into frames, CRC-checked and sorted
// as the link does with what a base (or anything at its address) sends.
#include <cstddef>
#include <algorithm>
#include <cstdint>

#include "keypadsdk/base_frame.h"
#include "keypadsdk/my_device.h"
#include "platform/virtual_clock.h"

namespace {
class FuzzLink : public keypad::MyDevice {};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzLink link;
  keypad::FrameSplitter stream, hid;
  auto sink = [](const std::uint8_t* bytes, std::size_t n) {
    keypad::BaseFrame f;
    std::copy_n(bytes, n, f.data.begin());
    f.length = static_cast<std::int32_t>(n);
    keypad::frameCrcMatches(f);
    link.presortFrame(f);
  };
  // The first byte picks the read size (low six bits), so frames straddle reads at varying
  // places, and the time between reads (top two bits), so kept fragments live or age out.
  std::size_t chunk = size ? (data[0] % 64) + 1 : 1;
  static constexpr platform::Millis kGaps[] = {0, keypad::FrameSplitter::kFragmentMaxAgeMs,
                                               keypad::FrameSplitter::kFragmentMaxAgeMs + 1, 500};
  const platform::Millis gap = size ? kGaps[data[0] >> 6] : 0;
  platform::VirtualClock clock;
  platform::ScopedClock useClock(clock);
  for (std::size_t i = 0; i < size; i += chunk) {
    stream.feed(data + i, std::min(chunk, size - i), keypad::FrameSplitter::Source::Stream, sink);
    clock.advance(gap);
  }
  for (std::size_t i = 0; i < size; i += keypad::kFrameSlotSize)
    hid.feed(data + i, std::min(keypad::kFrameSlotSize, size - i), keypad::FrameSplitter::Source::HidReport, sink);
  link.responseRing.clear();
  link.reportRing.clear();
  link.notifyQueue.clear();
  link.userInfoAckQueue.clear();
  return 0;
}
