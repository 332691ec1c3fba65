#pragma once
// Hubdeck's data files live under the user's application-data folder in dated folder trees:
// ".../<key>/<YYYY-MM-DD>/<file>". Only the folders of today and the 7 days before count; a
// file is looked for in them, and older folders are pruned at start.

#include <string>
#include <vector>

#include "hub_log.h"

namespace hubdeck {

// How many days a dated folder stays in use: today and the 7 days before.
constexpr int kKeptDays = 8;

// AppData + "Varnel China/ScreenMarkData/", the root of every data file of Hubdeck.
std::string ScreenMarkDataDir();
// "YYYY-MM-DD" of today and the 7 days before (local time of the process clock), oldest first.
std::vector<std::string> KeptDates();
// `folder` + D + "/" + `rest`, where D is the first of KeptDates() (oldest first) under which
// the file exists, else today.
std::string OldestDatedPath(const std::string& folder, const std::string& rest);
// Every copy of the file within the kept days, newest first (none: empty).
std::vector<std::string> DatedCopiesNewestFirst(const std::string& folder, const std::string& rest);
// `folder` + today + "/" + `rest`.
std::string TodayDatedPath(const std::string& folder, const std::string& rest);

// A data file that cannot be read is renamed aside (".broken-<YYYYMMDD-hhmmss>" appended) so
// that the next start begins empty instead of failing on it again, and nothing in it is lost.
// Logs what happened under the operation's name.
void SetBrokenFileAside(const std::string& path, const std::string& operation, const std::string& why,
                        const TLog& log);

}  // namespace hubdeck
