#include "recording_path.h"

#include <string_view>

#include "base/str_fn.h"

namespace snapdeck {

std::string CleanPathPart(const std::string& folderText) {
  constexpr std::string_view kSmallSquare = "\xE2\x96\xAA";  // U+25AA in UTF-8
  std::string out;
  for (std::size_t i = 0; i < folderText.size(); ++i) {
    const char c = folderText[i];
    if (std::string_view(folderText).substr(i, kSmallSquare.size()) == kSmallSquare) {
      i += kSmallSquare.size() - 1;
    } else if (c == '\t') {
      out += ' ';
    } else if (std::string_view("\r\n:.*\\?\"<>|").find(c) == std::string_view::npos) {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> VideoPathFor(const std::string& givenPath) {
  const std::size_t slash = givenPath.rfind('/');
  if (givenPath.empty() || givenPath[0] != '/') return std::nullopt;
  const std::string folder = givenPath.substr(0, slash + 1);
  return "/" + CleanPathPart(folder.substr(1)) + givenPath.substr(slash + 1);
}

bool IsMp4Path(const std::string& path) {
  return zorv::TZorvStrfn::IndexOfText(zorv::TZorvStrfn::ExtractFileExt(path), {".mp4"}, false) == 0;
}

}  // namespace snapdeck
