#pragma once
// TRuvoSysfn: whether a file is a picture, and opening the file a container's hyperlink or a
// picture's link names.
//
// Those names come from board documents, which are outside input: a received board could
// name a program or a script. So a linked file is only ever handed to the user's handler for
// documents (platform::launcher().openDocument, the name as one argument), after a symbolic
// link is followed to its target; desktop entries and targets that would run as programs
// (platform::isProgramFile) are refused, and nothing is started.

#include <string>

namespace boardctrl {

class TRuvoSysfn {
 public:
  TRuvoSysfn() = delete;

  // What OpenFile did; each refusal has shown its warning box.
  enum class TOpenResult { Nothing, Opened, FileNotFound, NoApplication };

  // ".jpg", ".jpeg", ".bmp", ".gif", ".wmf", ".emf", ".png", ".ico", ".tif" and ".tiff", in
  // any letter case.
  static bool IsPictureFile(const std::string& fileName);
  // An empty name does nothing. A missing file shows the warning CannotFindLinkFile; a
  // desktop entry, a program or script, a handler that cannot start or that reports failure
  // show CannotFindApplication (there is no open-with dialog here).
  static TOpenResult OpenFile(const std::string& fileName);
};

}  // namespace boardctrl
