#pragma once
// The one seam for locale-dependent texts: the decimal separator of persisted floats and
// expression output, and the short-date and long-time formats (Delphi-style patterns).
// Production reads the user's locale once; tests fix it with ScopedFormatSettings.

#include <string>

namespace platform {

struct FormatSettings {
  char decimalSeparator = '.';
  char thousandSeparator = ',';
  char dateSeparator = '-';
  char timeSeparator = ':';
  std::string shortDateFormat = "yyyy-MM-dd";
  std::string longTimeFormat = "hh:mm:ss";
};

const FormatSettings& formatSettings();
void setFormatSettings(const FormatSettings& settings);
// The settings of the user's environment (LC_NUMERIC for the decimal separator).
FormatSettings userFormatSettings();

class ScopedFormatSettings {
 public:
  explicit ScopedFormatSettings(const FormatSettings& s) : saved_(formatSettings()) { setFormatSettings(s); }
  ~ScopedFormatSettings() { setFormatSettings(saved_); }
  ScopedFormatSettings(const ScopedFormatSettings&) = delete;
  ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

 private:
  FormatSettings saved_;
};

}  // namespace platform
