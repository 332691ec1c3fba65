#pragma once
// The frames of a paged download to keypads (command 0x40), built without the link. A
// download is cut into pages of 256 bytes, each sent as 16 packs of 16 bytes; the keypad is
// named by key id or, for key id 0xFFFF, by the SN field and the session's download serial.

#include <cstddef>
#include <cstdint>
#include <string>

#include "keypadsdk/keypad_codecs.h"
#include "keypadsdk/vote_frame.h"

namespace keypad {

constexpr std::size_t kDownloadPackSize = 16;
constexpr int kDownloadPacksPerPage = 16;
constexpr std::size_t kDownloadPageSize = kDownloadPackSize * kDownloadPacksPerPage;
// The page index travels in one byte: 256 pages at most.
constexpr std::size_t kMaxDownloadLength = 256 * kDownloadPageSize;

// A 12-character SN packed as hexadecimal digits, any other as FF FF and its decimal value.
SnField downloadSnField(const std::string& keySn);
// The start frame (`start`) or the exit frame: type, id, 1 or 0 in byte 10; by SN (key id
// 0xFFFF) bytes 5-6 read FF and the serial, bytes 11-16 the SN field.
VoteFrame downloadStartFrame(int keyId, const std::string& keySn, std::uint8_t serial, std::uint8_t type,
                             std::uint8_t id, bool start);
// One pack: type, id, page and pack index, then its 16 bytes. Always the key id as given.
VoteFrame downloadPackFrame(int keyId, std::uint8_t type, std::uint8_t id, std::uint8_t pageIndex,
                            std::uint8_t packIndex, const std::uint8_t* pack16);
// The query for the packs of a page still missing; by SN whenever the SN text is not empty.
VoteFrame downloadQueryFrame(int keyId, const std::string& keySn, std::uint8_t serial, std::uint8_t pageIndex);

}  // namespace keypad
