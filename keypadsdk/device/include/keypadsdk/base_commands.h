#pragma once
// The base-station requests a session sends: command and sub-type bytes in one table, and the
// answer each one waits for (the base answers with the command's high bit set and the same
// sub-type, but for the few requests that name another answer).

#include <cstdint>

namespace keypad {

struct BaseRequest {
  std::uint8_t command;
  std::uint8_t subType;
  // The answer's key when the base answers under another sub-type; 0: the usual answer.
  int answer = 0;
  // The key getDataByCmdIdType matches answers by: answer command << 8 | sub-type.
  constexpr int answerKey() const { return answer != 0 ? answer : (command | 0x80) << 8 | subType; }
};

// The payload length byte of every request frame: the short form of 35 bytes (F5 AA AA 1F, then
// 31 payload bytes).
constexpr std::uint8_t kRequestLength = 0x1F;

namespace base_request {
constexpr BaseRequest kDeviceId{0x60, 0x01};          // base id and CRC support
constexpr BaseRequest kBeaconTime{0x60, 0x02, 0xE001};  // the id answer written back, acknowledged as the id query
constexpr BaseRequest kVoteState{0x60, 0x03};         // the vote running at connect
constexpr BaseRequest kVote{0x60, 0x04, 0xE003};      // vote starts and stops, answered with the vote state
constexpr BaseRequest kReportPoll{0x60, 0x05};        // asks for the next keypad reports (no answer of its own)
constexpr BaseRequest kReportAck{0x60, 0x06};         // the sequence numbers of reports taken
constexpr BaseRequest kExamStruct{0x60, 0x0C};        // exam structure packets and the read-back's requests
constexpr BaseRequest kTitleSn{0x60, 0x0F, 0xE00E};   // the title/SN announcement
constexpr BaseRequest kBaseModel{0x61, 0x03};         // the model byte
constexpr BaseRequest kPeriodicQuery{0x61, 0x0B};     // keeps the link awake

// Base parameters (read and written by the host). Requests that write answer as their read.
constexpr BaseRequest kConfigRecord = kDeviceId;        // the configuration record, from p3
constexpr BaseRequest kConfigWrite{0x60, 0x02, 0xE001};
constexpr BaseRequest kOptions{0x60, 0x07};             // option flags
constexpr BaseRequest kOptionsWrite{0x60, 0x08, 0xE007};
constexpr BaseRequest kExamData{0x60, 0x0C, 0xE10C};    // exam data blocks, 16 bytes a chunk
constexpr BaseRequest kKeypadText{0x60, 0x0E};          // the texts the base hands its keypads
constexpr BaseRequest kKeypadTextWrite = kTitleSn;
constexpr BaseRequest kSetupRecord{0x61, 0x01};
constexpr BaseRequest kSetupWrite{0x61, 0x02, 0xE101};
constexpr BaseRequest kIdentity = kBaseModel;            // model, versions, serial number
constexpr BaseRequest kIdentityWrite{0x61, 0x04, 0xE103};
constexpr BaseRequest kCodeRecord{0x61, 0x05};
constexpr BaseRequest kCodeWrite{0x61, 0x06, 0xE105};
constexpr BaseRequest kTextItem{0x61, 0x08};             // answered by item key (payload byte 3)
constexpr BaseRequest kSlots{0x61, 0x09};                // text check, text, 16-byte slots, identifier
constexpr BaseRequest kSingleQuery{0x61, 0x0A};
constexpr BaseRequest kSettingsItem = kPeriodicQuery;    // numbered items (payload byte 3)
constexpr BaseRequest kNetworkItem{0x61, 0x0C};
constexpr BaseRequest kSnList{0x61, 0x0E};               // keypad SN lists (long requests)
constexpr BaseRequest kDeviceIdent{0x61, 0x0F};
constexpr BaseRequest kDeviceIdentWrite{0x61, 0x10, 0xE10F};
constexpr BaseRequest kNumberPair{0x61, 0x17};
constexpr BaseRequest kNumberPairWrite{0x61, 0x18, 0xE117};
constexpr BaseRequest kSingleSetting{0x61, 0x19};
constexpr BaseRequest kSingleSettingWrite{0x61, 0x1A, 0xE119};
constexpr BaseRequest kSwitchBank{0x62, 0x31};
constexpr BaseRequest kSingleSwitch{0x62, 0x32};
}  // namespace base_request

static_assert(base_request::kDeviceId.answerKey() == 0xE001);
static_assert(base_request::kBeaconTime.answerKey() == 0xE001);
static_assert(base_request::kVote.answerKey() == 0xE003);
static_assert(base_request::kExamStruct.answerKey() == 0xE00C);
static_assert(base_request::kTitleSn.answerKey() == 0xE00E);
static_assert(base_request::kPeriodicQuery.answerKey() == 0xE10B);
static_assert(base_request::kExamData.answerKey() == 0xE10C);
static_assert(base_request::kSwitchBank.answerKey() == 0xE231);
static_assert(base_request::kKeypadTextWrite.answerKey() == 0xE00E);

// A keypad command goes through the base to the key id in payload bytes 1-2 (0xFFFF: the
// keypad named by the SN in the frame, 0: every keypad) with its sub-type in payload byte 3
// and, for most, a sub-mode in byte 4; the keypad's answer comes back with the command's high
// bit set and the same sub-type in that byte.
struct KeypadRequest {
  std::uint8_t command;
  std::uint8_t subType;
  std::uint8_t subMode = 0;
  constexpr std::uint8_t answerCommand() const { return static_cast<std::uint8_t>(command | 0x80); }
};

// The payload length byte of most keypad requests: 30 bytes in all (F5 AA AA 1A, then 26).
constexpr std::uint8_t kKeypadRequestLength = 0x1A;

namespace keypad_request {
constexpr KeypadRequest kAskAnswer{0x30, 0x12};  // one exam item's answer again
// Keypad parameters: reads and writes of one keypad's settings and texts.
constexpr KeypadRequest kConfigRead{0x30, 0x01};        // the 16-bit configuration value
constexpr KeypadRequest kConfigWrite{0x30, 0x02};       // acknowledged under sub-type 0x01
constexpr KeypadRequest kKeypadInfo{0x30, 0x03};        // SN, version and status bytes
constexpr KeypadRequest kShutdown{0x30, 0x05};          // switch off (no answer awaited)
constexpr KeypadRequest kTestVote{0x30, 0x07};          // one repetition of the test vote
constexpr KeypadRequest kCommandA{0x30, 0x0A, 0x01};    // commands without data
constexpr KeypadRequest kCommandB{0x30, 0x0A, 0x02};
constexpr KeypadRequest kText16Read{0x30, 0x0B, 0x01};  // the 16-character keypad text
constexpr KeypadRequest kText16Write{0x30, 0x0B, 0x02};
constexpr KeypadRequest kNameRead{0x30, 0x0B, 0x03};    // the user name
constexpr KeypadRequest kNameWrite{0x30, 0x0B, 0x04};
constexpr KeypadRequest kGoldRead{0x30, 0x0B, 0x05};
constexpr KeypadRequest kGoldWrite{0x30, 0x0B, 0x06};
constexpr KeypadRequest kScoreWrite{0x30, 0x0B, 0x0C};  // the single score
constexpr KeypadRequest kCodeRead{0x30, 0x0D, 0x01};    // the 10-byte code; both answered under 0x0D
constexpr KeypadRequest kCodeWrite{0x30, 0x0E, 0x01};
constexpr KeypadRequest kEntryRead{0x30, 0x0D, 0x02};   // indexed text entries by SN (sub-mode 0x03: raw entries)
constexpr KeypadRequest kEntryWrite{0x30, 0x0E, 0x02};
constexpr KeypadRequest kRawEntryRead{0x30, 0x0D, 0x03};
constexpr KeypadRequest kRawEntryWrite{0x30, 0x0E, 0x03};
constexpr KeypadRequest kSetting{0x30, 0x1F};           // a one-byte setting by SN
constexpr KeypadRequest kAuthorize{0x30, 0x14};  // the base's authorization code handed to a keypad
// Messages, one-byte commands, clearing and user information.
constexpr KeypadRequest kConfirm{0x30, 0x0B, 0x07};    // asks a keypad to confirm (answer p4 = 7)
constexpr KeypadRequest kUserInfo{0x30, 0x0B, 0x08};   // name, class and number of a keypad's user
constexpr KeypadRequest kGoldClear{0x30, 0x0B, 0x09};
constexpr KeypadRequest kText10Read{0x30, 0x0B, 0x0A};  // the 10-character text; both answered with p4 0x0A
constexpr KeypadRequest kText10Write{0x30, 0x0B, 0x0B};
constexpr KeypadRequest kMessage{0x30, 0x11};          // a message shown on keypads
constexpr KeypadRequest kMessageB{0x30, 0x13};         // the second kind of message
constexpr KeypadRequest kByteCommand = kShutdown;      // one byte in byte 8, nothing awaited
constexpr KeypadRequest kByteCommandB{0x30, 0x1B};
// Paged downloads to keypads (answered under 0xC0 with the step in payload byte 3): start and
// exit, 16-byte packs, and the query for the packs a page still misses.
constexpr KeypadRequest kDownloadStart{0x40, 0x01};
constexpr KeypadRequest kDownloadPack{0x40, 0x02};
constexpr KeypadRequest kDownloadQuery{0x40, 0x03, 0x1E};
// The shares of a keypad (its ballots) with their mode.
constexpr KeypadRequest kShares{0x30, 0x1A, 0x01};
// Long results (answered under 0xA0 with the step in payload byte 3): the result's size, its
// 16-byte packets by segment and mask, the end of the fetch.
constexpr KeypadRequest kResultAsk{0x20, 0x01};
constexpr KeypadRequest kResultPacket{0x20, 0x02};
constexpr KeypadRequest kResultConfirm{0x20, 0x03};
// Exam answer keys: broadcast four typed answers a packet (0x41) or 16 choice answers a packet
// (0x40), or hand one keypad two numbered answers a packet (acknowledged under 0x11).
constexpr KeypadRequest kExamMultiAnswer{0x41, 0x00};
constexpr KeypadRequest kExamChoiceAnswer{0x40, 0x02, 0x15};
constexpr KeypadRequest kExamAnswers{0x30, 0x11};
}  // namespace keypad_request

}  // namespace keypad
