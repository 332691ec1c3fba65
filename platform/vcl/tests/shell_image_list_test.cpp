#include "platform/vcl/shell_image_list.h"

#include <gtest/gtest.h>

#include "platform/core_testing/test_folder.h"
#include "platform/gdiplus/image.h"
#include "platform/win/shell_icons.h"

namespace vcl {
namespace {

TEST(ShellImageList, OneIndexPerKindOfFileInBothSizes) {
  // No icon theme: the pictures drawn for the kinds, whatever the machine's themes hold.
  platform::testing::TestFolder noThemes("no-icon-themes");
  platform::testing::ScopedEnv env;
  env.set("XDG_DATA_HOME", noThemes.path().string()).set("XDG_DATA_DIRS", noThemes.path().string());
  const int program = SystemImageIndex("/opt/tools/Clock.exe");
  const int text = SystemImageIndex("/home/notes.TXT");
  EXPECT_NE(program, text);
  EXPECT_EQ(SystemImageIndex("/elsewhere/Keyboard.EXE"), program);
  EXPECT_EQ(SystemImageIndex("/home/other.txt"), text);
  for (bool large : {true, false}) {
    SCOPED_TRACE(large ? "large" : "small");
    const TImageList& list = SystemImageList(large);
    EXPECT_EQ(list.Width(), large ? 32 : 16);
    for (auto [index, path] : {std::pair{program, "a.exe"}, {text, "a.txt"}}) {
      const platform::win::ShellIcon icon = platform::win::GetShellFileIcon(path, large);
      const platform::gdiplus::Bitmap* picture = list.Image(index);
      ASSERT_NE(picture, nullptr);
      const auto pixels = picture->lockBits(platform::gdiplus::Bitmap::LockRead);
      for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x)
          ASSERT_EQ(pixels.at(x, y), icon.pixels[static_cast<std::size_t>(y * icon.width + x)]) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace vcl
