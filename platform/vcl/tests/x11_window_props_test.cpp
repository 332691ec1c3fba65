// Another client's class and title as read from its properties' bytes (no server needed).

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace platform::x11
