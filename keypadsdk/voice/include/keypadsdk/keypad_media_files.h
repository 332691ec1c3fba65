#pragma once
// Where the voice keypads' recordings and pictures go: "<root>/voice/<date>/" and
// "<root>/picture/<date>/", the root being the folder of the SDK's library file. The date is
// the day of the first file of its kind in the process, as the hosts have always found them.

#include <cstdio>
#include <string>

namespace keypad {

// The root folder of both; empty restores the library's folder. Tests point it at a scratch
// folder; setting it also forgets the dated folders made so far.
void setKeypadMediaRoot(const std::string& root);
std::string keypadMediaRoot();

// The dated folder (with a trailing "/") of recordings and of pictures; its text is fixed by
// the first call of the process (or after setKeypadMediaRoot) and missing folders along it
// are created on every call.
std::string voiceFolder();
std::string pictureFolder();

// Creates folder + stem + ext for writing without replacing a file of that name: when the
// name is taken, "_2", "_3", ... are put before the extension. `path` gets the name used;
// nullptr (and errno) when no file could be created.
std::FILE* createNewMediaFile(const std::string& folder, const std::string& stem, const std::string& ext,
                              std::string& path);

}  // namespace keypad
