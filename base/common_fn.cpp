#include "base/common_fn.h"

#include <cstdio>

#include "platform/clock.h"

namespace zorv {

std::string TCommonfn::LogTimePrefix() {
  platform::LocalTime t = platform::localNow();
  char buf[40];
  std::snprintf(buf, sizeof buf, "[%04d-%02d-%02d>%02d:%02d:%02d:%03d]", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.millisecond);
  return buf;
}

}  // namespace zorv
