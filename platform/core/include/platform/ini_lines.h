#pragma once
// The lines of an INI file read one at a time. The settings files this system reads follow
// three dialects (Delphi's TIniFile, the keypad SDK's debug settings, freedesktop.org's key
// files); a dialect says how each differs, and each reader keeps what it read its own way
// (also which of a repeated key wins).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ini {

struct Dialect {
  enum class Blanks {
    Trimmed,       // the line, and a key and value around "=", lose blanks (up to ' ') at both ends
    AroundEquals,  // only the spaces right before and after "=" go
    Removed,       // every space of a key and of a value goes (a key "user name" is "username")
  };
  enum class Headers {
    Bracketed,  // "[name]" alone on the line; a line only starting with "[" is a key line
    Opening,    // a line starting with "[" opens a section, named only when it ends with "]"
    Anywhere,   // "[name]" anywhere on a line names the section; the line is still read for a key
  };
  Blanks blanks = Blanks::Trimmed;
  Headers headers = Headers::Bracketed;
  char comment = '\0';            // a line starting with it is skipped; '\0' for none
  bool keysWithoutValue = false;  // a line with no "=" is a key with an empty value
};

class Reader {
 public:
  // A key line of a named section; repeated keys are each passed on, in file order.
  using OnKey = std::function<void(const std::string& section, std::string key, std::string value)>;
  // Each header naming a section, also a repeated one.
  using OnSection = std::function<void(const std::string& section)>;

  Reader(Dialect dialect, OnKey onKey, OnSection onSection = {});

  // One line, without its end of line (a "\r" left of one is dropped). Lines before any
  // header, or after one naming no section, hold no keys.
  void line(std::string_view text);

 private:
  Dialect dialect_;
  OnKey onKey_;
  OnSection onSection_;
  std::optional<std::string> section_;
};

}  // namespace platform::ini
