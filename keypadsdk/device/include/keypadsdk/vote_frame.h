#pragma once
// The frames of votes, built from the host's texts without touching the link: the vote-start
// frame of every mode with what a start changes in the session, the stop frames, and the
// title/SN announcement. Host texts are outside input (they also arrive through the remote
// service): every byte they place is bounded by the frame, and a text that does not fit is
// refused with the parameter error instead of being cut.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "keypadsdk/base_commands.h"

namespace keypad {

constexpr std::size_t kVoteFrameSize = 1024;
constexpr char kParamFormatError[] = "PARAM FORMAT ERROR";
// The mode byte's flag telling the base that this start follows a title/SN announcement.
constexpr std::uint8_t kVoteAnnouncedFlag = 0x80;

using VoteFrame = std::vector<std::uint8_t>;  // always kVoteFrameSize bytes

// A short-form request frame (F5 AA AA 1F, command, base id, sub-type, data) in a zeroed buffer.
VoteFrame baseRequestFrame(int baseId, BaseRequest request, std::initializer_list<std::uint8_t> data = {});

struct VoteStartInput {
  int baseId = 0;
  int mode = 0;
  std::string text{};
  int dataPos = 1;  // the session's sequence number before this start
  int connectMode = 0;
  std::string title{};                   // the running vote's title (16 bytes used)
  std::vector<std::string> keypadSns{};  // the SNs the vote addresses (two used)
};

// The frame of one start and what it changes in the session.
struct VoteStart {
  VoteFrame frame;
  // Set when the text is refused: nothing is sent and the host hears (errorMode, error).
  std::string error;
  int errorMode = 0;
  int dataPos = 1;  // taken by the session whether or not the start is refused
  std::array<std::uint8_t, 6> voteParams{};
  int startByte9 = 0, startByte10 = 0, startByte11 = 0;
  std::optional<int> mode1Param, mode9Param, mode22Param;
  bool clearAnswerKeyLoaded = false;  // mode 14 with another first part than "0"
  bool answerKeyLoaded = false;       // mode 14 sub-type 12 packed an answer key
  std::optional<std::vector<int>> answerKey;  // set: the session's answer key becomes this
  bool clearMode12Answers = false;
  bool clearVoteStartParams = false;
};

// Reads the text as parts and as a number list, advances the sequence number and lays out the
// frame by the mode's rules. Mode 200 (multi-level exam) gets the common bytes only; the
// session finishes it with markExamStart once the structure is on the base.
VoteStart buildVoteStart(const VoteStartInput& in);
// Turns a start frame into the mode-14 frame that runs the exam `examId`.
void markExamStart(VoteFrame& frame, int examId);

// The five values a base parameter write leaves for the stop frame.
struct StopBeacon {
  bool set = false;
  std::array<int, 5> values{};
};

// The vote stop frame (mode 0), with the beacon bytes when they are set.
VoteFrame buildVoteStopFrame(int baseId, int dataPos, const StopBeacon& beacon);

// What the session knows when a stop by message is built.
struct StopByMsgInput {
  int baseId = 0;
  int dataPos = 1;
  int lastVoteMode = 0;
  int startByte9 = 0, startByte10 = 0;
  int baseModel = -1;
};
VoteFrame buildStopByMsgFrame(const StopByMsgInput& in, const std::string& text);

// The two title/SN announcement frames: the SN (frame A) and the title (frame B).
VoteFrame buildAnnounceSnFrame(int baseId, int next, const std::string& sn);
VoteFrame buildAnnounceTitleFrame(int baseId, int next, const std::string& title);

// The next sequence number after `dataPos` (wraps from 255 to 1).
int nextDataPos(int dataPos);

}  // namespace keypad
