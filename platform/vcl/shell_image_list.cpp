#include "platform/vcl/shell_image_list.h"

#include <algorithm>
#include <map>
#include <vector>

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
  // Both lists grow together, so one index serves both sizes; files whose kinds show the same
  // picture share its index.
  static std::map<std::vector<std::uint32_t>, int> indexOfPicture;
  win::ShellIcon large = win::GetShellFileIcon(path, true);
  if (auto it = indexOfPicture.find(large.pixels); it != indexOfPicture.end()) return it->second;
  const int index = SystemImageList(true).Add(toBitmap(large));
  SystemImageList(false).Add(toBitmap(win::GetShellFileIcon(path, false)));
  indexOfPicture.emplace(std::move(large.pixels), index);
  return index;
}

}  // namespace vcl
