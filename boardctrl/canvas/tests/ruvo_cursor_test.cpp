#include "boardctrl/canvas/ruvo_cursor.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "boardctrl/model/cursor_shapes.h"
#include "platform/gdiplus/image.h"
#include "platform/persistent.h"
#include "platform/vcl/screen_object.h"

namespace boardctrl {
namespace {

namespace gp = platform::gdiplus;

int Alpha(gp::ARGB c) { return static_cast<int>(c >> 24); }

TEST(BoardCursors, CursorsAreInstalledForTheObjectsLife) {
  {
    TRuvoCursor cursors;
    for (int id = TRuvoCursor::kFirstId; id <= TRuvoCursor::kLastId; ++id) {
      SCOPED_TRACE(id);
      vcl::HCURSOR cursor = vcl::Screen().FindCursor(id);
      ASSERT_NE(cursor, nullptr);
      EXPECT_EQ(cursor->Picture.width(), 32);
      EXPECT_EQ(cursor->Picture.height(), 32);
      EXPECT_TRUE(cursor->HotX >= 0 && cursor->HotX < 32 && cursor->HotY >= 0 && cursor->HotY < 32);
      // Arrows point with their ink (the rotate and point cursors aim at a clear centre).
      if (id != 312 && id != 314) {
        EXPECT_GT(Alpha(cursor->Picture.pixel(cursor->HotX, cursor->HotY)), 0);
      }
    }
    EXPECT_EQ(vcl::Screen().FindCursor(300)->HotX, 16);
    EXPECT_EQ(vcl::Screen().FindCursor(300)->HotY, 16);
    // The vertical double arrow is tall and narrow, the horizontal one wide and flat.
    const gp::Bitmap& vertical = vcl::Screen().FindCursor(300)->Picture;
    EXPECT_GT(Alpha(vertical.pixel(16, 4)), 0);
    EXPECT_EQ(Alpha(vertical.pixel(4, 16)), 0);
    const gp::Bitmap& horizontal = vcl::Screen().FindCursor(301)->Picture;
    EXPECT_EQ(Alpha(horizontal.pixel(16, 4)), 0);
    EXPECT_GT(Alpha(horizontal.pixel(4, 16)), 0);
  }
  for (int id = TRuvoCursor::kFirstId; id <= TRuvoCursor::kLastId; ++id) EXPECT_EQ(vcl::Screen().FindCursor(id), nullptr);
}

TEST(BoardCursors, BoardCursorsAreTheirIds) { EXPECT_EQ(TRuvoCursor::GetCursor(312), 312); }

// A set of files of our own: one cursor for a test class, under the class's name in capitals.
struct TestCursorFiles {
  TestCursorFiles() {
    gp::Bitmap picture(32, 32);
    picture.setPixel(5, 6, 0xFF123456);
    png = picture.encode(gp::ImageFormat::Png);
    files = {platform::EmbeddedFile{"cursors.txt", std::span(reinterpret_cast<const std::uint8_t*>(list.data()), list.size())},
             platform::EmbeddedFile{"cursors/TTESTRECTMETA.png", png}};
  }
  std::string list = "# test\nTTESTRECTMETA 5 6\n";
  std::vector<std::uint8_t> png;
  std::vector<platform::EmbeddedFile> files;
};

const platform::TClassInfo& TestClass(const char* name, const platform::TClassInfo* parent) {
  // Registered for the life of the program, as every class is.
  return *new platform::TClassInfo(name, parent, nullptr, {});
}

TEST(BoardCursors, MetaClassesTakeTheCursorOfTheirNearestAncestor) {
  static const platform::TClassInfo& base = TestClass("TTestBoardMeta", &platform::TObject::ClassInfo());
  static const platform::TClassInfo& rect = TestClass("TTestRectMeta", &base);
  static const platform::TClassInfo& square = TestClass("TTestSquareMeta", &rect);
  // The board's own text meta once it exists, a stand-in of that name before.
  static const platform::TClassInfo* text =
      platform::FindClass("TTextMeta") ? platform::FindClass("TTextMeta") : &TestClass("TTextMeta", &base);

  TestCursorFiles test;
  const platform::EmbeddedFiles files{test.files};
  TRuvoCursor cursors(files);
  vcl::Screen().RemoveCursor(TRuvoCursor::kMetaClassCursor);

  EXPECT_EQ(cursors.CursorForMetaClass(&square), TRuvoCursor::kMetaClassCursor);
  vcl::HCURSOR installed = vcl::Screen().FindCursor(TRuvoCursor::kMetaClassCursor);
  ASSERT_NE(installed, nullptr);
  EXPECT_EQ(installed->Picture.pixel(5, 6), 0xFF123456u);
  EXPECT_EQ(installed->HotX, 5);
  EXPECT_EQ(installed->HotY, 6);
  EXPECT_EQ(cursors.CursorForMetaClass(&rect), TRuvoCursor::kMetaClassCursor);

  vcl::Screen().RemoveCursor(TRuvoCursor::kMetaClassCursor);
  EXPECT_EQ(cursors.CursorForMetaClass(&base), vcl::crDefault);
  EXPECT_EQ(cursors.CursorForMetaClass(nullptr), vcl::crDefault);
  EXPECT_EQ(vcl::Screen().FindCursor(TRuvoCursor::kMetaClassCursor), nullptr);
  EXPECT_EQ(cursors.CursorForMetaClass(text), vcl::crIBeam);

  // A cursor handed in wins over the class's own.
  auto own = std::make_shared<vcl::TCursorImage>(vcl::TCursorImage{gp::Bitmap(16, 16), 8, 8});
  EXPECT_EQ(cursors.CursorForMetaClass(&square, own), TRuvoCursor::kMetaClassCursor);
  EXPECT_EQ(vcl::Screen().FindCursor(TRuvoCursor::kMetaClassCursor), own);
  vcl::Screen().RemoveCursor(TRuvoCursor::kMetaClassCursor);
}

}  // namespace
}  // namespace boardctrl
