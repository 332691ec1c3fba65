// Another client's class and title as read from its properties' bytes (no server needed).

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "platform/x11/window_props.h"

namespace platform::x11 {
namespace {

using namespace std::string_literals;

TEST(X11WindowProps, ClassAndTitleFromAnyBytes) {
  struct Case {
    std::string wmClass, netWmName, wmName;
    std::string className, title;
  };
  const Case cases[] = {
      {"notepad\0Notepad\0"s, "Notes 1", "", "Notepad", "Notes 1"},
      // _NET_WM_NAME wins; WM_NAME only without it.
      {"a\0B\0"s, "net", "wm", "B", "net"},
      {"a\0B\0"s, "", "wm", "B", "wm"},
      // A class without its zero ends with the data; no zero at all: no class.
      {"a\0Bcd"s, "", "", "Bcd", ""},
      {"abc", "", "", "", ""},
      {"a\0\0"s, "", "", "", ""},
      // WM_NAME in Latin-1 (the STRING type) becomes UTF-8; valid UTF-8 stays.
      {"", "", "caf\xe9", "", "caf\xc3\xa9"},
      {"", "", "caf\xc3\xa9", "", "caf\xc3\xa9"},
      // Broken UTF-8 in the UTF-8 properties becomes U+FFFD; a zero ends the text.
      {"x\0\xc3("s, "a\xff", "", "\xef\xbf\xbd(", "a\xef\xbf\xbd"},
      {"", "ti\0tle"s, "", "", "ti"},
  };
  for (const Case& c : cases) {
    const WindowProps props = ParseWindowProps(c.wmClass, c.netWmName, c.wmName);
    EXPECT_EQ(props.className, c.className) << c.wmClass;
    EXPECT_EQ(props.title, c.title) << c.netWmName << " / " << c.wmName;
  }
}

TEST(X11WindowProps, FrameExtentsFromAnyBytes) {
  auto le = [](std::initializer_list<std::uint32_t> values) {
    std::string bytes;
    for (std::uint32_t v : values) bytes.append(reinterpret_cast<const char*>(&v), 4);
    return bytes;
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<FrameExtents> frame;
  };
  const Case cases[] = {
      {"left, right, top, bottom", le({4, 5, 24, 6}), FrameExtents{4, 5, 24, 6}},
      {"no frame", le({0, 0, 0, 0}), FrameExtents{}},
      {"more values than four", le({1, 2, 3, 4, 99}), FrameExtents{1, 2, 3, 4}},
      {"the widest side believed", le({kMaxFrameSide, 0, 0, 0}), FrameExtents{int(kMaxFrameSide), 0, 0, 0}},
      {"a side too wide", le({0, kMaxFrameSide + 1, 0, 0}), std::nullopt},
      {"a negative side", le({1, 1, 0xFFFFFFFFu, 1}), std::nullopt},
      {"three values", le({1, 2, 3}), std::nullopt},
      {"fifteen bytes", le({1, 2, 3, 4}).substr(0, 15), std::nullopt},
      {"none", "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFrameExtents(c.bytes), c.frame) << c.name;
}

}  // namespace
}  // namespace platform::x11
