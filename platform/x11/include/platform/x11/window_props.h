#pragma once
// What another client's window says of itself, read from the bytes of its properties. The bytes
// are the other client's to choose: any length, any values.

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

}  // namespace platform::x11
