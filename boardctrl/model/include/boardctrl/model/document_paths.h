#pragma once
// File names that a board document names (linked files, media files): kept absolute in memory,
// stored relative to the document's folder, expanded against it again on load. The document
// is the one being read or written (TDocumentFileScope); outside one none is, as with an empty
// scope. Only paths are joined; the process's current folder is never changed.

#include <string>

namespace boardctrl {

// Names the file of the document being read or written for the time of the read or write, so
// that its names follow its own folder and not that of whichever board took the last input.
// The innermost scope counts; an empty name writes names as they are (a copy for the
// clipboard) and reads relative ones against the current folder. Main thread only.
class TDocumentFileScope {
 public:
  explicit TDocumentFileScope(std::string docFileName);
  ~TDocumentFileScope();
  TDocumentFileScope(const TDocumentFileScope&) = delete;
  TDocumentFileScope& operator=(const TDocumentFileScope&) = delete;

  const std::string& DocFileName() const { return docFileName_; }

 private:
  std::string docFileName_;
  const TDocumentFileScope* outer_;
};

// The document's file name: the innermost scope's, else empty (no document named).
const std::string& DocumentFileName();
// The folder relative names are kept against: that of the document's file, or the process's
// current folder when it has no name or its name names no folder.
std::string DocumentFolder();
// The name as a document stores it: relative to the document's folder for an absolute name
// while the document has a file name (a name that cannot be made relative stays as it is);
// unchanged otherwise.
std::string DocumentRelativePath(const std::string& fileName);
// The name as read from a document, made absolute against DocumentFolder(); an empty or
// absolute name is unchanged.
std::string ExpandDocumentPath(const std::string& fileName);

}  // namespace boardctrl
