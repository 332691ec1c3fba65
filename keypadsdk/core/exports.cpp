// The C exports of libPolvaneSDK.so: most fill a command record and queue it.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "keypadsdk/polvane_sdk.h"
#include "keypadsdk/sdk_config.h"
#include "keypadsdk/sdk_instance.h"
#include "keypadsdk/sdk_logger.h"
#include "keypadsdk/text_utils.h"
#include "platform/c_boundary.h"
#include "platform/code_page.h"

using keypad::SdkCommand;

namespace {

std::string text(const char* s) { return s ? std::string(s) : std::string(); }

// Queues the record; `starts` marks the exports that start the SDK first.
int queue(SdkCommand c, bool starts) {
  if (starts) keypad::getSdkInstance();
  keypad::pushCommand(c);
  return 1;
}

SdkCommand command(int code, int baseId = 0) {
  SdkCommand c;
  c.code = code;
  c.baseId = baseId;
  return c;
}

// Every export runs inside the guard: an exception never reaches the host; it is logged and
// the export answers 0 (nothing queued) or its null result.
template <typename Body, typename... Failure>
auto guarded(const char* where, Body&& body, Failure... failure) {
  return platform::guardedCall(where, keypad::LogBoundaryError, std::forward<Body>(body), failure...);
}

}  // namespace

POLVANE_API int Connect(int mode, const char* t) {
  return guarded("Connect", [&] {
    SdkCommand c = command(keypad::kCmdConnect);
    c.mode = mode;
    c.text = text(t);
    return queue(c, true);
  }, 0);
}

POLVANE_API int Disconnect(int baseId) {
  return guarded("Disconnect", [&] {
    SdkCommand c = command(keypad::kCmdDisconnect, baseId);
    c.value2 = 0;  // asked for by the host
    return queue(c, true);
  }, 0);
}

POLVANE_API int WriteHDParam(int baseId, int mode, const char* info) {
  return guarded("WriteHDParam", [&] {
    SdkCommand c = command(keypad::kCmdWriteHDParam, baseId);
    c.mode = mode;
    if (mode == 15 || mode == 16 || mode == 43 || mode == 44) {
      // A block of exactly 16 raw bytes, zero bytes included (the caller passes at least 16;
      // null writes zeros). It is never read as a text: nothing past the block is touched.
      if (info) std::memcpy(c.raw.data(), info, 16);
    } else {
      c.text = text(info);
    }
    return queue(c, true);
  }, 0);
}

POLVANE_API int ReadHDParam(int baseId, int mode) {
  return guarded("ReadHDParam", [&] {
    SdkCommand c = command(keypad::kCmdReadHDParam, baseId);
    c.mode = mode;
    return queue(c, true);
  }, 0);
}

POLVANE_API int ReadHDParam2(int baseId, int mode, const char* info) {
  return guarded("ReadHDParam2", [&] {
    SdkCommand c = command(keypad::kCmdReadHDParam, baseId);
    c.mode = mode;
    c.text = text(info);
    return queue(c, true);
  }, 0);
}

namespace {
int voteStart(int baseId, int mode, const char* info, const char* title, const char* keySnList, bool logged) {
  SdkCommand c = command(keypad::kCmdVoteStart, baseId);
  c.mode = mode;
  c.text = text(info);
  c.text3 = text(title);
  c.text4 = text(keySnList);
  keypad::MyPolvaneARS* sdk = keypad::getSdkInstance();
  if (logged) sdk->printLog("VoteStart2(%d,%d,%s)\n", baseId, mode, c.text.c_str());
  return queue(c, true);
}
}  // namespace

POLVANE_API int VoteStart(int mode, const char* info) { return guarded("VoteStart", [&] { return voteStart(0, mode, info, nullptr, nullptr, false); }, 0); }

POLVANE_API int VoteStart2(int baseId, int mode, const char* info) {
  return guarded("VoteStart2", [&] {
    return voteStart(baseId, mode, info, nullptr, nullptr, true);
  }, 0);
}

POLVANE_API int VoteStartExt(int baseId, int mode, const char* info, const char* title, const char* keySnList) {
  return guarded("VoteStartExt", [&] {
    return voteStart(baseId, mode, info, title, keySnList, true);
  }, 0);
}

POLVANE_API int VoteStop() { return guarded("VoteStop", [&] { return queue(command(keypad::kCmdVoteStop), true); }, 0); }
POLVANE_API int VoteStop2(int baseId) { return guarded("VoteStop2", [&] { return queue(command(keypad::kCmdVoteStop, baseId), true); }, 0); }
POLVANE_API int VoteStopByMsg(const char* msg) { return guarded("VoteStopByMsg", [&] { return VoteStopByMsg2(0, msg); }, 0); }

POLVANE_API int VoteStopByMsg2(int baseId, const char* msg) {
  return guarded("VoteStopByMsg2", [&] {
    SdkCommand c = command(keypad::kCmdVoteStopByMsg, baseId);
    c.text = text(msg);
    return queue(c, true);
  }, 0);
}

POLVANE_API int GetResultBySN(const char* keypads, int resultType, int resultId) {
  return guarded("GetResultBySN", [&] {
    return GetResultBySN2(0, keypads, resultType, resultId);
  }, 0);
}

POLVANE_API int GetResultBySN2(int baseId, const char* keypads, int resultType, int resultId) {
  return guarded("GetResultBySN2", [&] {
    SdkCommand c = command(keypad::kCmdResultBySn, baseId);
    c.text = text(keypads);
    c.mode = resultType;
    c.value = resultId;
    return queue(c, false);
  }, 0);
}

POLVANE_API int GetMultiResultByID(const char* keypads, int resultType, int resultId) {
  return guarded("GetMultiResultByID", [&] {
    return GetMultiResultByID2(0, keypads, resultType, resultId);
  }, 0);
}

POLVANE_API int GetMultiResultByID2(int baseId, const char* keypads, int resultType, int resultId) {
  return guarded("GetMultiResultByID2", [&] {
    SdkCommand c = command(keypad::kCmdMultiResult, baseId);
    c.text = text(keypads);
    c.mode = resultType;
    c.value = resultId;
    return queue(c, false);
  }, 0);
}

POLVANE_API int ExitGetResult() { return guarded("ExitGetResult", [&] { return queue(command(keypad::kCmdExitResult), false); }, 0); }
POLVANE_API int ExitGetResult2(int baseId) { return guarded("ExitGetResult2", [&] { return queue(command(keypad::kCmdExitResult, baseId), false); }, 0); }
POLVANE_API int GetStaIP() { return guarded("GetStaIP", [&] { return queue(command(keypad::kCmdStaIp), false); }, 0); }

POLVANE_API int SetDemoMode(int mode, const char* t, int value) {
  return guarded("SetDemoMode", [&] {
    if (mode == 1001) {
      // The picture routine of one keypad of the first base, run by the dispatcher.
      SdkCommand c = command(keypad::kCmdDebugCommand);
      c.mode = 1001;
      c.text = text(t);
      return queue(c, true);
    }
    SdkCommand c = command(keypad::kCmdDemoMode);
    c.mode = mode;
    c.value = value;
    c.text = text(t);
    return queue(c, false);
  }, 0);
}

POLVANE_API int SetLogOn(int n) {
  return guarded("SetLogOn", [&] {
    if (n == 100) {
      // The first base's audio worker logs its queue length once; asked by the dispatcher.
      SdkCommand c = command(keypad::kCmdDebugCommand);
      c.mode = 100;
      return queue(c, true);
    }
    keypad::sdkSettings().fileLogOn = n > 0;
    SdkCommand c = command(keypad::kCmdLogOn);
    c.mode = n;
    return queue(c, false);
  }, 0);
}

POLVANE_API int SendExamMultiAnswer(const char* answers) { return guarded("SendExamMultiAnswer", [&] { return SendExamMultiAnswer2(0, answers); }, 0); }

POLVANE_API int SendExamMultiAnswer2(int baseId, const char* answers) {
  return guarded("SendExamMultiAnswer2", [&] {
    SdkCommand c = command(keypad::kCmdExamMultiAnswer, baseId);
    c.text = text(answers);
    return queue(c, false);
  }, 0);
}

POLVANE_API int SendExamChoiceAnswer100(int baseId, const char* answers) {
  return guarded("SendExamChoiceAnswer100", [&] {
    SdkCommand c = command(keypad::kCmdExamChoiceAnswer100, baseId);
    c.text = text(answers);
    return queue(c, false);
  }, 0);
}

namespace {
// The keypad parameter exports differ only in their command code and in what they name: the
// by-SN ones name no base and no key id (every session asks the keypad of the SN).
int keypadParamCommand(keypad::SdkCommandCode code, int baseId, int keyId, const char* keySn, int mode,
                       const char* info) {
  SdkCommand c = command(code, baseId);
  c.keyId = keyId;
  c.text2 = text(keySn);
  c.mode = mode;
  c.text = text(info);
  return queue(c, true);
}
}  // namespace

POLVANE_API int WriteHDParamBySn(const char* sn, int mode, const char* info) {
  return guarded("WriteHDParamBySn", [&] {
    return keypadParamCommand(keypad::kCmdWriteHDParamBySn, 0, 0, sn, mode, info);
  }, 0);
}

POLVANE_API int ReadHDParamBySn(const char* sn, int mode) {
  return guarded("ReadHDParamBySn", [&] {
    return keypadParamCommand(keypad::kCmdReadHDParamBySn, 0, 0, sn, mode, nullptr);
  }, 0);
}

POLVANE_API int KeypadFirmwareUpdate(int baseId, const char* filePath, const char* firmwareVersion, int hardware,
                                     int keyMode, const char* keypads) {
  return guarded("KeypadFirmwareUpdate", [&] {
    SdkCommand c = command(keypad::kCmdKeypadFirmware, baseId);
    c.text = text(filePath);
    c.text3 = text(firmwareVersion);
    c.value = hardware;
    c.mode = keyMode;
    c.text2 = text(keypads);
    return queue(c, false);
  }, 0);
}

POLVANE_API int DeviceFirmwareUpdate(int baseId, const char* filePath, int deviceType, const char* groups) {
  return guarded("DeviceFirmwareUpdate", [&] {
    SdkCommand c = command(keypad::kCmdDeviceFirmware, baseId);
    c.text = text(filePath);
    c.mode = deviceType;
    c.text2 = text(groups);
    return queue(c, false);
  }, 0);
}

POLVANE_API int ReadKeypadParam(int baseId, int keyId, const char* keySn, int mode, const char* info) {
  return guarded("ReadKeypadParam", [&] {
    return keypadParamCommand(keypad::kCmdReadKeypadParam, baseId, keyId, keySn, mode, info);
  }, 0);
}

POLVANE_API int WriteKeypadParam(int baseId, int keyId, const char* keySn, int mode, const char* info) {
  return guarded("WriteKeypadParam", [&] {
    return keypadParamCommand(keypad::kCmdWriteKeypadParam, baseId, keyId, keySn, mode, info);
  }, 0);
}

POLVANE_API int CheckBaseConnection() { return guarded("CheckBaseConnection", [&] { return keypad::getSdkInstance()->connectedCount(); }, 0); }

POLVANE_API void SetSDKConfig(int item, const char* value) {
  guarded("SetSDKConfig", [&] {
    keypad::SdkSettings& s = keypad::sdkSettings();
    if (item == 1) s.crashDumpOn = false;
    else if (item == 100 && value) s.setLogFileName(value);
    else if (item == 1001) s.heartbeatTimeoutOn = false;
  });
}

POLVANE_API int ReadNFCData() { return 1; }
POLVANE_API int WriteNFCData() { return 1; }

POLVANE_API int WriteKeypadShareholder(int baseId, int keyId, const char* keySn, int encode, const char* name,
                                       int nameLen) {
  return guarded("WriteKeypadShareholder", [&] {
    keypad::MyPolvaneARS* sdk = keypad::getSdkInstance();
    SdkCommand c = command(keypad::kCmdShareholder, baseId);
    // Raw bytes of any encoding, zero bytes included; never more than the 64-byte field.
    const std::size_t n = name ? std::min<std::size_t>(std::max(nameLen, 0), c.raw.size()) : 0;
    const std::size_t textLength = n ? strnlen(name, n) : 0;
    std::string line = "sName lenth:" + std::to_string(textLength) + " ";
    for (std::size_t i = 0; i < textLength; ++i) line += " " + std::to_string(static_cast<signed char>(name[i])) + " ";
    line += "\nsName:" + std::string(name ? name : "", textLength) + "\n";
    sdk->printLog(line);
    c.mode = encode;
    c.keyId = keyId;
    c.value2 = static_cast<int>(n);
    c.text2 = text(keySn);
    if (n) std::memcpy(c.raw.data(), name, n);
    return queue(c, false);
  }, 0);
}

POLVANE_API int WriteKeypadShares(int baseId, int keyId, const char* keySn, int ballots, int bolMode) {
  return guarded("WriteKeypadShares", [&] {
    SdkCommand c = command(keypad::kCmdShares, baseId);
    c.mode = bolMode;
    c.keyId = keyId;
    c.value2 = ballots;
    c.text2 = text(keySn);
    return queue(c, true);
  }, 0);
}

POLVANE_API int WriteKeypadDataTable(int baseId, int keyId, const char* keySn, int downType, int downId,
                                     const char* filePath) {
  return guarded("WriteKeypadDataTable", [&] {
    SdkCommand c = command(keypad::kCmdDataTable, baseId);
    c.mode = downType;
    c.keyId = keyId;
    c.value2 = downId;
    c.text = text(filePath);
    c.text2 = text(keySn);
    return queue(c, true);
  }, 0);
}

POLVANE_API int SetTitleAndSns(int baseId, const char* title, const char* keypads) {
  return guarded("SetTitleAndSns", [&] {
    if (baseId < 0 || !title || !keypads) return 0;
    SdkCommand c = command(keypad::kCmdTitleAndSns, baseId);
    c.text3 = title;
    c.text4 = keypads;
    return queue(c, true);
  }, 0);
}

POLVANE_API int StopDownload(int baseId) {
  return guarded("StopDownload", [&] { return keypad::getSdkInstance()->stopDownload(baseId); }, 0);
}

POLVANE_API int StopTaskAndFree() {
  return guarded("StopTaskAndFree", [&] {
    keypad::stopRemoteService();
    std::fputs("tcp server stop...\n", stdout);
    return 0;
  }, 0);
}

POLVANE_API int setAudioFormat(int format) {
  keypad::SdkConfig& config = keypad::sdkConfig();
  if (format >= 0 && format <= 2) config.recordAudioFormat = format;
  else if (format >= 100 && format <= 102) config.realTimeAudioFormat = format - 100;
  else return -1;
  return 0;
}

POLVANE_API int SetItemTimeout(int item, int count, int time) {
  keypad::SdkConfig& config = keypad::sdkConfig();
  if (item == 0) {
    config.p2pCount = count;
    config.p2pTime = time;
  } else if (item == 1) {
    config.broadcastCount = count;
    config.broadcastTime = time;
  } else {
    return -1;
  }
  return 0;
}

POLVANE_API const char* getPolvaneSDKVersion() { return keypad::kSdkVersion; }

POLVANE_API int SetAnsiCodePage(const char* name) {
  return guarded("SetAnsiCodePage", [&] {
    const std::string page = name && *name ? name : "UTF-8";
    if (!platform::codePageKnown(page.c_str())) return -1;
    keypad::setAnsiCodePage(page);
    return 0;
  }, -1);
}

// There is no firewall applet to open here: nothing is run.
POLVANE_API int FirewallConfig() { return -1; }

POLVANE_API int OpenNfcReader() {
  return guarded("OpenNfcReader", [&] {
    keypad::getSdkInstance();
    return 1;
  }, 0);
}

namespace {
int noCardReader() {
  return guarded("CloseNfcReader", [&] {
    keypad::getSdkInstance();
    return -1;
  }, -1);
}
}  // namespace

POLVANE_API int CloseNfcReader() { return noCardReader(); }
POLVANE_API int AddAppToWhiteList() { return noCardReader(); }

#define CALLBACK_SETTER(Name, Type, slot)                          \
  POLVANE_API keypad::Type Name(keypad::Type cb) {                  \
    return guarded(#Name, [&] {                                      \
      keypad::callbackSlots().slot.store(cb);                        \
      return cb;                                                     \
    }, nullptr);                                                     \
  }
CALLBACK_SETTER(SetKeyEventCallBack, KeyEventCallBack, key)
CALLBACK_SETTER(SetConnectEventCallBack, ConnectEventCallBack, connect)
CALLBACK_SETTER(SetHDParamEventCallBack, HDParamEventCallBack, hdParam)
CALLBACK_SETTER(SetHDParamBySnEventCallBack, HDParamBySnEventCallBack, hdParamBySn)
CALLBACK_SETTER(SetVoteEventCallBack, VoteEventCallBack, vote)
CALLBACK_SETTER(SetStaEventCallBack, StaEventCallBack, sta)
CALLBACK_SETTER(SetLogEventCallBack, LogEventCallBack, log)
CALLBACK_SETTER(SetKeypadParamEventCallBack, KeypadParamEventCallBack, keypadParam)
CALLBACK_SETTER(SetVoiceStreamEventCallBack, VoiceStreamEventCallBack, voiceStream)

// Loading reads the debug settings before any export runs; unloading (dlclose or process
// exit) stops the dispatcher and every session before the code goes away.
//
// Telling the two apart: at process exit every exit handler runs before any library's
// destructor, so the handler registered here has noted the exit when polvaneUnload runs;
// on dlclose the library's destructor runs first and its exit handlers after it.
__attribute__((constructor)) static void polvaneLoad() {
  keypad::sdkConfig();
  keypad::atExitOrUnload([] { keypad::noteProcessExit(); });
}
__attribute__((destructor)) static void polvaneUnload() {
  keypad::shutdownSdk(keypad::processExitNoted() ? keypad::SdkEnd::processExit : keypad::SdkEnd::unload);
}
