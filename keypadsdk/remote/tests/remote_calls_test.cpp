#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "keypadsdk/remote_exports.h"
#include "keypadsdk/remote_server.h"
#include "keypadsdk/sdk_config.h"
#include "keypadsdk/text_utils.h"
#include "platform/core_testing/test_folder.h"
#include "remote_test_support.h"

namespace keypad {
namespace {

// A call handled as the receive thread handles it, with the real exports behind it.
class RemoteCallsTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::quietSdkWithoutDispatcher(); }

  // Handles `json` and returns the replies queued for it (their JSON bodies).
  std::vector<std::string> call(const std::string& json) {
    server.onRemoteMessage(std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()));
    return replies();
  }
  std::vector<std::string> replies() {
    std::vector<std::string> out;
    while (outbox.size() > 0) {
      outbox.step(0, false, [&](std::span<const std::uint8_t> f) {
        out.emplace_back(f.begin() + kRemoteHeaderSize, f.end());
        return true;
      });
    }
    return out;
  }
  static std::string reply(std::int64_t packetId, const char* info) {
    return R"({"packetId":)" + std::to_string(packetId) +
           R"(,"baseId":0,"mode":0,"keyId":0,"time":0.0,"keySn":"","function":"PolvaneAck","info":")" + info + "\"}";
  }

  RemoteOutbox outbox;
  RemoteServer server{exportsRemoteSdk(), outbox, {}};
};

// What a call queued, field by field (only the fields the row names are compared).
struct Want {
  int code = 0, baseId = 0, mode = 0, keyId = 0, value = 0, value2 = 0;
  std::string text{}, text2{}, text3{}, text4{};
};

TEST_F(RemoteCallsTest, EveryCallQueuesWhatItsExportQueuesAndIsAnsweredOk) {
  struct Row {
    const char* json;
    std::optional<Want> queued;
  };
  const Row rows[] = {
      {R"({"function":"Connect","mode":1,"param":"1,3"})", Want{.code = 1, .mode = 1, .text = "1,3"}},
      {R"({"function":"Disconnect","baseId":3})", Want{.code = 2, .baseId = 3}},
      {R"({"function":"WriteHDParam","baseId":1,"mode":14,"param":"abc"})", Want{.code = 3, .baseId = 1, .mode = 14, .text = "abc"}},
      {R"({"function":"ReadHDParam","baseId":2,"mode":5})", Want{.code = 4, .baseId = 2, .mode = 5}},
      {R"({"function":"ReadHDParam2","baseId":2,"mode":5,"param":"x"})", Want{.code = 4, .baseId = 2, .mode = 5, .text = "x"}},
      {R"({"function":"VoteStart","mode":1,"param":"4"})", Want{.code = 7, .mode = 1, .text = "4"}},
      {R"({"function":"VoteStart2","baseId":3,"mode":1,"param":"4"})", Want{.code = 7, .baseId = 3, .mode = 1, .text = "4"}},
      {R"({"function":"VoteStartExt","baseId":3,"mode":1,"param":"4","extraParam":"{\"title\":\"T\",\"keySn\":\"a,b\"}"})",
       Want{.code = 7, .baseId = 3, .mode = 1, .text = "4", .text3 = "T", .text4 = "a,b"}},
      {R"({"function":"VoteStop"})", Want{.code = 8}},
      {R"({"function":"VoteStop2","baseId":2})", Want{.code = 8, .baseId = 2}},
      {R"({"function":"VoteStopByMsg","param":"m"})", Want{.code = 9, .text = "m"}},
      {R"({"function":"VoteStopByMsg2","baseId":2,"param":"m"})", Want{.code = 9, .baseId = 2, .text = "m"}},
      {R"({"function":"GetMultiResultByID","extraParam":"{\"resultType\":1,\"resultId\":2,\"keypads\":\"k\"}"})",
       Want{.code = 11, .mode = 1, .value = 2, .text = "k"}},
      {R"({"function":"GetMultiResultByID2","baseId":4,"extraParam":"{\"resultType\":1,\"resultId\":2,\"keypads\":\"k\"}"})",
       Want{.code = 11, .baseId = 4, .mode = 1, .value = 2, .text = "k"}},
      {R"({"function":"GetResultBySN","extraParam":"{\"resultType\":1,\"resultId\":2,\"keypads\":\"k\"}"})",
       Want{.code = 10, .mode = 1, .value = 2, .text = "k"}},
      {R"({"function":"GetResultBySN2","baseId":4,"extraParam":"{\"resultType\":1,\"resultId\":2,\"keypads\":\"k\"}"})",
       Want{.code = 10, .baseId = 4, .mode = 1, .value = 2, .text = "k"}},
      {R"({"function":"ExitGetResult"})", Want{.code = 12}},
      {R"({"function":"ExitGetResult2","baseId":4})", Want{.code = 12, .baseId = 4}},
      {R"({"function":"SendExamMultiAnswer","param":"A"})", Want{.code = 16, .text = "A"}},
      {R"({"function":"SendExamMultiAnswer2","baseId":2,"param":"A"})", Want{.code = 16, .baseId = 2, .text = "A"}},
      {R"({"function":"SendExamChoiceAnswer100","baseId":2,"param":"A"})", Want{.code = 17, .baseId = 2, .text = "A"}},
      {R"({"function":"WriteHDParamBySn","keySn":"s","mode":3,"param":"i"})", Want{.code = 18, .mode = 3, .text = "i", .text2 = "s"}},
      {R"({"function":"ReadHDParamBySn","keySn":"s","mode":3})", Want{.code = 19, .mode = 3, .text2 = "s"}},
      {R"({"function":"WriteKeypadParam","baseId":1,"keyId":2,"keySn":"s","mode":3,"param":"i"})",
       Want{.code = 6, .baseId = 1, .mode = 3, .keyId = 2, .text = "i", .text2 = "s"}},
      {R"({"function":"ReadKeypadParam","baseId":1,"keyId":2,"keySn":"s","mode":3,"param":"i"})",
       Want{.code = 5, .baseId = 1, .mode = 3, .keyId = 2, .text = "i", .text2 = "s"}},
      {R"({"function":"KeypadFirmwareUpdate","baseId":1,"extraParam":"{\"keyMode\":2,\"firmware\":\"v1\",\"filePath\":\"/f.bin\",\"keypads\":\"1-3\"}"})",
       Want{.code = 20, .baseId = 1, .mode = 2, .value = 3, .text = "/f.bin", .text2 = "1-3", .text3 = "v1"}},
      {R"({"function":"DeviceFirmwareUpdate","baseId":1,"extraParam":"{\"deviceType\":5,\"filePath\":\"/d.bin\",\"groups\":\"g\"}"})",
       Want{.code = 21, .baseId = 1, .mode = 5, .text = "/d.bin", .text2 = "g"}},
      {R"({"function":"WriteKeypadShareholder","baseId":1,"keyId":2,"keySn":"s","extraParam":"{\"encode\":1,\"len\":2,\"name\":\"ab\"}"})",
       Want{.code = 22, .baseId = 1, .mode = 1, .keyId = 2, .value2 = 2, .text2 = "s"}},
      {R"({"function":"WriteKeypadShares","baseId":1,"keyId":2,"keySn":"s","extraParam":"{\"ballots\":5,\"bolMode\":1}"})",
       Want{.code = 23, .baseId = 1, .mode = 1, .keyId = 2, .value2 = 5, .text2 = "s"}},
      {R"({"function":"WriteKeypadDataTable","baseId":1,"keyId":2,"keySn":"s","extraParam":"{\"downType\":1,\"downId\":9,\"filePath\":\"/t\"}"})",
       Want{.code = 24, .baseId = 1, .mode = 1, .keyId = 2, .value2 = 9, .text = "/t", .text2 = "s"}},
      {R"({"function":"StopDownload","baseId":1})", std::nullopt},
      {R"({"function":"GetStaIP"})", Want{.code = 13}},
      {R"({"function":"SetLogOn","mode":0})", Want{.code = 15}},
      {R"({"function":"SetTitleAndSns","baseId":1,"extraParam":"{\"title\":\"T\",\"keypads\":\"k\"}"})",
       Want{.code = 28, .baseId = 1, .text3 = "T", .text4 = "k"}},
      {R"({"function":"SetItemTimeout","extraParam":"{\"item\":1,\"count\":5,\"times\":200}"})", std::nullopt},
  };
  EXPECT_EQ(std::size(rows), server.calls().size()) << "one row per call";
  std::int64_t packetId = 100;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.json);
    std::string json = row.json;
    json.insert(1, "\"packetId\":" + std::to_string(++packetId) + ",");
    EXPECT_EQ(call(json), std::vector<std::string>{reply(packetId, "OK")});
    const std::vector<SdkCommand> queued = testing::takeQueued();
    if (!row.queued) {
      EXPECT_TRUE(queued.empty());
      continue;
    }
    ASSERT_EQ(queued.size(), 1u);
    const SdkCommand& c = queued[0];
    const Want& w = *row.queued;
    EXPECT_EQ(c.code, w.code);
    EXPECT_EQ(c.baseId, w.baseId);
    EXPECT_EQ(c.mode, w.mode);
    EXPECT_EQ(c.keyId, w.keyId);
    EXPECT_EQ(c.value, w.value);
    EXPECT_EQ(c.value2, w.value2);
    EXPECT_EQ(c.text, w.text);
    EXPECT_EQ(c.text2, w.text2);
    EXPECT_EQ(c.text3, w.text3);
    EXPECT_EQ(c.text4, w.text4);
  }
  EXPECT_EQ(sdkConfig().broadcastCount, 5);
  EXPECT_EQ(sdkConfig().broadcastTime, 200);
}

TEST_F(RemoteCallsTest, RefusedCallsAreAnsweredDataErrorAndQueueNothing) {
  struct Row {
    const char* name;
    std::string json;
    std::vector<std::string> replies;
    const char* printed;
  };
  const Row rows[] = {
      {"Connect mode 3", R"({"function":"Connect","packetId":7,"mode":3,"param":"x"})", {reply(7, "data error")}, ""},
      {"empty extraParam", R"({"function":"GetResultBySN","packetId":8,"extraParam":""})", {reply(8, "data error")},
       "GetResultBySNFn extra param parse faild...\n"},
      {"extraParam that is no JSON", R"({"function":"VoteStartExt","packetId":8,"extraParam":"{\"title\""})",
       {reply(8, "data error")}, "VoteStartExt extra param parse faild...\n"},
      {"extraParam key of another type", R"({"function":"SetItemTimeout","packetId":8,"extraParam":"{\"item\":\"1\"}"})",
       {reply(8, "data error")}, "SetItemTimeout parse json failed\n"},
      {"SetItemTimeout item 2", R"({"function":"SetItemTimeout","packetId":9,"extraParam":"{\"item\":2,\"count\":1,\"times\":1}"})",
       {reply(9, "data error")}, ""},
      {"a name differing in case", R"({"function":"votestop","packetId":9})", {reply(9, "data error")},
       "no such function: votestop\n"},
      {"an unknown name", R"({"function":"Reboot","packetId":9})", {reply(9, "data error")}, "no such function: Reboot\n"},
      {"a client acknowledgement", R"({"function":"ClientAck","packetId":9})", {}, ""},
      {"broken JSON with a packetId", R"({"function":"VoteStop","packetId":9)", {reply(0, "data error")}, "parse json failed\n"},
      {"an empty body", "", {reply(0, "data error")}, "parse json failed\n"},
      {"top level not an object", R"(["VoteStop"])", {reply(0, "data error")}, "parse json failed\n"},
      {"a key of another type", R"({"function":"VoteStop","mode":"1"})", {reply(0, "data error")}, "parse json failed\n"},
      {"a key of another type after the packetId", R"({"function":"VoteStop","packetId":12,"mode":"1"})",
       {reply(12, "data error")}, "parse json failed\n"},
      {"a key of another type before the packetId", R"({"baseId":[1],"function":"VoteStop","packetId":13})",
       {reply(13, "data error")}, "parse json failed\n"},
      {"a packetId of another type", R"({"function":"VoteStop","packetId":"14"})", {reply(0, "data error")},
       "parse json failed\n"},
      {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), {reply(0, "data error")},
       "parse json failed\n"},
  };
  const int before = sdkConfig().broadcastCount;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ::testing::internal::CaptureStdout();
    const auto got = call(row.json);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), row.printed);
    EXPECT_EQ(got, row.replies);
    EXPECT_TRUE(testing::takeQueued().empty());
  }
  EXPECT_EQ(sdkConfig().broadcastCount, before);
}

TEST_F(RemoteCallsTest, PacketIdsAreReadAsSigned32BitsAndEchoed) {
  EXPECT_EQ(call(R"({"function":"VoteStop","packetId":4294967295})"), std::vector<std::string>{reply(-1, "OK")});
  EXPECT_EQ(call(R"({"function":"VoteStop"})"), std::vector<std::string>{reply(0, "OK")});
  testing::takeQueued();
}

TEST_F(RemoteCallsTest, TextsReachTheExportsInTheCodePage) {
  setAnsiCodePage("CP936");
  call(R"({"function":"VoteStopByMsg","param":"你好","packetId":1})");
  call(R"({"function":"VoteStartExt","param":"1","extraParam":"{\"title\":\"题\",\"keySn\":\"1\"}"})");
  call(R"({"function":"WriteHDParamBySn","keySn":"号","param":"x"})");
  setAnsiCodePage("UTF-8");
  const auto q = testing::takeQueued();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].text, "\xC4\xE3\xBA\xC3");
  EXPECT_EQ(q[1].text3, "\xCC\xE2");
  EXPECT_EQ(q[2].text2, "号") << "keySn passes as received";
}

TEST_F(RemoteCallsTest, RawBlocksAndShareholderNamesNeverReachPastTheirText) {
  // WriteHDParam's 16-byte modes read a short text padded with zeros.
  call(R"({"function":"WriteHDParam","baseId":1,"mode":15,"param":"ab"})");
  // A "len" beyond the name is cut to the name.
  call(R"({"function":"WriteKeypadShareholder","extraParam":"{\"encode\":0,\"len\":64,\"name\":\"xyz\"}"})");
  const auto q = testing::takeQueued();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].raw[0], 'a');
  EXPECT_EQ(q[0].raw[1], 'b');
  EXPECT_TRUE(std::all_of(q[0].raw.begin() + 2, q[0].raw.end(), [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(q[1].value2, 3);
  EXPECT_EQ(std::string(q[1].raw.begin(), q[1].raw.begin() + 4), std::string("xyz\0", 4));
}

TEST_F(RemoteCallsTest, WithAFileFolderSetPathsOutsideItAreRefused) {
  platform::testing::TestFolder scratch("remote_files");
  const auto folder = scratch.path();
  std::filesystem::create_directories(folder / "fw");
  RemoteServer::Options o;
  o.fileFolder = folder;
  RemoteServer restricted(exportsRemoteSdk(), outbox, o);
  auto send = [&](const std::string& path) {
    const std::string json = R"({"function":"DeviceFirmwareUpdate","packetId":3,"extraParam":"{\"filePath\":\")" + path +
                             R"(\"}"})";
    restricted.onRemoteMessage(std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()));
    return replies();
  };
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(send((folder / "fw" / "base.bin").string()), std::vector<std::string>{reply(3, "OK")});
  const auto inside = testing::takeQueued();
  ASSERT_EQ(inside.size(), 1u);
  // The file is named as checked: every symbolic link on its way resolved.
  EXPECT_EQ(inside[0].text, std::filesystem::weakly_canonical(folder / "fw" / "base.bin").string());
  for (const std::string& outside : {std::string("/etc/passwd"), (folder / ".." / "x.bin").string(), folder.string(),
                                     (folder / "fw" / ".." / ".." / "y").string(), std::string("")}) {
    SCOPED_TRACE(outside);
    EXPECT_EQ(send(outside), std::vector<std::string>{reply(3, "data error")});
    EXPECT_TRUE(testing::takeQueued().empty());
  }
  ::testing::internal::GetCapturedStdout();
}

}  // namespace
}  // namespace keypad
