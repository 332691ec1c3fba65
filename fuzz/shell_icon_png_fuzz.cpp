// A picture file in the desktop's icon theme (a folder the user may write): the first byte picks
// the icon's size, the second the theme's size folder it lies in, the rest is the file. Whatever
// the bytes, the icon is empty or exactly the size asked for, and looking it up in the theme's
// folder gives what decoding the same bytes gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "platform/win/shell_icons.h"
#include "scratch_folder.h"

namespace {

bool sound(const platform::win::ShellIcon& icon, int size) {
  if (icon.pixels.empty()) return icon.width == 0 && icon.height == 0;
  return icon.width == size && icon.height == size && icon.pixels.size() == static_cast<std::size_t>(size) * size;
}

bool same(const platform::win::ShellIcon& a, const platform::win::ShellIcon& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzing::ScratchFolder scratch("fuzz-shell-icon");
  if (size < 2) return 0;
  const int iconSize = data[0] == 0 ? 16 : data[0];  // 1 to 255
  const std::span<const std::uint8_t> png(data + 2, size - 2);
  const platform::win::ShellIcon decoded = platform::win::ShellIconOfPng(png, iconSize);
  if (!sound(decoded, iconSize)) std::abort();

  const std::string wanted = std::to_string(iconSize) + "x" + std::to_string(iconSize);
  const std::string sizeFolder[] = {wanted, "48x48", "16x16", "256x256"};
  const std::filesystem::path themes = scratch.root / "data";
  std::filesystem::remove_all(themes / "icons");
  const std::filesystem::path file = themes / "icons/hicolor" / sizeFolder[data[1] % 4] / "mimetypes/text-x-fuzz.png";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  const platform::win::ShellIcon found = platform::win::ThemeShellIcon({"text-x-fuzz"}, {themes}, iconSize);
  if (!same(found, decoded)) std::abort();
  return 0;
}
