#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "base/image_ex.h"
#include "boardctrl/model/board_clipboard.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/testing/test_metas.h"
#include "document_fixture.h"
#include "platform/core_testing/test_folder.h"
#include "platform/gdiplus/image.h"
#include "platform/win/clipboard.h"

namespace boardctrl {

// A box that cannot be written.
class TUnsavableTestMeta : public testing::TTestPathMeta {
  BOARD_META(TUnsavableTestMeta, testing::TTestPathMeta)
 public:
  explicit TUnsavableTestMeta(TContainer* owner) : TTestPathMeta(owner) {}
  void SaveToXmlNode(platform::XmlNode) override { throw std::runtime_error("cannot be written"); }
};
ZORV_PUBLISHED(TUnsavableTestMeta)
BOARD_META_CLASS(TUnsavableTestMeta, testing::TTestPathMetaClass)

namespace {

namespace gp = platform::gdiplus;
namespace win = platform::win;
using testing::DocumentTest;

class CopySelection : public DocumentTest {
 protected:
  CopySelection() {
    GetMetaClassList().Register(TUnsavableTestMeta::MetaClassInfo());
    win::SetClipboardText("before");
  }
  // Whether another thread could open the clipboard now (it is not left open).
  static bool ClipboardFree() {
    bool opened = false;
    std::thread other([&] {
      opened = win::OpenClipboard(0);
      if (opened) win::CloseClipboard();
    });
    other.join();
    return opened;
  }
};

TEST_F(CopySelection, PutsThePictureAndTheBoardFormatWhichReadsBackAsTheSameContainers) {
  TContainer& box = Box(10, 10, 40);
  TContainer& stroke = Add("TNormalPenMeta", {{60, 70}, {90, 90}, {120, 70}});
  Box(200, 200);
  Select({&box, &stroke});
  Doc().CopySelection();
  EXPECT_TRUE(ClipboardFree());
  EXPECT_EQ(win::GetClipboardText(), "") << "emptied first";
  ASSERT_TRUE(TRuvoMetaClipboard::HasData());

  std::stringstream stream;
  TRuvoMetaClipboard::GetData(stream);
  EXPECT_NE(stream.str().find("<TSelectContList"), std::string::npos) << "the selection list's class is the root";
  TContainerList pasted;
  pasted.LoadFromStream(stream);
  ASSERT_EQ(pasted.Count(), 2);
  EXPECT_EQ(pasted.GetCont(0)->SaveToString(zorv::TBaseFlavour::Annotation),
            box.SaveToString(zorv::TBaseFlavour::Annotation));
  EXPECT_EQ(pasted.GetCont(1)->SaveToString(zorv::TBaseFlavour::Annotation),
            stroke.SaveToString(zorv::TBaseFlavour::Annotation));

  // The picture is the selection drawn as DrawToImage draws it.
  gp::Bitmap drawn(1, 1);
  ASSERT_TRUE(Doc().Selection().DrawToImage(drawn));
  ASSERT_TRUE(win::IsClipboardFormatAvailable(win::CF_BITMAP));
  zorv::TZorvImageEx picture;
  picture.LoadFromClipboard();
  ASSERT_EQ(picture.GetWidth(), drawn.width());
  ASSERT_EQ(picture.GetHeight(), drawn.height());
  const gp::Bitmap& pasted_picture = picture.GetGPImage();
  for (auto [x, y] : {std::pair{20, 20}, {1, 1}, {drawn.width() - 2, drawn.height() - 2}})
    EXPECT_EQ(pasted_picture.pixel(x, y) | 0xFF000000, drawn.pixel(x, y) | 0xFF000000) << x << "," << y;

  // An empty selection copies nothing.
  const std::uint32_t sequence = win::GetClipboardSequenceNumber();
  Doc().ClearSelection();
  Doc().CopySelection();
  EXPECT_EQ(win::GetClipboardSequenceNumber(), sequence);
}

// Copied from a board whose document lies in one folder, read back outside any document: a
// linked file is still the same file.
TEST_F(CopySelection, ALinkedFileNameIsCopiedWhole) {
  platform::testing::TestFolder folder{"copied_links"};
  const std::filesystem::path sheet = folder.path() / "mine" / "sheet.pdf";
  DesignData().DocFileName = (folder.path() / "mine" / "lesson.rvg").string();
  std::filesystem::create_directories(folder.path() / "mine");
  std::filesystem::create_directories(folder.path() / "other");
  TContainer& link = Box(10, 10);
  link.Prop()->UrlType = cutFileName;
  link.Prop()->UrlValueFileName = sheet.string();
  Select({&link});
  Doc().CopySelection();
  EXPECT_EQ(link.Prop()->UrlValueFileName, sheet.string());

  std::stringstream stream;
  TRuvoMetaClipboard::GetData(stream);
  TContainerList pasted;
  pasted.LoadFromStream(stream);
  ASSERT_EQ(pasted.Count(), 1);
  EXPECT_EQ(pasted.GetCont(0)->Prop()->UrlValueFileName, sheet.string());
}

TEST_F(CopySelection, TheClipboardIsClosedAgainWhenTheCopyFails) {
  TContainer& box = Box(10, 10);
  TContainer& unsavable = Add("TUnsavableTestMeta", {{50, 50}, {70, 70}});
  Select({&box, &unsavable});
  EXPECT_THROW(Doc().CopySelection(), std::runtime_error);
  EXPECT_TRUE(ClipboardFree());
  EXPECT_FALSE(TRuvoMetaClipboard::HasData());

  // Held by another thread: the copy fails as the clipboard does, and changes nothing.
  Select({&box});
  win::SetClipboardText("kept");
  bool held = false, release = false;
  std::mutex lock;
  std::condition_variable changed;
  std::thread holder([&] {
    std::unique_lock guard(lock);
    held = win::OpenClipboard(0);
    changed.notify_all();
    changed.wait(guard, [&] { return release; });
    win::CloseClipboard();
  });
  {
    std::unique_lock guard(lock);
    changed.wait(guard, [&] { return held; });
  }
  EXPECT_THROW(Doc().CopySelection(), EClipboardError);
  {
    std::lock_guard guard(lock);
    release = true;
  }
  changed.notify_all();
  holder.join();
  EXPECT_EQ(win::GetClipboardText(), "kept");
}

}  // namespace
}  // namespace boardctrl
