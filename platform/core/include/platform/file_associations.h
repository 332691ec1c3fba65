#pragma once
// File-type associations of the desktop, read the way xdg-mime reads them: the shared MIME
// database's globs for the type of an extension, mimeapps.list (then mimeinfo.cache) for the
// default application, and its .desktop entry for the command. The registry answers the
// classes root's ".ext" and "<id>\shell\open\command" values from here.
// Every folder follows XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CONFIG_HOME and XDG_CONFIG_DIRS.

#include <string>
#include <string_view>
#include <vector>

namespace platform::associations {

// The desktop's data folders in precedence order, the user's first (read from the environment
// at each call).
std::vector<std::string> dataDirs();

// MIME type of a file extension (".pptx" or "pptx"), "" when unknown.
std::string mimeTypeOfExtension(std::string_view extension);
// Desktop entry id of the default application for a MIME type ("impress.desktop"), "" when none.
std::string defaultApplication(std::string_view mimeType);
// The entry's command line with its file or URL field code as "%1" (quoted, as Windows writes
// open commands); "" when the entry is missing, hidden or has no Exec line.
std::string openCommand(std::string_view desktopId);

}  // namespace platform::associations
