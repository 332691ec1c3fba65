// The board's clipboard format and the opening of linked files.
#include "boardctrl/model/board_clipboard.h"
#include "boardctrl/model/board_file_routines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "boardctrl/model/board_texts.h"
#include "platform/core_testing/test_folder.h"
#include "platform/debug_output.h"
#include "platform/launcher.h"
#include "platform/win/clipboard.h"

namespace boardctrl {
namespace {

namespace fs = std::filesystem;
namespace win = platform::win;

TEST(BoardClipboard, BytesGoUnderTheBoardFormatAndComeBackWhole) {
  const std::string bytes("<TContainerList>\0\xFF tail", 23);
  std::stringstream out(bytes);
  out.seekg(5);  // the whole stream goes, not what is left to read
  TRuvoMetaClipboard::SetData(out);
  EXPECT_TRUE(TRuvoMetaClipboard::HasData());
  EXPECT_EQ(win::RegisterClipboardFormat("{cddc60e2-1aa1-4d62-ba5f-0a5ee66a26cf}"), TRuvoMetaClipboard::Format());

  std::stringstream in("something longer than what comes back from the clipboard");
  in.seekg(7);
  TRuvoMetaClipboard::GetData(in);
  EXPECT_EQ(in.str(), bytes);
  EXPECT_EQ(in.tellg(), 0);

  // Text put there by another program replaces the board's data and leaves the stream alone.
  ASSERT_TRUE(win::SetClipboardText("plain text"));
  EXPECT_FALSE(TRuvoMetaClipboard::HasData());
  std::stringstream untouched("kept");
  untouched.seekg(2);
  TRuvoMetaClipboard::GetData(untouched);
  EXPECT_EQ(untouched.str(), "kept");
  EXPECT_EQ(untouched.tellg(), 2);
}

// Board data over the limit is refused with a log line; at the limit it is read.
TEST(BoardFiles, BoardDataOverItsLimitIsNotReadFromTheClipboard) {
  std::vector<std::string> log;
  platform::setDebugOutputSink([&log](std::string_view line) { log.emplace_back(line); });
  for (const std::size_t size : {TRuvoMetaClipboard::kMaxDataBytes, TRuvoMetaClipboard::kMaxDataBytes + 1}) {
    SCOPED_TRACE(size);
    log.clear();
    {
      std::stringstream out(std::string(size, ' '));
      TRuvoMetaClipboard::SetData(out);
    }
    std::stringstream in("kept");
    TRuvoMetaClipboard::GetData(in);
    const bool read = size <= TRuvoMetaClipboard::kMaxDataBytes;
    EXPECT_EQ(in.str().size(), read ? size : 4u);
    ASSERT_EQ(log.size(), read ? 0u : 1u);
    if (!read) {
      EXPECT_NE(log[0].find(std::to_string(size) + " bytes"), std::string::npos) << log[0];
    }
  }
  platform::setDebugOutputSink({});
  TClipboardOpen open;
  win::EmptyClipboard();
}

TEST(BoardFiles, PictureFilesAreKnownByTheirExtension) {
  const std::pair<const char*, bool> cases[] = {
      {"a.jpg", true}, {"B.JPG", true}, {"c.Jpeg", true}, {"d.bmp", true},  {"e.gif", true},
      {"f.wmf", true}, {"g.emf", true}, {"h.png", true},  {"i.ico", true},  {"j.tif", true},
      {"k.TIFF", true}, {"l.jpe", false}, {"m.webp", false}, {"jpg", false}, {"", false}, {"dir.png/x", false},
  };
  for (const auto& [name, picture] : cases) EXPECT_EQ(TRuvoSysfn::IsPictureFile(name), picture) << name;
}

class OpenLinkedFile : public ::testing::Test {
 protected:
  OpenLinkedFile() {
    env_.set("XDG_DATA_HOME", (root_ / "data").string());
    env_.set("XDG_DATA_DIRS", (root_ / "none").string());
  }
  std::string Write(const std::string& name, const std::string& bytes, bool executable = false) {
    const fs::path p = root_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    if (executable) fs::permissions(p, fs::perms::owner_exec, fs::perm_options::add);
    return p.string();
  }
  // Opens the file, keeping the warning its refusal has for the user.
  TRuvoSysfn::TOpenResult Open(const std::string& name) {
    const TRuvoSysfn::TOpenResult result = TRuvoSysfn::OpenFile(name);
    if (std::string text = TRuvoSysfn::RefusalText(result); !text.empty()) warnings_.push_back(std::move(text));
    return result;
  }
  const std::vector<std::string>& Warnings() const { return warnings_; }

  platform::testing::TestFolder folder_{"board_files"};
  const fs::path& root_ = folder_.path();
  platform::testing::ScopedEnv env_;
  platform::RecordingLauncher launcher_;
  platform::ScopedLauncher installed_{launcher_};
  std::vector<std::string> warnings_;
};

TEST_F(OpenLinkedFile, DocumentsAndShortcutTargetsReachTheHandlerAsOneArgument) {
  const std::string doc = Write("lesson plan; rm -rf ~ $(x).docx", "PK");
  const std::string picture = Write("photo.png", "\x89PNG");
  fs::create_symlink(picture, root_ / "photo shortcut.lnk");

  EXPECT_EQ(Open(doc), TRuvoSysfn::TOpenResult::Opened);
  EXPECT_EQ(Open((root_ / "photo shortcut.lnk").string()), TRuvoSysfn::TOpenResult::Opened);
  EXPECT_EQ(Open(""), TRuvoSysfn::TOpenResult::Nothing);

  const auto requests = launcher_.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].kind, platform::RecordingLauncher::Request::Open);
  EXPECT_EQ(requests[0].target, doc);
  EXPECT_EQ(requests[1].target, fs::canonical(picture).string());
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(OpenLinkedFile, ProgramsScriptsAndDesktopEntriesStartNothing) {
  const std::string& noApp = TRuvoStrs().CannotFindApplication;
  const std::string tool = Write("tool", "data", true);
  fs::create_symlink(tool, root_ / "tool.lnk");
  const std::string cases[] = {
      tool,
      Write("script", "#!/bin/sh\necho hi\n"),
      Write("setup.exe", "MZ"),
      Write("go.sh", "echo hi"),
      Write("Start.desktop", "[Desktop Entry]\nType=Link\nURL=file:///etc/passwd\n"),
      (root_ / "tool.lnk").string(),
  };
  for (const std::string& name : cases) {
    SCOPED_TRACE(name);
    warnings_.clear();
    EXPECT_EQ(Open(name), TRuvoSysfn::TOpenResult::NoApplication);
    EXPECT_EQ(Warnings(), std::vector<std::string>{noApp});
  }
  EXPECT_TRUE(launcher_.requests().empty());
}

TEST_F(OpenLinkedFile, MissingFilesAndFailingHandlersAreTold) {
  const TRuvoStr& texts = TRuvoStrs();
  EXPECT_EQ(Open((root_ / "gone.docx").string()), TRuvoSysfn::TOpenResult::FileNotFound);
  fs::create_symlink(root_ / "gone.docx", root_ / "dangling.lnk");
  EXPECT_EQ(Open((root_ / "dangling.lnk").string()), TRuvoSysfn::TOpenResult::FileNotFound);
  EXPECT_TRUE(launcher_.requests().empty());

  const std::string doc = Write("notes.odt", "PK");
  launcher_.setExitCode(3);  // the handler found no application
  EXPECT_EQ(Open(doc), TRuvoSysfn::TOpenResult::NoApplication);
  launcher_.setExitCode(0);
  launcher_.setFailing(true);  // no handler at all
  EXPECT_EQ(Open(doc), TRuvoSysfn::TOpenResult::NoApplication);
  EXPECT_EQ(Warnings(), (std::vector<std::string>{texts.CannotFindLinkFile, texts.CannotFindLinkFile,
                                                  texts.CannotFindApplication, texts.CannotFindApplication}));
}

}  // namespace
}  // namespace boardctrl
