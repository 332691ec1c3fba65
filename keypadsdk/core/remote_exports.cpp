// The remote service of libPolvaneSDK.so: its start export, and the calls of remote clients
// carried out by the library's own exports.
#include "keypadsdk/library_lifetime.h"
#include "keypadsdk/remote_exports.h"

#include "keypadsdk/polvane_sdk.h"
#include "keypadsdk/remote_service.h"
#include "keypadsdk/sdk_instance.h"
#include "platform/c_boundary.h"

namespace keypad {
namespace {

class ExportsRemoteSdk final : public RemoteSdk {
 public:
  int Connect(int mode, const char* text) override { return ::Connect(mode, text); }
  int Disconnect(int baseId) override { return ::Disconnect(baseId); }
  int WriteHDParam(int baseId, int mode, const char* info) override { return ::WriteHDParam(baseId, mode, info); }
  int ReadHDParam(int baseId, int mode) override { return ::ReadHDParam(baseId, mode); }
  int ReadHDParam2(int baseId, int mode, const char* info) override { return ::ReadHDParam2(baseId, mode, info); }
  int VoteStart(int mode, const char* info) override { return ::VoteStart(mode, info); }
  int VoteStart2(int baseId, int mode, const char* info) override { return ::VoteStart2(baseId, mode, info); }
  int VoteStartExt(int baseId, int mode, const char* info, const char* title, const char* keySnList) override {
    return ::VoteStartExt(baseId, mode, info, title, keySnList);
  }
  int VoteStop() override { return ::VoteStop(); }
  int VoteStop2(int baseId) override { return ::VoteStop2(baseId); }
  int VoteStopByMsg(const char* msg) override { return ::VoteStopByMsg(msg); }
  int VoteStopByMsg2(int baseId, const char* msg) override { return ::VoteStopByMsg2(baseId, msg); }
  int GetMultiResultByID(const char* keypads, int resultType, int resultId) override {
    return ::GetMultiResultByID(keypads, resultType, resultId);
  }
  int GetMultiResultByID2(int baseId, const char* keypads, int resultType, int resultId) override {
    return ::GetMultiResultByID2(baseId, keypads, resultType, resultId);
  }
  int GetResultBySN(const char* keypads, int resultType, int resultId) override {
    return ::GetResultBySN(keypads, resultType, resultId);
  }
  int GetResultBySN2(int baseId, const char* keypads, int resultType, int resultId) override {
    return ::GetResultBySN2(baseId, keypads, resultType, resultId);
  }
  int ExitGetResult() override { return ::ExitGetResult(); }
  int ExitGetResult2(int baseId) override { return ::ExitGetResult2(baseId); }
  int SendExamMultiAnswer(const char* answers) override { return ::SendExamMultiAnswer(answers); }
  int SendExamMultiAnswer2(int baseId, const char* answers) override { return ::SendExamMultiAnswer2(baseId, answers); }
  int SendExamChoiceAnswer100(int baseId, const char* answers) override {
    return ::SendExamChoiceAnswer100(baseId, answers);
  }
  int WriteHDParamBySn(const char* sn, int mode, const char* info) override { return ::WriteHDParamBySn(sn, mode, info); }
  int ReadHDParamBySn(const char* sn, int mode) override { return ::ReadHDParamBySn(sn, mode); }
  int WriteKeypadParam(int baseId, int keyId, const char* keySn, int mode, const char* info) override {
    return ::WriteKeypadParam(baseId, keyId, keySn, mode, info);
  }
  int ReadKeypadParam(int baseId, int keyId, const char* keySn, int mode, const char* info) override {
    return ::ReadKeypadParam(baseId, keyId, keySn, mode, info);
  }
  int KeypadFirmwareUpdate(int baseId, const char* filePath, const char* firmwareVersion, int hardware, int keyMode,
                           const char* keypads) override {
    return ::KeypadFirmwareUpdate(baseId, filePath, firmwareVersion, hardware, keyMode, keypads);
  }
  int DeviceFirmwareUpdate(int baseId, const char* filePath, int deviceType, const char* groups) override {
    return ::DeviceFirmwareUpdate(baseId, filePath, deviceType, groups);
  }
  int WriteKeypadShareholder(int baseId, int keyId, const char* keySn, int encode, const char* name,
                             int nameLen) override {
    return ::WriteKeypadShareholder(baseId, keyId, keySn, encode, name, nameLen);
  }
  int WriteKeypadShares(int baseId, int keyId, const char* keySn, int ballots, int bolMode) override {
    return ::WriteKeypadShares(baseId, keyId, keySn, ballots, bolMode);
  }
  int WriteKeypadDataTable(int baseId, int keyId, const char* keySn, int downType, int downId,
                           const char* filePath) override {
    return ::WriteKeypadDataTable(baseId, keyId, keySn, downType, downId, filePath);
  }
  int StopDownload(int baseId) override { return ::StopDownload(baseId); }
  int GetStaIP() override { return ::GetStaIP(); }
  int SetLogOn(int n) override { return ::SetLogOn(n); }
  int SetTitleAndSns(int baseId, const char* title, const char* keypads) override {
    return ::SetTitleAndSns(baseId, title, keypads);
  }
  int SetItemTimeout(int item, int count, int time) override { return ::SetItemTimeout(item, count, time); }
};

// The library's one service: it lives as long as the process, since the SDK's threads may
// raise events into it at any time.
RemoteService& libraryRemoteService() {
  static auto* service = keptForTheLibrary(
      new RemoteService(exportsRemoteSdk(), [] { return sdkSettings().heartbeatTimeoutOn.load(); }));
  return *service;
}

}  // namespace

RemoteSdk& exportsRemoteSdk() {
  static ExportsRemoteSdk sdk;
  return sdk;
}
}  // namespace keypad

POLVANE_API int startTcpService() {
  return platform::guardedCall("startTcpService", keypad::LogBoundaryError, [] {
    // The calls of a client are carried out by the SDK, which starts with the service.
    keypad::getSdkInstance();
    const int r = keypad::libraryRemoteService().start(keypad::RemoteServiceConfig::fromEnvironment());
    if (r == 0) keypad::setRemoteServiceStop([] { keypad::libraryRemoteService().stop(); });
    return r;
  }, -1);
}
