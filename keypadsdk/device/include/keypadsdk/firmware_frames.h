#pragma once
// The frames of firmware updates, built and read without the link:
// - keypad firmware that the base relays over the air (0x61/0x16, the operation in payload
//   byte 3): keypad lists, the control frame (enter, exit, abort), data packs and the base's
//   status reports, in the common form, the soft base's long packs and the K7 bases' form;
// - the base station's own firmware, written through its boot loader (0x78/0x79, the
//   operation in payload byte 1).
// Everything read from the base is checked against the frame's length, and firmware files
// are read whole within a bound.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "keypadsdk/base_frame.h"
#include "keypadsdk/vote_frame.h"

namespace keypad {

// A firmware file read whole. Only a regular file opens (a folder or a device would read
// as empty or never end); `length` is -1 when it does not open, its size otherwise, and
// `bytes` is filled only for files of at most the bound given.
struct FirmwareFile {
  long long length = -1;
  std::vector<std::uint8_t> bytes;
  bool read = false;  // the whole file is in `bytes`
};
FirmwareFile readFirmwareFile(const std::string& path, std::size_t maxBytes);

// ---- Keypad firmware through the base (0x61/0x16).

constexpr std::uint8_t kKeypadUpgradeCommand = 0x61, kKeypadUpgradeSubType = 0x16;
enum KeypadUpgradeOp : std::uint8_t {
  kUpgradeControl = 1,  // enter, exit or abort; the K7 header
  kUpgradeKeyList = 2,
  kUpgradeData = 4,
  kUpgradePageEnd = 5,
  kUpgradeStatus = 6,
};
enum KeypadUpgradeAction : std::uint8_t { kUpgradeExit = 0, kUpgradeEnter = 1, kUpgradeAbort = 2 };

// A firmware file is read whole: larger files are refused. The common form numbers its
// 256-byte pages in 16 bits and the K7 form its 256-byte groups in 16 bits, so neither
// reaches past 16 MiB without overwriting its first pages.
constexpr std::size_t kMaxKeypadFirmwareBytes = std::size_t{1} << 24;

// The keypads of the keys text: keyMode 1 reads key id ranges ("1,3,5-8") and gives their
// decimal texts, every other keyMode the SN texts between ","s.
std::vector<std::string> upgradeKeyList(int keyMode, const std::string& keys);
// How a keypad is named in list entries and failure reports: the key id's decimal text
// (keyMode 1), the SN's 12 upper-case hexadecimal digits (2) or its "%010u" decimal form.
std::string upgradeKeyIdentity(int keyMode, const std::string& key);
// The control frame's addressing code: 3 for keyMode 2, 2 for keyMode 3, else keyMode's low byte.
std::uint8_t upgradeAddressing(int keyMode);
// The first three numbers of an "a.b.c" version text (missing ones are 0).
std::array<std::uint8_t, 3> firmwareVersionBytes(const std::string& version);

constexpr std::size_t kKeysPerListFrame = 8;
// The keypad list frames (L = 0x38): count, frame number, eight 6-byte entries (FF where none).
std::vector<VoteFrame> upgradeKeyListFrames(int baseId, int keyMode, const std::vector<std::string>& keys);

struct UpgradeImageInfo {
  std::uint8_t hardware = 0;
  std::array<std::uint8_t, 3> version{};
  std::uint16_t crc = 0;
  std::uint32_t length = 0;
};
// The control frame (L = 0x1F).
VoteFrame upgradeControlFrame(int baseId, std::uint8_t addressing, KeypadUpgradeAction action,
                              const UpgradeImageInfo& image);

constexpr std::size_t kUpgradePageSize = 256, kUpgradePackSize = 16;
// A data pack (L = 0x1A, operation 4) or the page end (the page's last pack, operation 5):
// page high and page of `pageIndex`, the pack number, 16 bytes.
VoteFrame upgradeDataFrame(int baseId, KeypadUpgradeOp op, int pageIndex, int pack, const std::uint8_t* bytes16);

// The soft base takes pages of 4096 bytes in packs of 256, each in a long frame (F5 AA AB,
// payload length 268), and ends a page with a short frame of its own.
constexpr std::size_t kSoftBasePageSize = 4096, kSoftBasePackSize = 256;
constexpr std::size_t kSoftBasePayloadLength = 268, kSoftBaseFrameLength = 5 + kSoftBasePayloadLength;
VoteFrame softBaseDataFrame(int baseId, int pageIndex, int pack, const std::uint8_t* bytes256);
VoteFrame softBasePageEndFrame(int baseId);

// A status report of the base (0xE1/0x16, operation 6): status 1 (all ready, page accepted,
// finished), 2 (one keypad failed, named in payload bytes 7-12) or another value.
struct UpgradeStatus {
  int status = 0;
  // The failed keypad of a status 2 report; unset when the report is too short to name it.
  std::optional<int> keyId;
  std::string sn;
  // upgradeKeyIdentity's form of the failed keypad.
  std::string identity;
};
// nullopt when the frame is no status report or too short to carry its status.
std::optional<UpgradeStatus> readUpgradeStatus(const BaseFrame& frame, int keyMode);
// A status report sent back to the base: the same frame with command 0x61 (1024 bytes).
VoteFrame upgradeStatusEcho(const BaseFrame& report);

// ---- K7 bases (models 0xCA and 0xD1).

constexpr char kK7Magic[] = "K7-KEYBOARD-BIN-";
constexpr std::size_t kK7MagicLength = 16;
enum class K7FileCheck { Ok, TooShort, BadMagic };
// A firmware file must be longer than its 16-byte magic and start with it.
K7FileCheck checkK7FirmwareFile(std::span<const std::uint8_t> file);
// The image length rounded up to a multiple of 256.
std::size_t k7PaddedLength(std::size_t imageLength);

constexpr std::size_t kK7ListFrameLength = 60, kK7KeysPerListFrame = 10;
// The keypad list frames: one per 10 keypads, each holding the entries from its first keypad
// on as far as they fit (keyModes 1 and 3: 6-byte entries, so keypads 9 and 10 of every ten
// fit in no frame whole; keyMode 2: 4-byte entries; other keyModes: zeros).
std::vector<VoteFrame> k7KeyListFrames(int baseId, int keyMode, const std::vector<std::string>& keys);
// The keypads of the list that no frame carries whole (their indexes in the list).
std::vector<std::size_t> k7KeysLeftOut(int keyMode, std::size_t keyCount);

constexpr std::size_t kK7PackSize = 32, kK7PacksPerGroup = 8, kK7GroupSize = kK7PackSize * kK7PacksPerGroup;
constexpr std::size_t kK7DataFrameLength = 46, kK7ExitFrameLength = 35;
// A pack: page high, page, pack (0-7), 32 bytes and their CRC, low byte first.
VoteFrame k7DataFrame(int baseId, int pageIndex, int pack, const std::uint8_t* bytes32);
VoteFrame k7ExitFrame(int baseId, int keyMode);

// One entry of the base's result list: the keypad's SN ("%010u") and its result (1 = updated).
struct K7Result {
  std::string sn;
  int result = 0;
};
// The result list of a status report: count in payload byte 6, 5-byte entries from byte 7.
// Only the entries the frame holds are read, whatever the count says.
std::vector<K7Result> readK7ResultList(const BaseFrame& frame);
// The count the base announced (payload byte 6).
int k7ResultCount(const BaseFrame& frame);

// ---- The base station's own firmware (boot loader).

constexpr std::uint8_t kBootLoaderRequestSubType = 0x07;  // 0x61/0x07 restarts a base into its boot loader
enum BaseFirmwareOp : std::uint8_t {
  kBaseFirmwareEnter = 1,
  kBaseFirmwareEnter2 = 2,
  kBaseFirmwareErase = 3,
  kBaseFirmwareWrite = 4,
  kBaseFirmwareExit = 5,
  kBaseFirmwareFileDone = 6,
  kBaseFirmwareProgress = 7,
};
constexpr std::size_t kBaseFirmwarePacketSize = 32;
// The packet number travels in 16 bits.
constexpr std::size_t kMaxBaseFirmwareBytes = 65536 * kBaseFirmwarePacketSize;
// 0x78 for device type 2, 0x79 for every other; the base answers with the high bit set.
std::uint8_t baseFirmwareCommand(int deviceType);
// Enter (operations 1 and 2): the file's CRC, the low 16 bits of its length, and for device
// type 1 the group numbers (2 bytes each, as many as fit before the CRC bytes).
VoteFrame baseFirmwareEnterFrame(std::uint8_t command, BaseFirmwareOp op, std::uint16_t crc, std::size_t length,
                                 const std::vector<int>& groups);
// Erase: the number of 1024-byte blocks of the file.
VoteFrame baseFirmwareEraseFrame(std::uint8_t command, std::size_t length);
// A packet: its number and 32 bytes (`bytes` holds 32).
VoteFrame baseFirmwareWriteFrame(std::uint8_t command, int packet, const std::uint8_t* bytes32);
// File done and exit: one flag byte.
VoteFrame baseFirmwareFlagFrame(std::uint8_t command, BaseFirmwareOp op, bool ok);
VoteFrame enterBootLoaderFrame(int baseId);

}  // namespace keypad
