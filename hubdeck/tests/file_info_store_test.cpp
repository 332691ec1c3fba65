#include "file_info_store.h"

#include <gtest/gtest.h>

#include "command_hub.h"
#include "data_folders.h"
#include "hub_fixture.h"

namespace hubdeck {
namespace {

namespace fs = std::filesystem;
using testing::HubFixture;

class FileInfoStore : public HubFixture {
 protected:
  fs::path UserFile(int user, const std::string& date) const {
    return DataDir() / "ZorvOfficeFileInfo" / std::to_string(user) / date / "ZorvOfficeFileInfo.fis";
  }
  static std::string OneRecord(int id, const std::string& name, int slide) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TResourceFiles><FileInfoList><Items>"
           "<TFileInfo FileId=\"" + std::to_string(id) + "\" FileName=\"" + name + "\" GoSlideIndex=\"" +
           std::to_string(slide) + "\"/></Items></FileInfoList></TResourceFiles>\n";
  }
};

TEST_F(FileInfoStore, KeptDatesAreTodayAndTheSevenDaysBefore) {
  EXPECT_EQ(KeptDates(), (std::vector<std::string>{"2026-03-03", "2026-03-04", "2026-03-05", "2026-03-06",
                                                   "2026-03-07", "2026-03-08", "2026-03-09", "2026-03-10"}));
}

TEST_F(FileInfoStore, TheFirstSaveCreatesTodaysFileAndTheNextStartReadsIt) {
  TFileInfoStore store(Logger());
  store.SetUserId(7);
  EXPECT_FALSE(fs::exists(UserFile(7, "2026-03-10")));
  store.SaveFileInfoToXML(3, "/docs/Lesson.pptx", 4);
  store.SaveFileInfoToXML(5, "/docs/Other.pptx", 2);
  store.SaveFileInfoToXML(3, "/docs/Lesson.pptx", 6);
  ASSERT_TRUE(fs::exists(UserFile(7, "2026-03-10")));
  EXPECT_TRUE(Logged(" (SaveFileInfoToXML) 保存的页码111111:oFileInfo.GoSlideIndex:6"));
  std::string xml = ReadFile(UserFile(7, "2026-03-10"));
  EXPECT_NE(xml.find(R"(<TFileInfo FileId="3" FileName="/docs/Lesson.pptx" GoSlideIndex="6")"), std::string::npos)
      << xml;

  TFileInfoStore next(Logger());
  next.SetUserId(7);
  EXPECT_EQ(next.IndexOfFileInfo(5), 1);
  EXPECT_EQ(next.IndexOfFileInfo(9), -1);
  EXPECT_EQ(next.GetSavedSlideIndex("/docs/Lesson.pptx"), 6);
  EXPECT_EQ(next.GetSavedSlideIndex("/docs/lesson.pptx"), -1) << "names compare with case";
}

TEST_F(FileInfoStore, RecordsWithinTheKeptDaysAreFoundAndCarriedToToday) {
  WriteFile(UserFile(7, "2026-03-08"), OneRecord(3, "/docs/a.pptx", 4));
  WriteFile(UserFile(7, "2026-03-01"), OneRecord(3, "/docs/a.pptx", 99));  // nine days old: outside
  TFileInfoStore store(Logger());
  store.SetUserId(7);
  EXPECT_EQ(store.GetSavedSlideIndex("/docs/a.pptx"), 4);
  store.SaveFileInfoToXML(8, "/docs/b.pptx", 2);
  // Today's file carries both records, so nothing is lost when the old folder ages out.
  TFileInfoStore later(Logger());
  fs::remove_all(UserFile(7, "2026-03-08").parent_path());
  later.SetUserId(7);
  EXPECT_EQ(later.GetSavedSlideIndex("/docs/a.pptx"), 4);
  EXPECT_EQ(later.GetSavedSlideIndex("/docs/b.pptx"), 2);
}

TEST_F(FileInfoStore, SwitchingUsersLoadsEachUsersRecords) {
  WriteFile(UserFile(7, "2026-03-10"), OneRecord(1, "seven", 7));
  WriteFile(UserFile(8, "2026-03-09"), OneRecord(1, "eight", 8));
  TFileInfoStore store(Logger());
  store.SetUserId(7);
  EXPECT_EQ(store.GetSavedSlideIndex("seven"), 7);
  store.SetUserId(8);
  EXPECT_EQ(store.GetSavedSlideIndex("seven"), -1);
  EXPECT_EQ(store.GetSavedSlideIndex("eight"), 8);
  WriteFile(UserFile(7, "2026-03-10"), OneRecord(1, "seven", 9));
  store.SetUserId(7);
  EXPECT_EQ(store.GetSavedSlideIndex("seven"), 9) << "7's file is read again";
}

TEST_F(FileInfoStore, AnUnreadableFileIsSetAsideAndTheUserStartsEmpty) {
  WriteFile(UserFile(7, "2026-03-09"), "<TResourceFiles><FileInfoList><Items><TFileInfo FileId=\"x\"/>");
  TFileInfoStore store(Logger());
  store.SetUserId(7);
  ASSERT_NE(store.Records(), nullptr);
  EXPECT_EQ(store.Records()->FileInfoList()->Count(), 0);
  EXPECT_FALSE(fs::exists(UserFile(7, "2026-03-09")));
  bool asideKept = false;
  for (const auto& e : fs::directory_iterator(UserFile(7, "2026-03-09").parent_path()))
    asideKept |= e.path().filename().string().rfind("ZorvOfficeFileInfo.fis.broken-20260310-091502", 0) == 0;
  EXPECT_TRUE(asideKept);
  store.SaveFileInfoToXML(1, "new", 2);
  EXPECT_TRUE(fs::exists(UserFile(7, "2026-03-10")));

}

// Today's copy damaged as a full disk, a crash or a stray program leaves it, beside yesterday's
// good copy: a copy that does not read whole is set aside and yesterday's records serve; a bad
// value only skips that value.
struct DamagedRecords {
  const char* name;
  std::string today;  // today's file
  bool setAside;      // today's copy is unreadable
  std::vector<std::pair<std::string, int>> slides;  // file name -> slide found after the load
  friend void PrintTo(const DamagedRecords& c, std::ostream* os) { *os << c.name; }
};

class DamagedRecordsFile : public FileInfoStore, public ::testing::WithParamInterface<DamagedRecords> {};

TEST_P(DamagedRecordsFile, TheNewestReadableCopyServesAndABadValueSkipsOnlyItself) {
  const DamagedRecords& c = GetParam();
  WriteFile(UserFile(7, "2026-03-09"), OneRecord(3, "/docs/a.pptx", 4));
  WriteFile(UserFile(7, "2026-03-10"), c.today);
  TFileInfoStore store(Logger());
  store.SetUserId(7);
  ASSERT_NE(store.Records(), nullptr);
  for (const auto& [name, slide] : c.slides) EXPECT_EQ(store.GetSavedSlideIndex(name), slide) << name;
  EXPECT_EQ(fs::exists(UserFile(7, "2026-03-10")), !c.setAside);
  EXPECT_EQ(LoggedStartingWith(" (SetUserId) unreadable file set aside as " + UserFile(7, "2026-03-10").string()),
            c.setAside);
  // The next save writes what was loaded, whole, to today's file.
  store.SaveFileInfoToXML(8, "/docs/b.pptx", 2);
  TFileInfoStore next(Logger());
  next.SetUserId(7);
  for (const auto& [name, slide] : c.slides) EXPECT_EQ(next.GetSavedSlideIndex(name), slide) << name;
  EXPECT_EQ(next.GetSavedSlideIndex("/docs/b.pptx"), 2);
}

std::string TwoRecords(const std::string& firstId, const std::string& firstSlide) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TResourceFiles><FileInfoList><Items>"
         "<TFileInfo FileId=\"" + firstId + "\" FileName=\"/docs/a.pptx\" GoSlideIndex=\"" + firstSlide + "\"/>"
         "<TFileInfo FileId=\"5\" FileName=\"/docs/c.pptx\" GoSlideIndex=\"9\"/>"
         "</Items></FileInfoList></TResourceFiles>\n";
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedRecordsFile,
    ::testing::Values(
        DamagedRecords{"Cut", TwoRecords("3", "7").substr(0, 120), true, {{"/docs/a.pptx", 4}, {"/docs/c.pptx", -1}}},
        DamagedRecords{"RandomBytes", std::string("\x8f\x01\xfe<\x00\x7fzz\xc3(", 10), true, {{"/docs/a.pptx", 4}}},
        DamagedRecords{"Empty", "", true, {{"/docs/a.pptx", 4}}},
        DamagedRecords{"HugeFileId", TwoRecords("1e20", "7"), false, {{"/docs/a.pptx", 7}, {"/docs/c.pptx", 9}}},
        DamagedRecords{"SlideNoNumber", TwoRecords("3", "one"), false, {{"/docs/a.pptx", 1}, {"/docs/c.pptx", 9}}},
        DamagedRecords{"Whole", TwoRecords("3", "7"), false, {{"/docs/a.pptx", 7}, {"/docs/c.pptx", 9}}}),
    [](const ::testing::TestParamInfo<DamagedRecords>& info) { return std::string(info.param.name); });

TEST_F(FileInfoStore, ABadValueIsLoggedWithItsFile) {
  WriteFile(UserFile(7, "2026-03-10"), TwoRecords("1e20", "7"));
  TFileInfoStore store(Logger());
  store.SetUserId(7);
  EXPECT_TRUE(LoggedStartingWith(" (SetUserId) " + UserFile(7, "2026-03-10").string() + ": TFileInfo FileId=\"1e20\""));
  EXPECT_EQ(store.IndexOfFileInfo(5), 1);
}

TEST_F(FileInfoStore, SaveErrorsAreLogged) {
  WriteFile(DataDir() / "ZorvOfficeFileInfo/7", "a file where the user's folder should be");
  TFileInfoStore store(Logger());
  store.SetUserId(7);
  store.SaveFileInfoToXML(1, "x", 1);
  EXPECT_TRUE(LoggedStartingWith(" (SaveFileInfoToXML)Error:"));
}

TEST_F(FileInfoStore, PruningKeepsTheLastEightDates) {
  const fs::path user = DataDir() / "ZorvOfficeFileInfo/7";
  for (int day = 1; day <= 10; ++day) {
    char date[16];
    std::snprintf(date, sizeof date, "2026-03-%02d", day);
    WriteFile(user / date / "ZorvOfficeFileInfo.fis", OneRecord(1, "x", day));
  }
  fs::create_directories(user / "notes/inner");
  WriteFile(user / "readme.txt", "kept");
  fs::create_directories(tmp_ / "elsewhere");
  WriteFile(tmp_ / "elsewhere/precious", "kept");
  fs::create_directory_symlink(tmp_ / "elsewhere", user / "linked");

  TFileInfoStore store(Logger());
  store.SetUserId(7);
  store.ClearFileInfos("");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(user)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"2026-03-03", "2026-03-04", "2026-03-05", "2026-03-06", "2026-03-07",
                                            "2026-03-08", "2026-03-09", "2026-03-10", "readme.txt"}));
  EXPECT_TRUE(fs::exists(tmp_ / "elsewhere/precious")) << "a link goes, not what it points to";
  EXPECT_TRUE(Logged("(ClearFileInfos) 删除的文件夹:" + user.string() + "/2026-03-02"));
  EXPECT_TRUE(Logged("(ClearFileInfos) 保留的文件夹:" + user.string() + "/2026-03-10"));
  EXPECT_TRUE(Logged("(ClearFileInfos) 删除的文件夹:" + user.string() + "/notes"));
  store.ClearFileInfos((tmp_ / "missing").string());  // nothing to prune
}

TEST_F(FileInfoStore, StartPrunesTheUsersRecordsAndTheActivitysStrokes) {
  WriteFile(DataDir() / "ZorvOfficeFileInfo/0/2026-01-01/ZorvOfficeFileInfo.fis", "old");
  WriteFile(DataDir() / "0/2026-01-01/1/3.stos", "old");
  WriteFile(DataDir() / "0/2026-03-09/1/3.stos", "kept");
  WriteFile(DataDir() / "5/2026-01-01/1/3.stos", "another activity: kept");
  TCommandHub hub(Logger());
  hub.ClearDataFolders();
  EXPECT_FALSE(fs::exists(DataDir() / "ZorvOfficeFileInfo/0/2026-01-01"));
  EXPECT_FALSE(fs::exists(DataDir() / "0/2026-01-01"));
  EXPECT_TRUE(fs::exists(DataDir() / "0/2026-03-09/1/3.stos"));
  EXPECT_TRUE(fs::exists(DataDir() / "5/2026-01-01/1/3.stos"));
  EXPECT_TRUE(fs::exists(DataDir() / "ZorvOfficeFileInfo")) << "never taken for an old day";
}

TEST_F(FileInfoStore, StartPrunesWithTheUserAndActivityOfTheStartCommand) {
  WriteFile(DataDir() / "ZorvOfficeFileInfo/7/2026-01-01/ZorvOfficeFileInfo.fis", "old");
  WriteFile(DataDir() / "ZorvOfficeFileInfo/0/2026-01-01/ZorvOfficeFileInfo.fis", "another user: kept");
  WriteFile(DataDir() / "5/2026-01-01/1/3.stos", "old");
  WriteFile(DataDir() / "0/2026-01-01/1/3.stos", "another activity: kept");
  TCommandHub hub(Logger());
  hub.DoParseParams({R"({"toolName":"tttTeaching","userId":7,"activityID":5})", "class"});
  hub.ClearDataFolders();
  EXPECT_FALSE(fs::exists(DataDir() / "ZorvOfficeFileInfo/7/2026-01-01"));
  EXPECT_FALSE(fs::exists(DataDir() / "5/2026-01-01"));
  EXPECT_TRUE(fs::exists(DataDir() / "ZorvOfficeFileInfo/0/2026-01-01/ZorvOfficeFileInfo.fis"));
  EXPECT_TRUE(fs::exists(DataDir() / "0/2026-01-01/1/3.stos"));
}

}  // namespace
}  // namespace hubdeck
