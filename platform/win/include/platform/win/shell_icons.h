#pragma once
// The shell's icons of files (SHGetFileInfo with SHGFI_ICON): here a fixed picture per kind of
// file, chosen by the file's extension (folders by what is on disk), drawn in the large
// (32 x 32) or small (16 x 16) size.

#include <cstdint>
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
ShellIcon GetShellFileIcon(const std::string& path, bool large);

}  // namespace platform::win
