#pragma once
// The shell's system image list (SHGetFileInfo with SHGFI_SYSICONINDEX): one list per size
// (32 x 32 large, 16 x 16 small) shared by the whole program, holding each picture once; a
// file's index names its kind's picture, added the first time a file showing it is asked for. Main thread only, as the lists' controls are.

#include <string>

#include "platform/vcl/img_list.h"

namespace vcl {

// The program's list of that size (never freed).
TImageList& SystemImageList(bool large);
// The index of the file's icon in both lists (platform/win's picture of the file's kind).
int SystemImageIndex(const std::string& path);

}  // namespace vcl
