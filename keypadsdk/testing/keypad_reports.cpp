#include "keypadsdk/testing/keypad_reports.h"

#include <algorithm>

namespace keypad::sim {

Bytes keypadReport(std::uint8_t baseId, std::uint8_t seq, std::uint8_t kind, const Bytes& data, std::uint8_t length) {
  Bytes body = {seq, kind};
  body.insert(body.end(), data.begin(), data.end());
  // A base fills the record space behind the last record with FF: no key id, no record type.
  if (length > body.size() + 3) body.resize(length - 3, 0xFF);
  return answerFrame(0xE0, baseId, 0x05, body, length);
}

Bytes longKeypadReport(std::uint8_t baseId, std::uint8_t seq, std::uint8_t kind, const Bytes& data) {
  const std::size_t length = data.size() + 5;
  Bytes f = {kFrameSync0, kFrameSync1, kLongForm, static_cast<std::uint8_t>(length >> 8),
             static_cast<std::uint8_t>(length), 0xE0, baseId, 0x05, seq, kind};
  f.insert(f.end(), data.begin(), data.end());
  return f;
}

Bytes snBytes(std::uint32_t sn) {
  return {static_cast<std::uint8_t>(sn >> 24), static_cast<std::uint8_t>(sn >> 16), static_cast<std::uint8_t>(sn >> 8),
          static_cast<std::uint8_t>(sn)};
}

Bytes word(int value) { return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)}; }

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes sized(Bytes bytes, std::size_t size) {
  bytes.resize(size, 0);
  return bytes;
}

Bytes sn10Record(std::uint8_t type, std::uint32_t sn, const Bytes& from5) {
  return sized(join({{type}, snBytes(sn), from5}), 16);
}

Bytes sn12Record(std::uint8_t type, const Bytes& sn6, int time, const Bytes& from9) {
  return sized(join({{type}, sized(sn6, 6), word(time), from9}), 16);
}

Bytes keyIdRecord(std::uint8_t type, std::uint32_t sn, int keyId, int time, const Bytes& from9) {
  return sized(join({{type}, snBytes(sn), word(keyId), word(time), from9}), 16);
}

Bytes answerRecord(std::uint8_t type, std::uint32_t sn, int keyId, int time, std::uint8_t question, const Bytes& answer8,
                   std::uint8_t voltage) {
  return sized(join({{type}, snBytes(sn), word(keyId), word(time), {question}, sized(answer8, 8), {voltage}}), 26);
}

Bytes tenAnswerRecord(std::uint8_t recordKind, std::uint8_t ansType, std::uint32_t sn, int keyId, int time,
                      const Bytes& from8) {
  return sized(join({{recordKind, ansType}, snBytes(sn), word(keyId), word(time), from8}), 60);
}

Bytes tenAnswerReport(std::uint8_t baseId, std::uint8_t seq, const std::vector<Bytes>& records) {
  Bytes data = {static_cast<std::uint8_t>(records.size()), 0};
  for (const auto& r : records) data.insert(data.end(), r.begin(), r.end());
  if (data.size() + 5 > 255) return longKeypadReport(baseId, seq, 30, data);
  return keypadReport(baseId, seq, 30, data, static_cast<std::uint8_t>(std::max<std::size_t>(0x1F, data.size() + 5)));
}

Bytes textPartReport(std::uint8_t baseId, std::uint8_t seq, std::uint8_t kind, std::uint32_t sn, int keyId, int time,
                     int parts, int index, const std::string& text16) {
  Bytes data = join({{4}, snBytes(sn), word(keyId), word(time), {static_cast<std::uint8_t>(parts), static_cast<std::uint8_t>(index)},
                     sized(Bytes(text16.begin(), text16.end()), 16)});
  return keypadReport(baseId, seq, kind, data, static_cast<std::uint8_t>(data.size() + 5));
}

}  // namespace keypad::sim
