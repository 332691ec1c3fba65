#include "data_folders.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "base/sys_fn.h"
#include "platform/clock.h"

namespace hubdeck {
namespace {

namespace fs = std::filesystem;

std::string dateText(std::chrono::sys_days day) {
  std::chrono::year_month_day ymd(day);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return buf;
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

}  // namespace

std::string ScreenMarkDataDir() { return zorv::TZorvSysfn::GetAppDataDir() + "Varnel China/ScreenMarkData/"; }

std::vector<std::string> KeptDates() {
  // Calendar arithmetic on the local date, so a change of daylight-saving time never skips
  // or repeats a day.
  platform::LocalTime now = platform::localNow();
  std::chrono::sys_days today{std::chrono::year(now.year) / std::chrono::month(unsigned(now.month)) /
                              std::chrono::day(unsigned(now.day))};
  std::vector<std::string> dates;
  for (int back = kKeptDays - 1; back >= 0; --back) dates.push_back(dateText(today - std::chrono::days(back)));
  return dates;
}

std::string OldestDatedPath(const std::string& folder, const std::string& rest) {
  const auto dates = KeptDates();
  for (const auto& d : dates)
    if (fileExists(folder + d + "/" + rest)) return folder + d + "/" + rest;
  return folder + dates.back() + "/" + rest;
}

std::vector<std::string> DatedCopiesNewestFirst(const std::string& folder, const std::string& rest) {
  const auto dates = KeptDates();
  std::vector<std::string> copies;
  for (auto it = dates.rbegin(); it != dates.rend(); ++it)
    if (fileExists(folder + *it + "/" + rest)) copies.push_back(folder + *it + "/" + rest);
  return copies;
}

std::string TodayDatedPath(const std::string& folder, const std::string& rest) {
  return folder + KeptDates().back() + "/" + rest;
}

void SetBrokenFileAside(const std::string& path, const std::string& operation, const std::string& why,
                        const TLog& log) {
  platform::LocalTime t = platform::localNow();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, ".broken-%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  std::string aside = path + stamp;
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    log(" (" + operation + ") unreadable file " + path + " (" + why + ") could not be set aside: " + ec.message());
    return;
  }
  log(" (" + operation + ") unreadable file set aside as " + aside + " (" + why + "); starting empty");
}

}  // namespace hubdeck
