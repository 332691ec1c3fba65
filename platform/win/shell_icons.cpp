#include "platform/win/shell_icons.h"

#include <gio/gio.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

#include "platform/file_associations.h"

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

ShellIcon DrawnShellIcon(ShellIconKind kind, bool large) {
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

namespace {

template <typename T, void (*Free)(T*)>
struct GFree {
  void operator()(T* p) const { Free(p); }
};
using GString = std::unique_ptr<char, GFree<void, g_free>>;
using GObjectRef = std::unique_ptr<GObject, GFree<void, g_object_unref>>;

// The icon names the desktop gives the file's content type (shared-mime-info through GIO),
// most specific first. An existing file's content is looked at; a missing one is known by
// its name only.
std::vector<std::string> themeIconNames(const std::string& path) {
  std::string type;
  GObjectRef file(G_OBJECT(g_file_new_for_path(path.c_str())));
  if (GObjectRef info{G_OBJECT(g_file_query_info(G_FILE(file.get()), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                 G_FILE_QUERY_INFO_NONE, nullptr, nullptr))}) {
    if (const char* t = g_file_info_get_content_type(G_FILE_INFO(info.get()))) type = t;
  }
  if (type.empty()) {
    const GString guessed(g_content_type_guess(path.c_str(), nullptr, 0, nullptr));
    if (guessed) type = static_cast<const char*>(guessed.get());
  }
  std::vector<std::string> names;
  if (type.empty()) return names;
  const GObjectRef icon(G_OBJECT(g_content_type_get_icon(type.c_str())));
  if (!icon || !G_IS_THEMED_ICON(icon.get())) return names;
  for (const char* const* n = g_themed_icon_get_names(G_THEMED_ICON(icon.get())); n && *n; ++n) {
    const std::string_view name = *n;
    // Symbolic icons are one-colour outlines meant to be tinted, not a file's picture.
    if (!name.ends_with("-symbolic")) names.emplace_back(name);
  }
  return names;
}

// Larger than any icon's picture file (a PNG of 1024 x 1024 pixels, compressed).
constexpr std::uintmax_t kMaxPictureFileBytes = 16u << 20;
constexpr int kMaxPictureSide = 1024;
constexpr int kMaxIconSide = 256;

// A PNG as ARGB pixels; empty when it cannot be read or is unreasonably large.
ShellIcon decodePng(std::span<const std::uint8_t> bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (bytes.empty() || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  if (image.width == 0 || image.height == 0 || image.width > kMaxPictureSide || image.height > kMaxPictureSide) {
    png_image_free(&image);
    return {};
  }
  image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
  ShellIcon icon{static_cast<int>(image.width), static_cast<int>(image.height),
                 std::vector<std::uint32_t>(static_cast<std::size_t>(image.width) * image.height)};
  if (!png_image_finish_read(&image, nullptr, icon.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  return icon;
}

// A theme's picture file's bytes; empty when it cannot be read or is larger than an icon's.
std::vector<std::uint8_t> readPictureFile(const std::filesystem::path& file) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size == 0 || size > kMaxPictureFileBytes) return {};
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return {};
  return bytes;
}

// The picture scaled to size x size, each target pixel the average of the source pixels it
// covers (weighted by alpha, so transparent pixels lend no colour).
ShellIcon scaled(const ShellIcon& from, int size) {
  if (from.width == size && from.height == size) return from;
  ShellIcon to{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size)};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int x0 = x * from.width / size, x1 = std::max(x0 + 1, (x + 1) * from.width / size);
      const int y0 = y * from.height / size, y1 = std::max(y0 + 1, (y + 1) * from.height / size);
      std::uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx, ++n) {
          const std::uint32_t p = from.pixels[static_cast<std::size_t>(sy) * from.width + sx];
          const std::uint32_t alpha = p >> 24;
          a += alpha;
          r += alpha * (p >> 16 & 0xFF);
          g += alpha * (p >> 8 & 0xFF);
          b += alpha * (p & 0xFF);
        }
      if (a == 0) continue;
      to.pixels[static_cast<std::size_t>(y) * size + x] = static_cast<std::uint32_t>(a / n) << 24 |
                                                         static_cast<std::uint32_t>(r / a) << 16 |
                                                         static_cast<std::uint32_t>(g / a) << 8 |
                                                         static_cast<std::uint32_t>(b / a);
    }
  return to;
}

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

ShellIcon ShellIconOfPng(std::span<const std::uint8_t> png, int size) {
  if (size < 1 || size > kMaxIconSide) return {};
  const ShellIcon icon = decodePng(png);
  return icon.pixels.empty() ? ShellIcon{} : scaled(icon, size);
}

ShellIcon ThemeShellIcon(const std::vector<std::string>& iconNames, const std::vector<std::filesystem::path>& dataDirs,
                         int size) {
  if (size < 1 || size > kMaxIconSide) return {};
  const std::string wanted = std::to_string(size) + "x" + std::to_string(size);
  static constexpr const char* kSizes[] = {"32x32", "48x48", "64x64", "24x24", "22x22", "16x16", "128x128", "256x256"};
  std::error_code ec;
  for (const std::string& name : iconNames) {
    // A name is one file name, never a path out of the theme's folders.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") continue;
    for (const std::filesystem::path& data : dataDirs)
      for (const char* theme : {"Adwaita", "hicolor"}) {
        const std::filesystem::path themeDir = data / "icons" / theme;
        if (!std::filesystem::is_directory(themeDir, ec)) continue;
        std::vector<std::string> sizes{wanted};
        sizes.insert(sizes.end(), std::begin(kSizes), std::end(kSizes));
        for (const std::string& sizeDir : sizes)
          for (const char* context : {"mimetypes", "places", "apps"}) {
            const std::filesystem::path file = themeDir / sizeDir / context / (name + ".png");
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            ShellIcon icon = ShellIconOfPng(readPictureFile(file), size);
            if (!icon.pixels.empty()) return icon;
          }
      }
  }
  return {};
}

ShellIcon GetShellFileIcon(const std::string& path, bool large) {
  const int size = large ? 32 : 16;
  const std::vector<std::string> names = themeIconNames(path);
  ShellIcon icon;
  if (!names.empty()) {
    const std::vector<std::string> dirs = platform::associations::dataDirs();
    icon = ThemeShellIcon(names, {dirs.begin(), dirs.end()}, size);
  }
  return icon.pixels.empty() ? DrawnShellIcon(ShellIconKindOf(path), large) : icon;
}

}  // namespace platform::win
