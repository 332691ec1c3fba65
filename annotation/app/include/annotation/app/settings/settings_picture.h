#pragma once
// A picture the person chose, kept in the settings folder (beside Config.ini) so the settings
// name it by file name alone.

#include <optional>
#include <string>

namespace annotation {

// Copies `chosen` into the folder of the settings file under its own name, replacing a file of
// that name, and gives that name. Nothing is copied when `chosen` is that file already. A file
// whose extension names no picture format is refused (the settings folder also holds the
// settings files), and a copy that fails is logged; both give nullopt.
std::optional<std::string> CopyPictureToSettingsFolder(const std::string& chosen);

}  // namespace annotation
