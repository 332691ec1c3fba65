#pragma once
// File names that a board document names (linked files, media files): kept absolute in memory,
// stored relative to the document's folder (the current design data's DocFileName), expanded
// against it again on load. Only paths are joined; the process's current folder is never
// changed.

#include <string>

namespace boardctrl {

// The folder relative names are kept against: that of DocFileName, or the process's current
// folder when DocFileName is empty or names no folder.
std::string DocumentFolder();
// The name as a document stores it: relative to DocFileName's folder for an absolute name
// while DocFileName is set (a name that cannot be made relative stays as it is); unchanged
// otherwise.
std::string DocumentRelativePath(const std::string& fileName);
// The name as read from a document, made absolute against DocumentFolder(); an empty or
// absolute name is unchanged.
std::string ExpandDocumentPath(const std::string& fileName);

}  // namespace boardctrl
