#include <gtest/gtest.h>

#include "annotation/app/popups/tool_box_form.h"
#include "platform/vcl/shell_image_list.h"
#include "platform/win/shell_icons.h"
#include "popups_fixture.h"

namespace annotation::testing {
namespace {

class ToolBox : public Popups {
 protected:
  // The settings' tool list made of these program files (in the program folder).
  void SetTools(const std::vector<std::string>& files) {
    TToolBoxBtnInfoList& list = *ConfigInfo().ToolBoxBtnInfoList();
    list.Clear();
    for (const std::string& file : files) {
      auto info = std::make_unique<TToolBoxBtnInfo>();
      info->SetFileName((program() / file).string());
      info->ToolName = "tool " + file;
      list.Add(std::move(info));
    }
  }
  TToolBoxForm* Open(int side) {
    TPopupNotices notices;
    notices.OnPopupDestroy = [this] { ++destroyed_; };
    auto* form = zorv::TBaseForm::New<TToolBoxForm>(nullptr, std::move(notices));
    form->ShowAtPoint({side, false});
    return form;
  }
  vcl::TRzToolButton& Button(TToolBoxForm& form, int i) { return *form.tbPopup->GetButton(i); }
  int destroyed_ = 0;
};

TEST_F(ToolBox, SizeFollowsTheNumberOfToolsAndTheBarsSide) {
  for (int n = 0; n <= 3; ++n) {
    SetTools(std::vector<std::string>(static_cast<std::size_t>(n), "Clock.exe"));
    struct Side {
      int side;
      int width, height;
    } sides[] = {{0, 54, 40 * n + 14}, {1, 54, 40 * n + 14}, {2, 40 * n + 14, 54}, {3, 40 * n + 14, 54}};
    for (const Side& s : sides) {
      SCOPED_TRACE(::testing::Message() << n << " tools, side " << s.side);
      TToolBoxForm* form = Open(s.side);
      EXPECT_EQ(form->Width(), s.width);
      EXPECT_EQ(form->Height(), s.height);
      EXPECT_EQ(form->tbPopup->Orientation(), s.side < 2 ? vcl::orVertical : vcl::orHorizontal);
      for (int i = 0; i < n; ++i) {
        const vcl::TRzToolButton& b = Button(*form, i);
        EXPECT_EQ(b.Width(), 40);
        EXPECT_EQ(b.Height(), 40);
        EXPECT_EQ(s.side < 2 ? b.Top() : b.Left(), 40 * i);
      }
      delete form;
    }
  }
}

TEST_F(ToolBox, EachButtonShowsItsFileKindsIcon) {
  SetTools({"Clock.exe", "notes.txt", "Keyboard.exe", "missing.pdf"});
  TToolBoxForm* form = Open(1);
  ASSERT_EQ(form->tbPopup->GetButtonCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const std::string path = ConfigInfo().ToolBoxBtnInfoList()->GetItems(i)->GetFullPath();
    SCOPED_TRACE(path);
    const vcl::TRzToolButton& b = Button(*form, i);
    EXPECT_EQ(b.Hint(), ConfigInfo().ToolBoxBtnInfoList()->GetItems(i)->ToolName);
    ASSERT_EQ(b.Images(), &vcl::SystemImageList(true));
    const gp::Bitmap* picture = vcl::SystemImageList(true).Image(b.ImageIndex());
    ASSERT_NE(picture, nullptr);
    const win::ShellIcon icon = win::GetShellFileIcon(path, true);
    const auto pixels = picture->lockBits(gp::Bitmap::LockRead);
    EXPECT_EQ(pixels.at(8, 22), icon.pixels[22 * 32 + 8]);  // the kind's coloured band
  }
  EXPECT_EQ(Button(*form, 0).ImageIndex(), Button(*form, 2).ImageIndex());
  EXPECT_NE(Button(*form, 0).ImageIndex(), Button(*form, 1).ImageIndex());
  EXPECT_NE(Button(*form, 1).ImageIndex(), Button(*form, 3).ImageIndex());
}

TEST_F(ToolBox, ClickRunsTheToolAndSavesTheChoiceOverWhatOthersWrote) {
  const std::string clock = makeProgram("Clock.exe");
  SetTools({"Keyboard.exe", "Clock.exe", "Missing.exe"});
  ConfigInfo().Save();
  {
    // Another program writes the file after this one loaded it.
    TConfigInfo other;
    other.ScreenMarkInfo()->BigEraserSize = 77;
    ASSERT_TRUE(other.Save());
  }
  struct Case {
    const char* name;
    int button;
    std::vector<std::string> started;
  } cases[] = {
      {"an existing program", 1, {"start [" + clock + "]"}},
      // The shell's failure to start a missing file is not shown.
      {"a missing program keeps its button", 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    launcher_.clear();
    destroyed_ = 0;
    TToolBoxForm* form = Open(1);
    auto [x, y] = OnScreen(Button(*form, c.button), 20, 20);
    vcl::SendMouseClick(vcl::mbLeft, x, y);
    EXPECT_FALSE(form->Visible());
    vcl::Application().ProcessMessages();
    EXPECT_FALSE(Alive(form));
    EXPECT_EQ(destroyed_, 1);
    if (!c.started.empty()) {
      EXPECT_EQ(describe(launcher_.requests()), c.started);
    }
    TConfigInfo onDisk;
    EXPECT_EQ(onDisk.ToolBoxBtnInfoList()->SelectedIndex, c.button);
    EXPECT_EQ(onDisk.ScreenMarkInfo()->BigEraserSize, 77);
  }
}

TEST_F(ToolBox, RightClickRunsNothingAndCloses) {
  makeProgram("Clock.exe");
  SetTools({"Clock.exe"});
  ConfigInfo().ToolBoxBtnInfoList()->SelectedIndex = 0;
  ConfigInfo().Save();
  const std::string before = ConfigBytes();
  TToolBoxForm* form = Open(3);
  auto [x, y] = OnScreen(Button(*form, 0), 20, 20);
  vcl::SendMouseClick(vcl::mbRight, x, y);
  vcl::Application().ProcessMessages();
  EXPECT_FALSE(Alive(form));
  EXPECT_EQ(destroyed_, 1);
  EXPECT_TRUE(launcher_.requests().empty());
  EXPECT_EQ(ConfigBytes(), before);
}

}  // namespace
}  // namespace annotation::testing
