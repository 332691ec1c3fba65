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

  // What OpenFile did. The model shows nothing: the program tells a refusal to the user, in
  // the words of RefusalText.
  enum class TOpenResult { Nothing, Opened, FileNotFound, NoApplication };

  // ".jpg", ".jpeg", ".bmp", ".gif", ".wmf", ".emf", ".png", ".ico", ".tif" and ".tiff", in
  // any letter case.
  static bool IsPictureFile(const std::string& fileName);
  // An empty name does nothing. A missing file is FileNotFound; a desktop entry, a program or
  // script, a handler that cannot start or that reports failure are NoApplication (there is no
  // open-with dialog here). Each refusal is logged.
  static TOpenResult OpenFile(const std::string& fileName);
  // The warning for a refusal: CannotFindLinkFile for a missing file, CannotFindApplication
  // for no application; empty for what is no refusal.
  static std::string RefusalText(TOpenResult result);
};

}  // namespace boardctrl
