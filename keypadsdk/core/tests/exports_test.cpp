#include "keypadsdk/polvane_sdk.h"

#include <gtest/gtest.h>

#include <algorithm>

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
  std::string before = sdkSettings().logFileName;
  SetSDKConfig(100, nullptr);
  EXPECT_EQ(sdkSettings().logFileName, before);
  EXPECT_EQ(CheckBaseConnection(), 0);
}

TEST_F(ExportsTest, CallbackSettersStoreTheSlot) {
  auto cb = +[](const char*) {};
  EXPECT_EQ(SetLogEventCallBack(cb), cb);
  EXPECT_EQ(callbackSlots().log.load(), cb);
  SetLogEventCallBack(nullptr);
  EXPECT_EQ(callbackSlots().log.load(), nullptr);
}

TEST(CommandQueue, FifoOrder) {
  CommandQueue q;
  for (int i = 0; i < 5; ++i) q.pushCommand(SdkCommand{.code = i});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(q.take(0)->code, i);
  EXPECT_FALSE(q.take(0));
}

}  // namespace
}  // namespace keypad
