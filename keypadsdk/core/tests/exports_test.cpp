#include "keypadsdk/polvane_sdk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "keypadsdk/sdk_config.h"
#include "keypadsdk/sdk_instance.h"

namespace keypad {
namespace {

// The exports fill records into the process queue; the dispatcher is not started here, so
// the test reads the queue itself.
class ExportsTest : public testing::Test {
 protected:
  void SetUp() override {
    sdkSettings().startDispatcher = false;
    sdkSettings().fileLogOn = false;
    sdkSettings().crashDumpOn = false;  // the test process keeps its own signal handling
    sdkSettings().environment.enumerateBases = [] { return std::vector<BaseStationRecord>{}; };
    while (commandQueue().take(0)) {
    }
  }
  SdkCommand next() {
    auto c = commandQueue().take(0);
    EXPECT_TRUE(c.has_value());
    return c.value_or(SdkCommand{});
  }
};

TEST_F(ExportsTest, QueuedExportTable) {
  EXPECT_EQ(GetResultBySN(nullptr, 2, 9), 1);  // queued before the SDK starts
  EXPECT_EQ(Connect(2, "10.0.0.1"), 1);
  VoteStartExt(3, 1, "a", "t", nullptr);
  VoteStop();
  VoteStopByMsg2(4, "m");
  GetMultiResultByID2(5, "k", 1, 2);
  ExitGetResult();
  Disconnect(6);
  ReadKeypadParam(1, 2, "sn", 3, "i");
  KeypadFirmwareUpdate(1, "f", "v", 7, 8, "kp");
  struct Want {
    int code, baseId, mode, value;
    const char* text;
  } want[] = {
      {kCmdResultBySn, 0, 2, 9, ""}, {kCmdConnect, 0, 2, 0, "10.0.0.1"}, {kCmdVoteStart, 3, 1, 0, "a"},
      {kCmdVoteStop, 0, 0, 0, ""},   {kCmdVoteStopByMsg, 4, 0, 0, "m"},   {kCmdMultiResult, 5, 1, 2, "k"},
      {kCmdExitResult, 0, 0, 0, ""}, {kCmdDisconnect, 6, 0, 0, ""},       {kCmdReadKeypadParam, 1, 3, 0, "i"},
      {kCmdKeypadFirmware, 1, 8, 7, "f"},
  };
  for (const auto& w : want) {
    SCOPED_TRACE(w.code);
    SdkCommand c = next();
    EXPECT_EQ(c.code, w.code);
    EXPECT_EQ(c.baseId, w.baseId);
    EXPECT_EQ(c.mode, w.mode);
    EXPECT_EQ(c.value, w.value);
    EXPECT_EQ(c.text, w.text);
  }
  EXPECT_FALSE(commandQueue().take(0));
}

TEST_F(ExportsTest, WriteHDParamRawModesCopySixteenBytesZerosIncluded) {
  const char block[16] = {'a', 'b', 0, 'c', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '\x7f'};
  for (int mode : {15, 16, 43, 44}) {
    SCOPED_TRACE(mode);
    WriteHDParam(1, mode, block);
    SdkCommand c = next();
    EXPECT_TRUE(std::equal(block, block + 16, c.raw.begin()));
    EXPECT_TRUE(std::all_of(c.raw.begin() + 16, c.raw.end(), [](std::uint8_t b) { return b == 0; }));
  }
  // A block that is exactly 16 bytes long, without a zero: nothing past it is read.
  auto exact = std::make_unique<char[]>(16);
  for (int i = 0; i < 16; ++i) exact[i] = static_cast<char>('A' + i);
  WriteHDParam(1, 43, exact.get());
  SdkCommand c = next();
  EXPECT_EQ(std::string(c.raw.begin(), c.raw.begin() + 16), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(c.text, "");
  WriteHDParam(1, 14, "abcdef");
  EXPECT_EQ(next().raw[0], 0);
  WriteHDParam(1, 16, nullptr);
  EXPECT_EQ(next().raw[0], 0);
}

TEST_F(ExportsTest, SetLogOnAndConfig) {
  SetLogOn(0);
  EXPECT_FALSE(sdkSettings().fileLogOn);
  EXPECT_EQ(next().mode, 0);
  SetLogOn(100);  // the first base's debug command, for the dispatcher; fileLogOn stays
  SdkCommand debug = next();
  EXPECT_EQ(debug.code, kCmdDebugCommand);
  EXPECT_EQ(debug.mode, 100);
  EXPECT_FALSE(sdkSettings().fileLogOn);
  SetDemoMode(1001, "0000000007", 5);
  debug = next();
  EXPECT_EQ(debug.code, kCmdDebugCommand);
  EXPECT_EQ(debug.mode, 1001);
  EXPECT_EQ(debug.text, "0000000007");
  EXPECT_FALSE(commandQueue().take(0));
  std::string before = sdkSettings().logFileName();
  SetSDKConfig(100, nullptr);
  EXPECT_EQ(sdkSettings().logFileName(), before);
  EXPECT_EQ(CheckBaseConnection(), 0);
}

TEST_F(ExportsTest, CallbackSettersStoreTheSlot) {
  auto cb = +[](const char*) {};
  EXPECT_EQ(SetLogEventCallBack(cb), cb);
  EXPECT_EQ(callbackSlots().log.load(), cb);
  SetLogEventCallBack(nullptr);
  EXPECT_EQ(callbackSlots().log.load(), nullptr);
}

TEST_F(ExportsTest, SecondGroupQueuedTable) {
  EXPECT_EQ(WriteKeypadShares(2, 7, "0000000007", 30, 1), 1);
  EXPECT_EQ(WriteKeypadDataTable(3, 8, "0000000008", 4, 9, "table.bin"), 1);
  EXPECT_EQ(SetTitleAndSns(-1, "t", "k"), 0);
  EXPECT_EQ(SetTitleAndSns(1, nullptr, "k"), 0);
  EXPECT_EQ(SetTitleAndSns(1, "t", nullptr), 0);
  EXPECT_EQ(SetTitleAndSns(0, "title", "0000000001,0000000002"), 1);

  SdkCommand shares = next();
  EXPECT_EQ(shares.code, kCmdShares);
  EXPECT_EQ(shares.baseId, 2);
  EXPECT_EQ(shares.keyId, 7);
  EXPECT_EQ(shares.text2, "0000000007");
  EXPECT_EQ(shares.value2, 30);  // ballots
  EXPECT_EQ(shares.mode, 1);     // bolMode
  SdkCommand table = next();
  EXPECT_EQ(table.code, kCmdDataTable);
  EXPECT_EQ(table.baseId, 3);
  EXPECT_EQ(table.keyId, 8);
  EXPECT_EQ(table.text2, "0000000008");
  EXPECT_EQ(table.mode, 4);     // downType
  EXPECT_EQ(table.value2, 9);   // downId
  EXPECT_EQ(table.text, "table.bin");
  SdkCommand titles = next();  // the three refused calls queued nothing
  EXPECT_EQ(titles.code, kCmdTitleAndSns);
  EXPECT_EQ(titles.baseId, 0);
  EXPECT_EQ(titles.text3, "title");
  EXPECT_EQ(titles.text4, "0000000001,0000000002");
  EXPECT_FALSE(commandQueue().take(0));
}

TEST_F(ExportsTest, ShareholderNameIsCutToItsLengthAndTheRawField) {
  const std::string hundred(100, 'B');
  const char withZero[] = {'a', 0, 'b'};
  struct Case {
    const char* name;
    int nameLen;
    std::string queued;  // the bytes before the zero filling
  } cases[] = {
      {"abc", 3, "abc"},
      {hundred.c_str(), 100, std::string(64, 'B')},  // never past the 64-byte field
      {"abcdef", 2, "ab"},                          // never past nameLen
      {withZero, 3, std::string(withZero, 3)},      // zero bytes are name bytes
      {"abc", -5, ""},
      {nullptr, 10, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nameLen);
    EXPECT_EQ(WriteKeypadShareholder(4, 5, "0000000005", 2, c.name, c.nameLen), 1);
    SdkCommand q = next();
    EXPECT_EQ(q.code, kCmdShareholder);
    EXPECT_EQ(q.baseId, 4);
    EXPECT_EQ(q.keyId, 5);
    EXPECT_EQ(q.mode, 2);  // encode
    EXPECT_EQ(q.text2, "0000000005");
    EXPECT_EQ(q.value2, static_cast<int>(c.queued.size()));
    EXPECT_EQ(std::string(q.raw.begin(), q.raw.begin() + static_cast<long>(c.queued.size())), c.queued);
    EXPECT_TRUE(std::all_of(q.raw.begin() + static_cast<long>(c.queued.size()), q.raw.end(),
                            [](std::uint8_t b) { return b == 0; }));
  }
  EXPECT_FALSE(commandQueue().take(0));
}

TEST_F(ExportsTest, AudioFormatAndItemTimeoutTables) {
  SdkConfig& config = sdkConfig();
  struct Format {
    int value, result, record, realTime;
  } formats[] = {
      {0, 0, 0, 0},   {2, 0, 2, 0},   {101, 0, 2, 1}, {1, 0, 1, 1},  {100, 0, 1, 0},  {102, 0, 1, 2},
      {3, -1, 1, 2},  {103, -1, 1, 2}, {-1, -1, 1, 2}, {99, -1, 1, 2},
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(f.value);
    EXPECT_EQ(setAudioFormat(f.value), f.result);
    EXPECT_EQ(config.recordAudioFormat.load(), f.record);
    EXPECT_EQ(config.realTimeAudioFormat.load(), f.realTime);
  }
  struct Item {
    int item, count, time, result, p2pCount, p2pTime, broadcastCount, broadcastTime;
  } items[] = {
      {0, 5, 150, 0, 5, 150, 24, 60},
      {1, 3, 40, 0, 5, 150, 3, 40},
      {2, 5, 100, -1, 5, 150, 3, 40},
      {-1, 9, 9, -1, 5, 150, 3, 40},
  };
  for (const Item& i : items) {
    SCOPED_TRACE(i.item);
    EXPECT_EQ(SetItemTimeout(i.item, i.count, i.time), i.result);
    EXPECT_EQ(config.p2pCount.load(), i.p2pCount);
    EXPECT_EQ(config.p2pTime.load(), i.p2pTime);
    EXPECT_EQ(config.broadcastCount.load(), i.broadcastCount);
    EXPECT_EQ(config.broadcastTime.load(), i.broadcastTime);
  }
}

std::atomic<int> serviceStops{0};

TEST_F(ExportsTest, StubsVersionAndServiceStop) {
  EXPECT_STREQ(getPolvaneSDKVersion(), "4.4.5.29");
  EXPECT_EQ(FirewallConfig(), -1);
  EXPECT_EQ(ReadNFCData(), 1);
  EXPECT_EQ(WriteNFCData(), 1);
  EXPECT_EQ(OpenNfcReader(), 1);
  EXPECT_EQ(CloseNfcReader(), -1);
  EXPECT_EQ(AddAppToWhiteList(), -1);
  EXPECT_EQ(StopDownload(0), 1);  // no session listed: nothing to flag
  EXPECT_FALSE(commandQueue().take(0));

  // Without a service the line is printed all the same; a registered service is stopped.
  for (bool registered : {false, true}) {
    SCOPED_TRACE(registered);
    setRemoteServiceStop(registered ? +[] { ++serviceStops; } : nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(StopTaskAndFree(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "tcp server stop...\n");
    EXPECT_EQ(serviceStops.load(), registered ? 1 : 0);
  }
  setRemoteServiceStop(nullptr);
}

TEST(CommandQueue, FifoOrder) {
  CommandQueue q;
  for (int i = 0; i < 5; ++i) q.pushCommand(SdkCommand{.code = i});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(q.take(0)->code, i);
  EXPECT_FALSE(q.take(0));
}

}  // namespace
}  // namespace keypad
