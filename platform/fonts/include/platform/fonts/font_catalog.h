#pragma once
// The font families of the process (the screen font list in the original) and font files
// added for this process only (AddFontResource in the original adds them for the whole
// desktop; here nothing outside the process sees them). Through fontconfig's current
// configuration, which FONTCONFIG_FILE chooses.

#include <filesystem>
#include <string>
#include <vector>

namespace platform::fonts {

// Every family name of every face, localised names included, sorted and without repeats.
// Aliases of the configuration are not families.
std::vector<std::string> FontFamilies();

// Whether `name` is one of FontFamilies(), ignoring ASCII case.
bool HasFontFamily(const std::string& name);

// Adds the file's faces for this process; false when fontconfig cannot read it as a font.
bool AddAppFontFile(const std::filesystem::path& file);

// The files added so far, in fontconfig's order.
std::vector<std::filesystem::path> AppFontFiles();

// Forgets every added file.
void ClearAppFontFiles();

}  // namespace platform::fonts
