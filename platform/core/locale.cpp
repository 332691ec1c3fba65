#include "platform/locale.h"

#include <langinfo.h>
#include <locale.h>

#include <mutex>

namespace platform {
namespace {
std::mutex settingsLock;
FormatSettings& current() {
  static FormatSettings s = userFormatSettings();
  return s;
}
}  // namespace

FormatSettings userFormatSettings() {
  FormatSettings s;
  if (locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr))) {
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    if (radix && radix[0] && !radix[1]) s.decimalSeparator = radix[0];
    const char* thousands = nl_langinfo_l(THOUSEP, loc);
    if (thousands && thousands[0] && !thousands[1]) s.thousandSeparator = thousands[0];
    freelocale(loc);
  }
  return s;
}

const FormatSettings& formatSettings() {
  std::lock_guard g(settingsLock);
  return current();
}

void setFormatSettings(const FormatSettings& settings) {
  std::lock_guard g(settingsLock);
  current() = settings;
}

}  // namespace platform
