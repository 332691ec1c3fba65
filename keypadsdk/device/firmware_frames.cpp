#include "keypadsdk/firmware_frames.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "keypadsdk/keypad_codecs.h"
#include "keypadsdk/text_utils.h"

namespace keypad {
namespace {

constexpr std::uint8_t kListLength = 0x38, kControlLength = 0x1F, kDataLength = 0x1A;
constexpr std::uint8_t kBaseFirmwareLength = 0x1F, kBaseFirmwareWriteLength = 0x26;
constexpr std::uint8_t kPackMarker = 0x1E, kK7PackMarker = 0x1F;

VoteFrame upgradeFrame(int baseId, std::uint8_t length, std::uint8_t op) {
  VoteFrame f(kVoteFrameSize, 0);
  buildShortFrame(f.data(), f.size(), length, kKeypadUpgradeCommand, static_cast<std::uint8_t>(baseId),
                  kKeypadUpgradeSubType, {op});
  return f;
}

void putBigEndian(VoteFrame& f, std::size_t at, std::uint32_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) f[at + k] = static_cast<std::uint8_t>(value >> (8 * (bytes - 1 - k)));
}

std::uint32_t bigEndianAt(const BaseFrame& f, std::size_t payloadByte) {
  return static_cast<std::uint32_t>(f.p(payloadByte)) << 24 | f.p(payloadByte + 1) << 16 | f.p(payloadByte + 2) << 8 |
         f.p(payloadByte + 3);
}

std::array<std::uint8_t, 6> packedHexSn(const std::string& sn) {
  auto packed = encodeHexSn(sn);
  std::array<std::uint8_t, 6> out{};
  std::copy_n(packed.begin(), out.size(), out.begin());
  return out;
}

}  // namespace

FirmwareFile readFirmwareFile(const std::string& path, std::size_t maxBytes) {
  FirmwareFile out;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return out;
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return out;
  out.length = static_cast<long long>(file.tellg());
  if (out.length < 0 || static_cast<unsigned long long>(out.length) > maxBytes) return out;
  out.bytes.resize(static_cast<std::size_t>(out.length));
  file.seekg(0);
  file.read(reinterpret_cast<char*>(out.bytes.data()), static_cast<std::streamsize>(out.bytes.size()));
  out.read = file.gcount() == static_cast<std::streamsize>(out.bytes.size());
  if (!out.read) out.bytes.clear();
  return out;
}

std::vector<std::string> upgradeKeyList(int keyMode, const std::string& keys) {
  if (keyMode != 1) return splitComma(keys);
  std::vector<std::string> out;
  for (int id : parseIdRanges(keys)) out.push_back(std::to_string(id));
  return out;
}

std::string upgradeKeyIdentity(int keyMode, const std::string& key) {
  if (keyMode == 1) return std::to_string(snValueFromText(key) & 0xFFFF);
  if (keyMode == 2) return macToHex(packedHexSn(key).data());
  return snValueToText(snValueFromText(key));
}

std::uint8_t upgradeAddressing(int keyMode) {
  if (keyMode == 2) return 3;
  if (keyMode == 3) return 2;
  return static_cast<std::uint8_t>(keyMode);
}

std::array<std::uint8_t, 3> firmwareVersionBytes(const std::string& version) {
  std::array<std::uint8_t, 3> out{};
  auto numbers = parseDottedInts(version);
  for (std::size_t k = 0; k < out.size() && k < numbers.size(); ++k) out[k] = static_cast<std::uint8_t>(numbers[k]);
  return out;
}

std::vector<VoteFrame> upgradeKeyListFrames(int baseId, int keyMode, const std::vector<std::string>& keys) {
  std::vector<VoteFrame> frames;
  for (std::size_t first = 0; first < keys.size(); first += kKeysPerListFrame) {
    VoteFrame f = upgradeFrame(baseId, kListLength, kUpgradeKeyList);
    f[8] = static_cast<std::uint8_t>(keys.size());
    f[9] = static_cast<std::uint8_t>(frames.size());
    std::fill(f.begin() + 10, f.begin() + 10 + 6 * kKeysPerListFrame, 0xFF);
    for (std::size_t j = 0; j < kKeysPerListFrame && first + j < keys.size(); ++j) {
      const std::string& key = keys[first + j];
      const std::size_t at = 10 + 6 * j;
      if (keyMode == 1) {
        putBigEndian(f, at, snValueFromText(key) & 0xFFFF, 2);
      } else if (keyMode == 2) {
        auto packed = packedHexSn(key);
        std::copy(packed.begin(), packed.end(), f.begin() + static_cast<std::ptrdiff_t>(at));
      } else {
        putBigEndian(f, at + 2, snValueFromText(key), 4);
      }
    }
    frames.push_back(std::move(f));
  }
  return frames;
}

VoteFrame upgradeControlFrame(int baseId, std::uint8_t addressing, KeypadUpgradeAction action,
                              const UpgradeImageInfo& image) {
  VoteFrame f = upgradeFrame(baseId, kControlLength, kUpgradeControl);
  f[8] = addressing;
  f[9] = 0;
  f[10] = action;
  f[11] = image.hardware;
  std::copy(image.version.begin(), image.version.end(), f.begin() + 12);
  putBigEndian(f, 15, image.crc, 2);
  putBigEndian(f, 17, image.length, 4);
  return f;
}

VoteFrame upgradeDataFrame(int baseId, KeypadUpgradeOp op, int pageIndex, int pack, const std::uint8_t* bytes16) {
  VoteFrame f = upgradeFrame(baseId, kDataLength, op);
  f[8] = kPackMarker;
  putBigEndian(f, 9, static_cast<std::uint32_t>(pageIndex), 2);
  f[11] = static_cast<std::uint8_t>(pack);
  std::memcpy(f.data() + 12, bytes16, kUpgradePackSize);
  return f;
}

VoteFrame softBaseDataFrame(int baseId, int pageIndex, int pack, const std::uint8_t* bytes256) {
  VoteFrame f(kVoteFrameSize, 0);
  const std::uint8_t head[] = {kFrameSync0, kFrameSync1, kLongForm, kSoftBasePayloadLength >> 8,
                               kSoftBasePayloadLength & 0xFF, kKeypadUpgradeCommand, static_cast<std::uint8_t>(baseId),
                               kKeypadUpgradeSubType, kUpgradeData, kPackMarker};
  std::copy(std::begin(head), std::end(head), f.begin());
  putBigEndian(f, 10, static_cast<std::uint32_t>(pageIndex), 2);
  f[12] = static_cast<std::uint8_t>(pack);
  std::memcpy(f.data() + 13, bytes256, kSoftBasePackSize);
  return f;
}

VoteFrame softBasePageEndFrame(int baseId) {
  VoteFrame f = upgradeFrame(baseId, kDataLength, kUpgradePageEnd);
  f[8] = kPackMarker;
  return f;
}

std::optional<UpgradeStatus> readUpgradeStatus(const BaseFrame& frame, int keyMode) {
  if (frame.p(0) != 0xE1 || frame.p(2) != kKeypadUpgradeSubType || frame.p(3) != kUpgradeStatus ||
      frame.payloadLength() < 7)
    return std::nullopt;
  UpgradeStatus s;
  s.status = frame.p(6);
  if (s.status != 2 || frame.payloadLength() < 13) return s;
  if (keyMode == 1) {
    s.keyId = frame.p(7) << 8 | frame.p(8);
    s.identity = std::to_string(*s.keyId);
  } else {
    s.keyId = 255;
    if (keyMode == 2) {
      std::uint8_t mac[6];
      for (int k = 0; k < 6; ++k) mac[k] = frame.p(7 + k);
      s.sn = macToHex(mac);
    } else {
      s.sn = snValueToText(bigEndianAt(frame, 9));
    }
    s.identity = s.sn;
  }
  return s;
}

VoteFrame upgradeStatusEcho(const BaseFrame& report) {
  VoteFrame f(kVoteFrameSize, 0);
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(report.length, 0)), f.size());
  std::copy_n(report.data.begin(), n, f.begin());
  if (report.payloadOffset() < f.size()) f[report.payloadOffset()] = kKeypadUpgradeCommand;
  return f;
}

K7FileCheck checkK7FirmwareFile(std::span<const std::uint8_t> file) {
  if (file.size() <= kK7MagicLength) return K7FileCheck::TooShort;
  if (std::memcmp(file.data(), kK7Magic, kK7MagicLength) != 0) return K7FileCheck::BadMagic;
  return K7FileCheck::Ok;
}

std::size_t k7PaddedLength(std::size_t imageLength) { return (imageLength + 255) / 256 * 256; }

std::vector<VoteFrame> k7KeyListFrames(int baseId, int keyMode, const std::vector<std::string>& keys) {
  std::vector<VoteFrame> frames;
  const std::size_t entry = keyMode == 2 ? 4 : 6;
  for (std::size_t first = 0; first < keys.size(); first += kK7KeysPerListFrame) {
    VoteFrame f = upgradeFrame(baseId, kListLength, kUpgradeKeyList);
    f[8] = static_cast<std::uint8_t>(keys.size() - first);
    f[9] = static_cast<std::uint8_t>(frames.size());
    // Entries from this frame's first keypad to the end of the list, as far as the frame
    // reaches; the last one may be cut.
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = first; i < keys.size() && bytes.size() < kK7ListFrameLength - 10; ++i) {
      const std::uint32_t value = snValueFromText(keys[i]);
      if (keyMode == 1) bytes.insert(bytes.end(), {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value), 0, 0, 0, 0});
      else if (keyMode == 2) bytes.insert(bytes.end(), {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
      else if (keyMode == 3) bytes.insert(bytes.end(), {0xFF, 0xFF, static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
      else bytes.insert(bytes.end(), entry, 0);
    }
    std::copy_n(bytes.begin(), std::min(bytes.size(), kK7ListFrameLength - 10), f.begin() + 10);
    frames.push_back(std::move(f));
  }
  return frames;
}

std::vector<std::size_t> k7KeysLeftOut(int keyMode, std::size_t keyCount) {
  std::vector<std::size_t> out;
  if (keyMode != 1 && keyMode != 3) return out;
  const std::size_t whole = (kK7ListFrameLength - 10) / 6;
  for (std::size_t i = 0; i < keyCount; ++i)
    if (i % kK7KeysPerListFrame >= whole) out.push_back(i);
  return out;
}

VoteFrame k7DataFrame(int baseId, int pageIndex, int pack, const std::uint8_t* bytes32) {
  VoteFrame f = upgradeFrame(baseId, 0xFF, kUpgradeData);
  f[8] = kK7PackMarker;
  putBigEndian(f, 9, static_cast<std::uint32_t>(pageIndex), 2);
  f[11] = static_cast<std::uint8_t>(pack);
  std::memcpy(f.data() + 12, bytes32, kK7PackSize);
  const std::uint16_t crc = crc16Xmodem(bytes32, static_cast<int>(kK7PackSize));
  f[44] = static_cast<std::uint8_t>(crc);
  f[45] = static_cast<std::uint8_t>(crc >> 8);
  return f;
}

VoteFrame k7ExitFrame(int baseId, int keyMode) {
  VoteFrame f = upgradeFrame(baseId, kControlLength, kUpgradeControl);
  f[8] = static_cast<std::uint8_t>(keyMode);
  return f;
}

int k7ResultCount(const BaseFrame& frame) { return frame.payloadLength() >= 7 ? frame.p(6) : 0; }

std::vector<K7Result> readK7ResultList(const BaseFrame& frame) {
  std::vector<K7Result> out;
  const std::size_t count = static_cast<std::size_t>(k7ResultCount(frame));
  for (std::size_t i = 0, at = 7; i < count && at + 5 <= frame.payloadLength(); ++i, at += 5)
    out.push_back(K7Result{snValueToText(bigEndianAt(frame, at)), frame.p(at + 4)});
  return out;
}

std::uint8_t baseFirmwareCommand(int deviceType) { return deviceType == 2 ? 0x78 : 0x79; }

namespace {
VoteFrame baseFirmwareFrame(std::uint8_t command, BaseFirmwareOp op, std::uint8_t length = kBaseFirmwareLength) {
  // The operation stands where other requests carry the base id.
  VoteFrame f(kVoteFrameSize, 0);
  buildShortFrame(f.data(), f.size(), length, command, op, 0);
  return f;
}
}  // namespace

VoteFrame baseFirmwareEnterFrame(std::uint8_t command, BaseFirmwareOp op, std::uint16_t crc, std::size_t length,
                                 const std::vector<int>& groups) {
  VoteFrame f = baseFirmwareFrame(command, op);
  putBigEndian(f, 6, crc, 2);
  putBigEndian(f, 8, static_cast<std::uint32_t>(length & 0xFFFF), 2);
  // Groups up to byte 32: the last two payload bytes (33-34) carry the CRC on bases using one.
  constexpr std::size_t kGroupsEnd = 4 + kBaseFirmwareLength - 2;
  for (std::size_t k = 0, at = 10; k < groups.size() && at + 2 <= kGroupsEnd; ++k, at += 2)
    putBigEndian(f, at, static_cast<std::uint32_t>(groups[k]) & 0xFFFF, 2);
  return f;
}

VoteFrame baseFirmwareEraseFrame(std::uint8_t command, std::size_t length) {
  VoteFrame f = baseFirmwareFrame(command, kBaseFirmwareErase);
  putBigEndian(f, 6, static_cast<std::uint32_t>((length + 1023) / 1024) & 0xFFFF, 2);
  return f;
}

VoteFrame baseFirmwareWriteFrame(std::uint8_t command, int packet, const std::uint8_t* bytes32) {
  VoteFrame f = baseFirmwareFrame(command, kBaseFirmwareWrite, kBaseFirmwareWriteLength);
  putBigEndian(f, 6, static_cast<std::uint32_t>(packet) & 0xFFFF, 2);
  std::memcpy(f.data() + 8, bytes32, kBaseFirmwarePacketSize);
  return f;
}

VoteFrame baseFirmwareFlagFrame(std::uint8_t command, BaseFirmwareOp op, bool ok) {
  VoteFrame f = baseFirmwareFrame(command, op);
  f[6] = ok ? 1 : 0;
  return f;
}

VoteFrame enterBootLoaderFrame(int baseId) {
  VoteFrame f(kVoteFrameSize, 0);
  buildShortFrame(f.data(), f.size(), kRequestLength, kKeypadUpgradeCommand, static_cast<std::uint8_t>(baseId),
                  kBootLoaderRequestSubType);
  return f;
}

}  // namespace keypad
