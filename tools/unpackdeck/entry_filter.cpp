#include "entry_filter.h"

#include <archive_entry.h>

#include <string_view>

#include "platform/vcl/text_file.h"

namespace unpackdeck {
namespace {

// How deep below the target folder a relative path ends, walking it from `depth`; -1 when it
// climbs above the folder on the way or, with `climbFirst`, climbs ("..") after a name.
int DepthAfter(std::string_view path, int depth, bool climbFirst = false) {
  bool named = false;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if ((climbFirst && named) || --depth < 0) return -1;
    } else {
      named = true;
      ++depth;
    }
  }
  return depth;
}

bool HasDotDot(std::string_view path) {
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    if (path.substr(0, slash) == "..") return true;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return false;
}

}  // namespace

std::optional<std::string> EntryRefusal(const EntryFacts& entry) {
  const std::string& name = entry.name;
  if (name.empty() || DepthAfter(name, 0) == 0) return "it has no name";
  if (!vcl::IsValidUtf8(name)) return "its name cannot be read";
  if (name.front() == '/') return "its name is an absolute path";
  if (HasDotDot(name)) return "its name contains \"..\"";
  if (!entry.hardlink.empty()) {
    if (entry.hardlink.front() == '/' || HasDotDot(entry.hardlink) || !vcl::IsValidUtf8(entry.hardlink))
      return "it is a hard link to \"" + entry.hardlink + "\", outside the folder";
    return std::nullopt;
  }
  switch (entry.type) {
    case AE_IFREG:
    case AE_IFDIR:
      return std::nullopt;
    case AE_IFLNK: {
      // The link's own folder is where its target is walked from. Its target may climb only
      // before it names anything: a name may be a link itself (of this archive or of one
      // unpacked here before), whose ".." is not the folder it seems ("a/b -> .." makes
      // "a/b/.." the folder above the target folder).
      const std::size_t slash = name.find_last_of('/');
      const int folderDepth = slash == std::string::npos ? 0 : DepthAfter(std::string_view(name).substr(0, slash), 0);
      if (entry.symlink.empty() || entry.symlink.front() == '/' || DepthAfter(entry.symlink, folderDepth, true) < 0)
        return "it is a symbolic link to \"" + entry.symlink + "\", outside the folder";
      return std::nullopt;
    }
    case AE_IFCHR:
    case AE_IFBLK:
      return "it is a device";
    case AE_IFIFO:
      return "it is a FIFO";
    case AE_IFSOCK:
      return "it is a socket";
    default:
      return "it is neither a file nor a folder";
  }
}

}  // namespace unpackdeck
