#pragma once
// The video path Snapdeck hands the recorder, made from the path the client gave. Paths are
// POSIX here: the leading "/" stands where a Windows path has its drive letter and colon.
// The folder part is cleaned of characters that cannot or should not stand in a folder name
// (and of ".", so no ".." survives); the file name is kept as given.

#include <optional>
#include <string>

namespace snapdeck {

// Tabs become blanks; CR, LF, ':', '.', '▪' (U+25AA), '*', '\', '?', '"', '<', '>' and '|' are
// removed. '/' separates folders here and stays, as do blanks.
std::string CleanPathPart(const std::string& folderText);
// "/" + the cleaned folder part after the leading "/" + the file name; nullopt when the
// given path does not begin with "/".
std::optional<std::string> VideoPathFor(const std::string& givenPath);
// True when the path's extension is ".mp4" in any case.
bool IsMp4Path(const std::string& path);

}  // namespace snapdeck
