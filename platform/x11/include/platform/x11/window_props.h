#pragma once
// What another client's window says of itself, read from the bytes of its properties. The bytes
// are the other client's to choose: any length, any values.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::x11 {

struct WindowProps {
  std::string className;  // WM_CLASS's class, valid UTF-8
  std::string title;      // _NET_WM_NAME, else WM_NAME; valid UTF-8
};

// `wmClass`: WM_CLASS, the instance name then the class name, each ended by a zero (a class
// without its zero ends with the data; no zero at all: no class). `netWmName`: _NET_WM_NAME,
// UTF-8. `wmName`: WM_NAME, used when the first is empty: UTF-8 when it is valid UTF-8, else
// read as Latin-1 (the STRING type). Invalid UTF-8 sequences become U+FFFD; zero bytes end a
// text.
WindowProps ParseWindowProps(std::string_view wmClass, std::string_view netWmName, std::string_view wmName);

// The widths a window manager's frame adds around a client window (_NET_FRAME_EXTENTS).
struct FrameExtents {
  int left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const FrameExtents&) const = default;
};

// The largest width a frame side is believed to have: anything wider is not a frame.
constexpr std::uint32_t kMaxFrameSide = 4096;

// `bytes`: _NET_FRAME_EXTENTS, four 32-bit CARDINALs (left, right, top, bottom) in this
// machine's order. No frame (nullopt) unless there are at least 16 bytes and every side is at
// most kMaxFrameSide; bytes beyond the four values are ignored.
std::optional<FrameExtents> ParseFrameExtents(std::string_view bytes);

}  // namespace platform::x11
