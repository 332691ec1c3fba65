#include "platform/vcl/shell_image_list.h"

#include <algorithm>
#include <map>

#include "platform/gdiplus/image.h"
#include "platform/win/shell_icons.h"

namespace vcl {
namespace {

namespace gp = platform::gdiplus;
namespace win = platform::win;

gp::Bitmap toBitmap(const win::ShellIcon& icon) {
  gp::Bitmap picture(icon.width, icon.height);
  auto lock = picture.lockBits(gp::Bitmap::LockWrite);
  for (int y = 0; y < icon.height; ++y)
    std::copy_n(icon.pixels.begin() + static_cast<std::ptrdiff_t>(y) * icon.width, icon.width, lock.row(y));
  return picture;
}

TImageList& makeList(int size) {
  auto* list = new TImageList;
  list->SetWidth(size);
  list->SetHeight(size);
  return *list;
}

}  // namespace

TImageList& SystemImageList(bool large) {
  static TImageList& largeList = makeList(32);
  static TImageList& smallList = makeList(16);
  return large ? largeList : smallList;
}

int SystemImageIndex(const std::string& path) {
  // Both lists grow together, so one index serves both sizes.
  static std::map<win::ShellIconKind, int> indexOfKind;
  const win::ShellIconKind kind = win::ShellIconKindOf(path);
  if (auto it = indexOfKind.find(kind); it != indexOfKind.end()) return it->second;
  const int index = SystemImageList(true).Add(toBitmap(win::GetShellFileIcon(path, true)));
  SystemImageList(false).Add(toBitmap(win::GetShellFileIcon(path, false)));
  indexOfKind.emplace(kind, index);
  return index;
}

}  // namespace vcl
