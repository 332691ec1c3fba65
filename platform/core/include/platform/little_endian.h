#pragma once
// Little-endian integers in byte buffers, as the file formats and wire protocols of Windows
// store them (bitmaps, icons, metafiles, program images, image bundles, clipboard blocks, pen
// frames). Bytes from outside are read only through LeReader, which checks every read
// against its span.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Reads little-endian values at offsets into a span of bytes it does not own. A read that
// does not lie wholly inside the span gives 0 (an empty span or text) and marks the reader
// bad, so a parser may read a whole header and check bad() once, or ask has() before a read
// whose failure it answers differently. Offsets are never added to pointers before the check,
// so any 64-bit offset or count is safe to pass.
class LeReader {
 public:
  explicit LeReader(std::span<const std::uint8_t> data) : data_(data) {}
  explicit LeReader(std::string_view data)
      : data_(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()) {}

  // Whether `count` bytes at `offset` lie inside the span.
  bool has(std::size_t offset, std::size_t count) const { return offset <= data_.size() && count <= data_.size() - offset; }

  std::uint8_t u8(std::size_t offset) { return static_cast<std::uint8_t>(read(offset, 1)); }
  std::uint16_t u16(std::size_t offset) { return static_cast<std::uint16_t>(read(offset, 2)); }
  std::uint32_t u32(std::size_t offset) { return static_cast<std::uint32_t>(read(offset, 4)); }
  std::uint64_t u64(std::size_t offset) { return read(offset, 8); }
  std::int8_t i8(std::size_t offset) { return static_cast<std::int8_t>(u8(offset)); }
  std::int16_t i16(std::size_t offset) { return static_cast<std::int16_t>(u16(offset)); }
  std::int32_t i32(std::size_t offset) { return static_cast<std::int32_t>(u32(offset)); }
  std::int64_t i64(std::size_t offset) { return static_cast<std::int64_t>(u64(offset)); }
  // The IEEE single at `offset`, as stored (NaN and infinities included).
  float f32(std::size_t offset) { return std::bit_cast<float>(u32(offset)); }

  // `count` bytes at `offset`.
  std::span<const std::uint8_t> bytes(std::size_t offset, std::size_t count) {
    if (!has(offset, count)) {
      bad_ = true;
      return {};
    }
    return data_.subspan(offset, count);
  }
  // `units` UTF-16 units at `offset`, up to the first zero unit.
  std::u16string utf16(std::size_t offset, std::size_t units) {
    if (units > data_.size() / 2 || !has(offset, units * 2)) {
      bad_ = true;
      return {};
    }
    std::u16string text;
    for (std::size_t i = 0; i < units; ++i) {
      const char16_t unit = static_cast<char16_t>(u16(offset + 2 * i));
      if (unit == 0) break;
      text.push_back(unit);
    }
    return text;
  }

  std::size_t size() const { return data_.size(); }
  // Whether any read so far fell outside the span.
  bool bad() const { return bad_; }

 private:
  std::uint64_t read(std::size_t offset, std::size_t count) {
    if (!has(offset, count)) {
      bad_ = true;
      return 0;
    }
    std::uint64_t v = 0;
    for (std::size_t i = count; i-- > 0;) v = (v << 8) | data_[offset + i];
    return v;
  }

  std::span<const std::uint8_t> data_;
  bool bad_ = false;
};

// Appends the low 16 bits of `v`.
inline void PutLe16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}
inline void PutLe64(std::vector<std::uint8_t>& out, std::uint64_t v) {
  PutLe32(out, static_cast<std::uint32_t>(v));
  PutLe32(out, static_cast<std::uint32_t>(v >> 32));
}

}  // namespace platform
