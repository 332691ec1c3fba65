// Keypad reports from outside: whole frames, as the receive thread takes them from the report
// ring, decoded by a session under a vote state taken from the input; then the NFC response of
// the same bytes. The session is not connected: fetches a report starts find no link. One
// session serves the whole run (starting and stopping its threads took most of each input's
// time); each input starts as after a vote start.
//
// Bytes: vote mode, keypad vote mode, first and third info number, options (mode-1 option in
// the low nibble, mode-9 option in the high one), flags (bit 0 exam data sent, bit 1 question
// types in use, bit 2 mode-22 option 4), n, n question types, then frames, each a 16-bit
// length (high byte first, at most one frame slot) and its bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "keypad_quiet_host.h"
#include "keypadsdk/device.h"
#include "keypadsdk/text_chunk_table.h"
#include "platform/thread.h"
#include "platform/virtual_clock.h"

namespace {
// Voice and picture records are the voice fuzz target's; here they are only handed over.
class NoVoiceKeypads : public keypad::VoiceKeypads {
 public:
  void takeKeypadRecord(std::uint8_t, const std::uint8_t*) override {}
  bool countMessage(const std::string&) override { return false; }
};

// Lives until the process ends: its threads wait on the virtual clock meanwhile.
struct Session {
  platform::VirtualClock clock;
  platform::ScopedClock scoped{clock};
  platform::ClockThread self;
  QuietHost host;
  NoVoiceKeypads voice;
  keypad::Device device{&host};
  Session() { device.setVoiceKeypads(&voice); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 7) return 0;
  keypad::ReportVoteState vote;
  vote.voteMode = data[0];
  vote.keypadVoteMode = data[1];
  vote.info1 = data[2];
  vote.info3 = data[3];
  vote.mode1Option = data[4] & 0x0F;
  vote.mode9Option = data[4] >> 4;
  vote.examDataSent = data[5] & 1;
  vote.questionTypesActive = data[5] & 2;
  vote.mode22Option = data[5] & 4 ? 4 : 0;
  std::size_t at = 7;
  for (std::size_t i = 0; i < std::min<std::size_t>(data[6], 16) && at < size; ++i) vote.questionTypes.push_back(data[at++] & 0x0F);

  static Session& session = *new Session;
  keypad::Device& device = session.device;
  keypad::TextChunkTable::instance().clear();
  device.forgetReports();
  while (at + 2 <= size) {
    const std::size_t length = std::min<std::size_t>(data[at] << 8 | data[at + 1], keypad::kFrameSlotSize);
    at += 2;
    keypad::BaseFrame frame;
    const std::size_t n = std::min(length, size - at);
    std::copy_n(data + at, n, frame.data.begin());
    frame.length = static_cast<std::int32_t>(n);
    at += n;
    device.parseReport(frame, vote);
    device.handleNfcResponse(frame);
  }
  keypad::TextChunkTable::instance().clear();
  return 0;
}
