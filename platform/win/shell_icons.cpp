#include "platform/win/shell_icons.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace platform::win {
namespace {

struct KindByExtension {
  std::string_view ext;  // lower case, with the dot
  ShellIconKind kind;
};

constexpr KindByExtension kKinds[] = {
    {".txt", ShellIconKind::Text},         {".log", ShellIconKind::Text},         {".ini", ShellIconKind::Text},
    {".csv", ShellIconKind::Text},         {".xml", ShellIconKind::Text},         {".json", ShellIconKind::Text},
    {".rtf", ShellIconKind::WordDocument}, {".doc", ShellIconKind::WordDocument}, {".docx", ShellIconKind::WordDocument},
    {".wps", ShellIconKind::WordDocument}, {".odt", ShellIconKind::WordDocument}, {".xls", ShellIconKind::Spreadsheet},
    {".xlsx", ShellIconKind::Spreadsheet}, {".et", ShellIconKind::Spreadsheet},   {".ods", ShellIconKind::Spreadsheet},
    {".ppt", ShellIconKind::Presentation}, {".pptx", ShellIconKind::Presentation}, {".pps", ShellIconKind::Presentation},
    {".ppsx", ShellIconKind::Presentation}, {".dps", ShellIconKind::Presentation}, {".odp", ShellIconKind::Presentation},
    {".pdf", ShellIconKind::Pdf},          {".bmp", ShellIconKind::Picture},      {".png", ShellIconKind::Picture},
    {".jpg", ShellIconKind::Picture},      {".jpeg", ShellIconKind::Picture},     {".gif", ShellIconKind::Picture},
    {".ico", ShellIconKind::Picture},      {".tif", ShellIconKind::Picture},      {".tiff", ShellIconKind::Picture},
    {".emf", ShellIconKind::Picture},      {".wmf", ShellIconKind::Picture},      {".avi", ShellIconKind::Video},
    {".wmv", ShellIconKind::Video},        {".mp4", ShellIconKind::Video},        {".mkv", ShellIconKind::Video},
    {".mov", ShellIconKind::Video},        {".mpg", ShellIconKind::Video},        {".mpeg", ShellIconKind::Video},
    {".flv", ShellIconKind::Video},        {".swf", ShellIconKind::Video},        {".3gp", ShellIconKind::Video},
    {".mp3", ShellIconKind::Audio},        {".wav", ShellIconKind::Audio},        {".wma", ShellIconKind::Audio},
    {".ogg", ShellIconKind::Audio},        {".flac", ShellIconKind::Audio},       {".m4a", ShellIconKind::Audio},
    {".zip", ShellIconKind::Archive},      {".rar", ShellIconKind::Archive},      {".7z", ShellIconKind::Archive},
    {".gz", ShellIconKind::Archive},       {".exe", ShellIconKind::Program},      {".sh", ShellIconKind::Program},
    {".bat", ShellIconKind::Program},      {".lnk", ShellIconKind::Shortcut},     {".desktop", ShellIconKind::Shortcut},
    {".url", ShellIconKind::Shortcut},     {".htm", ShellIconKind::WebPage},      {".html", ShellIconKind::WebPage},
    {".mht", ShellIconKind::WebPage},      {".mhtml", ShellIconKind::WebPage},
};

// Colour of the band that tells the kinds of documents apart.
std::uint32_t bandColour(ShellIconKind kind) {
  switch (kind) {
    case ShellIconKind::Text: return 0xFF8C8C8C;
    case ShellIconKind::Picture: return 0xFF2E9E4F;
    case ShellIconKind::Video: return 0xFF7A3FB5;
    case ShellIconKind::Audio: return 0xFFE08A00;
    case ShellIconKind::Pdf: return 0xFFD03030;
    case ShellIconKind::WordDocument: return 0xFF2B5797;
    case ShellIconKind::Spreadsheet: return 0xFF1E7145;
    case ShellIconKind::Presentation: return 0xFFD24726;
    case ShellIconKind::Archive: return 0xFF9B7B2E;
    case ShellIconKind::Program: return 0xFF303030;
    case ShellIconKind::Shortcut: return 0xFF3C8DDC;
    case ShellIconKind::WebPage: return 0xFF1A9FD9;
    default: return 0xFFB0B0B0;
  }
}

class Canvas {
 public:
  explicit Canvas(int size) : icon_{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size, 0)} {}
  // Fills [x0, x1) x [y0, y1) in units of a 16-pixel grid, scaled to the icon's size.
  void fill(int x0, int y0, int x1, int y1, std::uint32_t argb) {
    const int s = icon_.width / 16;
    for (int y = y0 * s; y < y1 * s; ++y)
      for (int x = x0 * s; x < x1 * s; ++x) icon_.pixels[static_cast<std::size_t>(y) * icon_.width + x] = argb;
  }
  ShellIcon take() { return std::move(icon_); }

 private:
  ShellIcon icon_;
};

constexpr std::uint32_t kOutline = 0xFF505050;
constexpr std::uint32_t kPaper = 0xFFFFFFFF;

}  // namespace

ShellIconKind ShellIconKindOf(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return ShellIconKind::Folder;
  const std::size_t dot = path.find_last_of("./\\");
  if (dot == std::string::npos || path[dot] != '.') return ShellIconKind::Unknown;
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  for (const KindByExtension& k : kKinds)
    if (k.ext == ext) return k.kind;
  return ShellIconKind::Unknown;
}

ShellIcon GetShellFileIcon(const std::string& path, bool large) {
  const ShellIconKind kind = ShellIconKindOf(path);
  Canvas c(large ? 32 : 16);
  if (kind == ShellIconKind::Folder) {
    c.fill(1, 3, 7, 5, 0xFFC79A2B);   // tab
    c.fill(1, 4, 15, 14, 0xFFC79A2B);  // back and outline
    c.fill(2, 5, 14, 13, 0xFFF5C342);  // front
    return c.take();
  }
  // A sheet of paper with a dog-ear and the kind's coloured band.
  c.fill(3, 1, 13, 15, kOutline);
  c.fill(4, 2, 12, 14, kPaper);
  c.fill(10, 1, 13, 4, 0);
  c.fill(10, 2, 11, 4, kOutline);
  c.fill(11, 3, 13, 4, kOutline);
  c.fill(5, 4, 9, 5, 0xFFC8C8C8);
  c.fill(5, 6, 11, 7, 0xFFC8C8C8);
  c.fill(2, 9, 14, 13, bandColour(kind));
  return c.take();
}

}  // namespace platform::win
