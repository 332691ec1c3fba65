#pragma once
// Keypad reports as a base forwards them (0xE0/0x05: sequence number, kind, data), with
// builders for the record layouts of every kind, for tests and the demo.

#include <cstdint>
#include <string>
#include <vector>

#include "keypadsdk/testing/base_station_sim.h"

namespace keypad::sim {

// A report of `kind` with its data from payload byte 5, in a short frame of payload length
// `length` (at least what the data needs), filled with FF behind the data.
Bytes keypadReport(std::uint8_t baseId, std::uint8_t seq, std::uint8_t kind, const Bytes& data = {},
                   std::uint8_t length = 0x1F);
// The same in the long form (F5 AA AB, a 16-bit length), for reports of more than 255 bytes.
Bytes longKeypadReport(std::uint8_t baseId, std::uint8_t seq, std::uint8_t kind, const Bytes& data);

// The four bytes of an SN value given in decimal, high byte first.
Bytes snBytes(std::uint32_t sn);
// A 16-bit value, high byte first.
Bytes word(int value);
// Joins byte blocks.
Bytes join(std::initializer_list<Bytes> parts);
// `bytes` cut or padded with zeros to `size`.
Bytes sized(Bytes bytes, std::size_t size);

// A kind-21 record: type, SN (4 bytes), then the data bytes from record byte 5 (16 in all).
Bytes sn10Record(std::uint8_t type, std::uint32_t sn, const Bytes& from5);
// A kind-20 record: type, SN (6 bytes), time, data from byte 9 (16 in all).
Bytes sn12Record(std::uint8_t type, const Bytes& sn6, int time, const Bytes& from9);
// A kind-25 record: type, SN, key id, time (or values), data from byte 9 (16 in all).
Bytes keyIdRecord(std::uint8_t type, std::uint32_t sn, int keyId, int time, const Bytes& from9);
// A kind-27 answer record: type, SN, key id, time, question, 8 answer bytes, voltage (26 in all).
Bytes answerRecord(std::uint8_t type, std::uint32_t sn, int keyId, int time, std::uint8_t question,
                   const Bytes& answer8, std::uint8_t voltage);
// A kind-30 record: record kind, answer type, SN, key id, time, body from b[8] (60 in all).
Bytes tenAnswerRecord(std::uint8_t recordKind, std::uint8_t ansType, std::uint32_t sn, int keyId, int time,
                      const Bytes& from8);
// Kind 30 carrying `records` (its count byte says how many).
Bytes tenAnswerReport(std::uint8_t baseId, std::uint8_t seq, const std::vector<Bytes>& records);
// Kinds 22 and 26: part `index` of `parts` of a text (16 bytes from p[16]); kind 26 carries the
// key id.
Bytes textPartReport(std::uint8_t baseId, std::uint8_t seq, std::uint8_t kind, std::uint32_t sn, int keyId, int time,
                     int parts, int index, const std::string& text16);

}  // namespace keypad::sim
