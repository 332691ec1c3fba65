#pragma once
// How Hubdeck's parts write to the log: a line of text that names its operation itself (most
// begin with a blank and the operation's name in parentheses). The main form adds the time
// prefix and queues it for the log view; tests collect the lines.

#include <functional>
#include <string>

namespace hubdeck {

using TLog = std::function<void(const std::string& text)>;

}  // namespace hubdeck
