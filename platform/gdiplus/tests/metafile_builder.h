#pragma once
// Small EMF and WMF writers for tests: just the records the playback tests need.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace platform::gdiplus::testing {

class RecordWriter {
 public:
  void u32(std::uint32_t v) { put(&v, 4); }
  void i32(std::int32_t v) { put(&v, 4); }
  void u16(std::uint16_t v) { put(&v, 2); }
  void i16(std::int16_t v) { put(&v, 2); }
  void put(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
  void pad4() {
    while (bytes.size() % 4) bytes.push_back(0);
  }
  std::vector<std::uint8_t> bytes;
};

// Device of 1 pixel per millimetre, so a frame of W x H pixels is W*100 x H*100 in 0.01 mm.
class EmfBuilder {
 public:
  EmfBuilder(int width, int height) {
    w_.u32(1);
    w_.u32(108);
    for (int v : {0, 0, width - 1, height - 1}) w_.i32(v);
    for (int v : {0, 0, width * 100, height * 100}) w_.i32(v);
    w_.u32(0x464D4520);
    w_.u32(0x10000);
    w_.u32(0);  // bytes, patched
    w_.u32(0);  // records, patched
    w_.u16(8);
    w_.u16(0);
    for (int i = 0; i < 3; ++i) w_.u32(0);  // description, palette
    for (int v : {1000, 1000, 1000, 1000}) w_.i32(v);  // device pixels, millimetres
    for (int i = 0; i < 3; ++i) w_.u32(0);  // pixel format, OpenGL
    w_.i32(1000000);
    w_.i32(1000000);
    records_ = 1;
  }
  void brush(std::uint32_t ih, std::uint32_t colorRef) { record(39, {ih, 0, colorRef, 0}); }
  void pen(std::uint32_t ih, std::uint32_t style, std::uint32_t width, std::uint32_t colorRef) {
    record(38, {ih, style, width, 0, colorRef});
  }
  void select(std::uint32_t ih) { record(37, {ih}); }
  void rectangle(int l, int t, int r, int b) {
    record(43, {std::uint32_t(l), std::uint32_t(t), std::uint32_t(r), std::uint32_t(b)});
  }
  void polyline16(const std::vector<std::pair<int, int>>& pts) { poly16(87, pts); }
  void polygon16(const std::vector<std::pair<int, int>>& pts) { poly16(86, pts); }
  void font(std::uint32_t ih, int height, const std::u16string& face) {
    begin(82, 104);
    w_.u32(ih);
    w_.i32(height);
    for (int i = 0; i < 3; ++i) w_.i32(0);
    w_.i32(400);
    w_.u32(0);  // italic, underline, strikeout, charset
    w_.u32(0);
    for (int i = 0; i < 32; ++i) w_.u16(i < int(face.size()) ? face[i] : 0);
  }
  void text(int x, int y, const std::u16string& s) {
    const std::size_t stringBytes = (s.size() * 2 + 3) / 4 * 4;
    begin(84, 76 + stringBytes);
    for (int i = 0; i < 4; ++i) w_.i32(0);  // bounds
    w_.u32(1);
    w_.u32(0);
    w_.u32(0);
    w_.i32(x);
    w_.i32(y);
    w_.u32(std::uint32_t(s.size()));
    w_.u32(76);
    w_.u32(0);
    for (int i = 0; i < 4; ++i) w_.i32(0);
    w_.u32(0);
    for (char16_t c : s) w_.u16(c);
    w_.pad4();
  }
  // A 2 x 2 opaque green 24-bit picture, its source rectangle (sx, sy, sw, sh), stretched to
  // (x, y, w, h).
  void dib(int x, int y, int w, int h, int sx = 0, int sy = 0, int sw = 2, int sh = 2) {
    begin(81, 136);
    for (int i = 0; i < 4; ++i) w_.i32(0);
    for (int v : {x, y, sx, sy, sw, sh, 80, 40, 120, 16, 0, 0xCC0020, w, h}) w_.i32(v);
    for (int v : {40, 2, 2}) w_.i32(v);
    w_.u16(1);
    w_.u16(24);
    for (int i = 0; i < 6; ++i) w_.u32(0);
    const std::uint8_t row[8] = {0, 255, 0, 0, 255, 0, 0, 0};
    w_.put(row, 8);
    w_.put(row, 8);
  }
  std::vector<std::uint8_t> finish() {
    record(14, {0, 16, 20});
    std::vector<std::uint8_t> b = w_.bytes;
    const std::uint32_t size = std::uint32_t(b.size());
    std::memcpy(&b[48], &size, 4);
    std::memcpy(&b[52], &records_, 4);
    return b;
  }

 private:
  void begin(std::uint32_t type, std::size_t size) {
    w_.u32(type);
    w_.u32(std::uint32_t(size));
    ++records_;
  }
  void record(std::uint32_t type, std::initializer_list<std::uint32_t> params) {
    begin(type, 8 + 4 * params.size());
    for (std::uint32_t p : params) w_.u32(p);
  }
  void poly16(std::uint32_t type, const std::vector<std::pair<int, int>>& pts) {
    begin(type, 28 + 4 * pts.size());
    for (int i = 0; i < 4; ++i) w_.i32(0);
    w_.u32(std::uint32_t(pts.size()));
    for (auto [x, y] : pts) {
      w_.i16(std::int16_t(x));
      w_.i16(std::int16_t(y));
    }
  }
  RecordWriter w_;
  std::uint32_t records_ = 0;
};

// A placeable WMF of the bounding box (l, t, r, b) in units of which `inch` make an inch.
class WmfBuilder {
 public:
  WmfBuilder(int l, int t, int r, int b, int inch) {
    w_.u32(0x9AC6CDD7);
    w_.u16(0);
    for (int v : {l, t, r, b}) w_.i16(std::int16_t(v));
    w_.u16(std::uint16_t(inch));
    w_.u32(0);
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 20; i += 2) sum ^= std::uint16_t(w_.bytes[i] | (w_.bytes[i + 1] << 8));
    w_.u16(sum);
    w_.u16(1);
    w_.u16(9);
    w_.u16(0x0300);
    w_.u32(0);  // size in words, patched
    w_.u16(4);
    w_.u32(0);
    w_.u16(0);
  }
  void brush(std::uint32_t colorRef) {
    begin(0x02FC, 4);
    w_.u16(0);
    w_.u32(colorRef);
    w_.u16(0);
  }
  void select(int index) { words(0x012D, {index}); }
  void deleteObject(int index) { words(0x01F0, {index}); }
  void rectangle(int l, int t, int r, int b) { words(0x041B, {b, r, t, l}); }
  void polygon(const std::vector<std::pair<int, int>>& pts) {
    begin(0x0324, 1 + 2 * pts.size());
    w_.i16(std::int16_t(pts.size()));
    for (auto [x, y] : pts) {
      w_.i16(std::int16_t(x));
      w_.i16(std::int16_t(y));
    }
  }
  std::vector<std::uint8_t> finish() {
    words(0x0000, {});
    std::vector<std::uint8_t> b = w_.bytes;
    const std::uint32_t size = std::uint32_t((b.size() - 22) / 2);
    std::memcpy(&b[22 + 6], &size, 4);
    return b;
  }

 private:
  void begin(std::uint16_t function, std::size_t paramWords) {
    w_.u32(std::uint32_t(3 + paramWords));
    w_.u16(function);
  }
  void words(std::uint16_t function, std::initializer_list<int> params) {
    begin(function, params.size());
    for (int p : params) w_.i16(std::int16_t(p));
  }
  RecordWriter w_;
};

}  // namespace platform::gdiplus::testing
