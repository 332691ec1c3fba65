#include "platform/vcl/ini_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string_view>

#include "platform/debug_output.h"

#include "platform/core_testing/file_size_limit.h"
#include "platform/core_testing/test_folder.h"

namespace vcl {
namespace {

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class IniFiles : public ::testing::Test {
 protected:
  platform::testing::TestFolder dir{"vcl"};
  std::filesystem::path file = dir / "settings.ini";
};

TEST_F(IniFiles, LookupIgnoresCaseAndTrimsKeysAndValues) {
  writeBytes(file,
             "stray=before any section\r\n"
             "; comment\r\n"
             "[Control]\r\n"
             "  Board.LeftToolNum = 12  \r\n"
             "Name=Hello World\r\n"
             "Empty=\r\n"
             "Flag=1\r\n"
             "Hex=$FF\r\n"
             "Bad=12x\r\n"
             "[other]\n"
             "k=v\n");
  TMemIniFile ini(file);
  EXPECT_EQ(ini.ReadInteger("CONTROL", "board.lefttoolnum", 18), 12);
  EXPECT_EQ(ini.ReadString("control", "NAME", "d"), "Hello World");
  EXPECT_EQ(ini.ReadString("control", "Empty", "d"), "");
  EXPECT_EQ(ini.ReadString("control", "missing", "d"), "d");
  EXPECT_EQ(ini.ReadString("nosection", "k", "d"), "d");
  EXPECT_EQ(ini.ReadString("control", "stray", "d"), "d");
  EXPECT_TRUE(ini.ReadBool("control", "Flag", false));
  EXPECT_TRUE(ini.ReadBool("control", "missing", true));
  EXPECT_EQ(ini.ReadInteger("control", "Hex", 0), 255);
  EXPECT_EQ(ini.ReadInteger("control", "Bad", 7), 7);
  EXPECT_EQ(ini.ReadInteger("control", "Empty", 7), 7);
  EXPECT_TRUE(ini.SectionExists("OTHER"));
  EXPECT_TRUE(ini.ValueExists("Other", "K"));
  TStringList keys;
  ini.ReadSection("control", keys);
  EXPECT_EQ(keys.CommaText(), "Board.LeftToolNum,Name,Empty,Flag,Hex,Bad");
  ini.ReadSections(keys);
  EXPECT_EQ(keys.CommaText(), "Control,other");
  ini.ReadSectionValues("other", keys);
  EXPECT_EQ(keys.CommaText(), "k=v");
}

TEST_F(IniFiles, MemIniWritesOnlyOnUpdateFileAndKeepsOrder) {
  {
    TMemIniFile ini(file);
    ini.WriteString("B", "x", "1");
    ini.WriteInteger("A", "n", -5);
    ini.WriteBool("B", "flag", true);
    ini.WriteString("b", "X", "2");  // same key, other case: replaced in place
    EXPECT_FALSE(std::filesystem::exists(file));
    ini.UpdateFile();
  }
  EXPECT_EQ(readBytes(file), "[B]\r\nx=2\r\nflag=1\r\n\r\n[A]\r\nn=-5\r\n\r\n");
  TMemIniFile ini(file);
  ini.DeleteKey("b", "FLAG");
  ini.EraseSection("a");
  ini.UpdateFile();
  EXPECT_EQ(readBytes(file), "[B]\r\nx=2\r\n\r\n");
}

TEST_F(IniFiles, IniFileWritesThrough) {
  TIniFile ini(file);
  ini.WriteString("Language", "Name", "English");
  EXPECT_EQ(TMemIniFile(file).ReadString("language", "name", ""), "English");
  TIniFile nowhere(dir / "missing-folder" / "x.ini");
  nowhere.WriteString("a", "b", "c");  // swallowed, as the profile API does
  EXPECT_EQ(nowhere.ReadString("a", "b", ""), "c");
  TIniFile unnamed("");
  EXPECT_EQ(unnamed.ReadInteger("control", "Board.LeftToolNum", 18), 18);
}

// A disk that fills half-way through a write leaves the settings saved before byte for byte,
// for the file written on UpdateFile and for the one written through on every change.
TEST_F(IniFiles, AFailedWriteLeavesThePreviousFileByteIdentical) {
  const std::string long_(8192, 'v');
  {
    TMemIniFile ini(file);
    ini.WriteString("Control", "Saved", "before");
    ini.UpdateFile();
  }
  const std::string before = readBytes(file);
  {
    TMemIniFile ini(file);
    ini.WriteString("Control", "Long", long_);
    platform::testing::ScopedFileSizeLimit full(4096);
    EXPECT_THROW(ini.UpdateFile(), std::runtime_error);
  }
  EXPECT_EQ(readBytes(file), before);
  {
    TIniFile ini(file);
    platform::testing::ScopedFileSizeLimit full(4096);
    ini.WriteString("Control", "Long", long_);  // reported to the debugger output only
    EXPECT_EQ(ini.ReadString("Control", "Long", ""), long_);
  }
  EXPECT_EQ(readBytes(file), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(IniFiles, EncodingIsKeptUnlessChosen) {
  writeBytes(file, "[\xD3\xEF\xD1\xD4]\r\nk=\xD6\xD0\xCE\xC4\r\n");  // [语言] k=中文 in CP936
  {
    TMemIniFile ini(file);
    EXPECT_EQ(ini.Encoding(), TTextEncoding::Ansi);
    EXPECT_EQ(ini.ReadString("语言", "k", ""), "中文");
    ini.WriteString("语言", "n", "名");
    ini.UpdateFile();
  }
  EXPECT_EQ(TMemIniFile(file).ReadString("语言", "n", ""), "名");
  EXPECT_EQ(readBytes(file).substr(0, 7), "[\xD3\xEF\xD1\xD4]\r");
  {
    TMemIniFile ini(file, TTextEncoding::Utf16LE);
    ini.UpdateFile();
  }
  EXPECT_EQ(readBytes(file).substr(0, 4), std::string("\xFF\xFE[\0", 4));
  TMemIniFile back(file);
  EXPECT_EQ(back.ReadString("语言", "k", ""), "中文");
  EXPECT_EQ(back.Encoding(), TTextEncoding::Utf16LE);
}

TEST_F(IniFiles, StringsRoundTripAndRename) {
  TMemIniFile ini(file);
  TStringList text;
  text.SetText("[S]\nA=1\n[T]\nB=2\n");
  ini.SetStrings(text);
  EXPECT_EQ(ini.ReadInteger("t", "b", 0), 2);
  TStringList out;
  ini.GetStrings(out);
  EXPECT_EQ(out.Text(), "[S]\r\nA=1\r\n\r\n[T]\r\nB=2\r\n\r\n");
  writeBytes(dir / "other.ini", "[S]\nA=9\n");
  ini.Rename(dir / "other.ini", true);
  EXPECT_EQ(ini.ReadInteger("S", "A", 0), 9);
  EXPECT_FALSE(ini.SectionExists("T"));
}

TEST_F(IniFiles, IntegersTakeOneSignAsStrToIntDef) {
  writeBytes(file, "[n]\na=-7\nb=--7\nc=+-7\nd=-$10\ne=$FFFFFFFF\nf=2147483648\ng=-2147483648\nh= 5\n");
  TMemIniFile ini(file);
  const struct {
    const char* key;
    int expected;
  } rows[] = {{"a", -7}, {"b", 99}, {"c", 99}, {"d", -16}, {"e", -1}, {"f", 99}, {"g", INT32_MIN}, {"h", 5}};
  for (const auto& r : rows) EXPECT_EQ(ini.ReadInteger("n", r.key, 99), r.expected) << r.key;
}

TEST_F(IniFiles, ASettingsFileThatIsNoRegularFileReadsAsEmptyAndSaysWhy) {
  std::vector<std::string> log;
  platform::setDebugOutputSink([&](std::string_view text) { log.emplace_back(text); });
  const struct {
    const char* name;
    void (*make)(const std::filesystem::path&);
    const char* reason;
  } rows[] = {
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, "it is a folder"},
      // Opening a FIFO for reading would wait for a writer that never comes.
      {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "it is not a regular file"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const std::filesystem::path odd = dir / r.name;
    r.make(odd);
    log.clear();
    TMemIniFile ini(odd);
    EXPECT_EQ(ini.ReadInteger("control", "Board.LeftToolNum", 18), 18);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(r.reason), std::string::npos) << log[0];
    TStringList lines;
    EXPECT_THROW(lines.LoadFromFile(odd), std::runtime_error);
  }
  log.clear();
  TMemIniFile missing(dir / "missing.ini");
  EXPECT_EQ(missing.ReadInteger("control", "Board.LeftToolNum", 18), 18);
  EXPECT_TRUE(log.empty()) << "a missing file is no failure";
  platform::setDebugOutputSink({});
}

}  // namespace
}  // namespace vcl
