// Exam data files packed into blocks, and their download to the simulated base.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "device_test_support.h"
#include "keypadsdk/exam_data.h"

namespace keypad {
namespace {

ExamDataBlock blockOf(const std::string& iniText) {
  IniConfig ini;
  std::istringstream in(iniText);
  ini.read(in);
  return buildExamDataBlock(ini);
}

TEST(ExamDataBlockTest, StructureBlock) {
  auto b = blockOf(
      "[INFO]\nTYPE=1\nEXAMNO=258\nITEMNO=9\nEXAMNAME=AVeryLongExamName17\nFORMATCOUNT=3\n"
      "[FORMAT1]\nNUM=5\nTYPE=1\nSELMAX=4\n[FORMAT2]\nNUM=300\nTYPE=2\n[FORMAT3]\nSELMAX=6\n");
  Bytes want(48, 0);
  const Bytes head = {1, 1, 3, 1, 2, 9, 0, 0};
  std::copy(head.begin(), head.end(), want.begin());
  const std::string name = "AVeryLongExamNam";  // its first 16 bytes
  std::copy(name.begin(), name.end(), want.begin() + 8);
  const Bytes formats = {5, 1, 4, 0, 44, 2, 0, 0, 0, 0, 6, 0};
  std::copy(formats.begin(), formats.end(), want.begin() + 24);
  EXPECT_EQ(b.bytes, want);
}

TEST(ExamDataBlockTest, AnswerKeysAndScores) {
  auto keys = blockOf("[INFO]\nTYPE=2\nEXAMNO=7\nEXAMNUM=0\n");
  EXPECT_EQ(keys.bytes, (Bytes{2, 1, 1, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  keys = blockOf("[INFO]\nTYPE=2\nEXAMNUM=2\nANSOK1=ABCD\nANSOK2=12345678901234567\n");
  ASSERT_EQ(keys.bytes.size(), 48u);
  EXPECT_EQ(keys.bytes[2], 3);
  EXPECT_EQ(std::string(keys.bytes.begin() + 16, keys.bytes.begin() + 20), "ABCD");
  EXPECT_EQ(std::string(keys.bytes.begin() + 32, keys.bytes.end()), "1234567890123456");

  auto scores = blockOf("[INFO]\nTYPE=3\nEXAMNO=1\nKEYPADNUM=2\n[SCORE]\n1234567890=88\n0A1B2C3D4E5F=90\n");
  EXPECT_EQ(scores.bytes, (Bytes{3, 1, 2, 0, 1, 2, 0, 0,                          //
                                 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x5A, 0,     //
                                 0xFF, 0xFF, 0x49, 0x96, 0x02, 0xD2, 0x58, 0,     //
                                 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(scores.packed, (std::vector<std::string>{"sn:0A1B2C3D4E5F score:90", "sn:1234567890 score:88"}));
}

// More SCORE lines than KEYPADNUM: the first ones in the SN order are packed, the rest left out.
TEST(ExamDataBlockTest, ScoresBeyondTheCountAreLeftOut) {
  auto b = blockOf("[INFO]\nTYPE=3\nKEYPADNUM=1\n[SCORE]\n2222222222=2\n1111111111=1\n3333333333=3\n");
  ASSERT_EQ(b.bytes.size(), 16u);
  EXPECT_EQ(b.bytes[14], 1);
  EXPECT_EQ(b.leftOut, (std::vector<std::string>{"2222222222", "3333333333"}));
}

TEST(ExamDataBlockTest, UnusableFilesGiveNoBlock) {
  const char* files[] = {
      "",                                                    // nothing (an unreadable file reads so)
      "[INFO]\nTYPE=4\n",                                    // no such type
      "[INFO]\nTYPE=1\nFORMATCOUNT=-1\n",                    // negative count
      "[INFO]\nTYPE=1\nFORMATCOUNT=1015\n",                  // 4096 bytes: 256 chunks
      "[INFO]\nTYPE=2\nEXAMNUM=255\n",                       // 256 chunks
      "[INFO]\nTYPE=3\nKEYPADNUM=510\n",                     // 4088 bytes: 256 chunks
      "[INFO]\nTYPE=3\nKEYPADNUM=99999999999999999999\n",    // beyond any number
      "[INFO]\nTYPE=4294967297\n",                           // no wrap to type 1
  };
  for (const char* f : files) {
    SCOPED_TRACE(f);
    EXPECT_TRUE(blockOf(f).bytes.empty());
  }
  // The largest blocks still fit.
  EXPECT_EQ(blockOf("[INFO]\nTYPE=1\nFORMATCOUNT=1014\n").bytes.size(), 4080u);
  EXPECT_EQ(blockOf("[INFO]\nTYPE=2\nEXAMNUM=254\n").bytes[2], 255);
  EXPECT_EQ(blockOf("[INFO]\nTYPE=3\nKEYPADNUM=509\n").bytes[2], 255);
}

class ExamDownloadTest : public ConnectedSessionTest {
 protected:
  ExamDownloadTest() : ConnectedSessionTest("keypad-exam-data") {}
  std::string file(const std::string& name, const std::string& text) {
    std::string path = (folder.path() / name).string();
    std::ofstream(path) << text;
    return path;
  }
  void download(const std::string& path) {
    run(device, DeviceTask{.code = kTaskBaseCmd, .baseId = 5, .mode = 104, .isRead = false, .text1 = path});
  }
};

TEST_F(ExamDownloadTest, BlockGoesOutInChunks) {
  download(file("structure.ini", "[INFO]\nTYPE=1\nEXAMNO=1\nEXAMNAME=Quiz\nFORMATCOUNT=3\n[FORMAT1]\nNUM=2\n"));
  EXPECT_EQ(host.events("hd:"), std::vector<std::string>{"5/104/OK"});
  auto chunks = sentFrames(0x60, 0x0C);
  ASSERT_EQ(chunks.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(Bytes(chunks[k].begin() + 7, chunks[k].begin() + 10), (Bytes{1, 3, static_cast<std::uint8_t>(k)}));
  auto kept = base->examData();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(Bytes(kept[0].begin(), kept[0].begin() + 5), (Bytes{1, 1, 3, 0, 1}));
  EXPECT_EQ(std::string(kept[0].begin() + 8, kept[0].begin() + 12), "Quiz");
  EXPECT_EQ(kept[1][8], 2);  // the first format record at block byte 24
}

TEST_F(ExamDownloadTest, UnconfirmedChunkStopsTheDownload) {
  base->on(0x60, 0x0C, [](const BaseFrame&) { return std::vector<Bytes>{sim::answerFrame(0xE1, 5, 0x0C, {0})}; });
  download(file("keys.ini", "[INFO]\nTYPE=2\nEXAMNUM=2\n"));
  EXPECT_EQ(host.events("hd:"), std::vector<std::string>{"5/104/ERROR,BASE NOT RESPONSE!"});
  EXPECT_EQ(sentFrames(0x60, 0x0C).size(), 8u);  // the first chunk only
}

TEST_F(ExamDownloadTest, UnusableFileIsReportedAndNothingSent) {
  download((folder.path() / "missing.ini").string());
  download(file("type4.ini", "[INFO]\nTYPE=4\n"));
  EXPECT_EQ(host.events("hd:"), (std::vector<std::string>{std::string("5/104/") + kExamFileError,
                                                          std::string("5/104/") + kExamFileError}));
  EXPECT_TRUE(sentFrames(0x60, 0x0C).empty());
}

}  // namespace
}  // namespace keypad
