#pragma once
// The programs tell the teaching client of events by handing it a URL of its "ZorvSSO" scheme:
// "ZorvSSO://--platform=<platform>&eventType=<type>&<info name>=<info>&Rnd=<date time>", the
// date and time in the short date and long time format. Values come from commands and file
// names, so within a value the characters that would end or add a query pair ('&', '#', '=',
// '%') and control characters are percent-encoded; everything else (blanks, backslashes,
// non-ASCII text) stands as it is, as the client reads it.

#include <string>

namespace zorv {

// A value as it goes into the URL.
std::string ClientEventValue(const std::string& value);
// The whole URL, stamped with the current local date and time.
std::string ClientEventUrl(const std::string& platform, const std::string& eventType, const std::string& infoName,
                           const std::string& info);

}  // namespace zorv
