#pragma once
// The shell's icons of files (SHGetFileInfo with SHGFI_ICON): the desktop's icon of the file's
// content type (shared-mime-info through GIO, the picture from the icon themes' folders under
// the XDG data folders), in the large (32 x 32) or small (16 x 16) size; a file whose type no
// theme pictures gets a picture drawn here for its kind (by extension, folders by what is on
// disk).

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace platform::win {

enum class ShellIconKind {
  Unknown,
  Folder,
  Text,
  Picture,
  Video,
  Audio,
  Pdf,
  WordDocument,
  Spreadsheet,
  Presentation,
  Archive,
  Program,
  Shortcut,
  WebPage,
};

// Pixels are 32-bit ARGB (not premultiplied), top row first; transparent around the shape.
struct ShellIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

ShellIconKind ShellIconKindOf(const std::string& path);
// The icon of the file's kind: 32 x 32 when large, else 16 x 16. Any path gives an icon.
// Reads the disk (the file's first bytes, the themes' folders): ask once per file and keep it.
ShellIcon GetShellFileIcon(const std::string& path, bool large);
// The picture drawn here for a kind, which a file gets when no icon theme pictures its type.
ShellIcon DrawnShellIcon(ShellIconKind kind, bool large);

// What GetShellFileIcon looks up once it has the file type's icon names: the picture of the
// first name that a theme under the data folders has (each folder's Adwaita, then hicolor),
// size x size (1 to 256), from the folder of that size or scaled from another. Empty when no
// theme has a picture that can be read.
ShellIcon ThemeShellIcon(const std::vector<std::string>& iconNames, const std::vector<std::filesystem::path>& dataDirs,
                         int size);
// A theme's picture file as an icon of size x size (1 to 256): empty unless the bytes are a PNG
// of at most 1024 pixels a side.
ShellIcon ShellIconOfPng(std::span<const std::uint8_t> png, int size);

}  // namespace platform::win
