#pragma once
// What the remote calls reach of the SDK: its C exports, one method each. The library's
// implementation calls the exports (keypadsdk/core); tests and the fuzz target record instead.

namespace keypad {

class RemoteSdk {
 public:
  virtual ~RemoteSdk() = default;
  virtual int Connect(int mode, const char* text) = 0;
  virtual int Disconnect(int baseId) = 0;
  virtual int WriteHDParam(int baseId, int mode, const char* info) = 0;
  virtual int ReadHDParam(int baseId, int mode) = 0;
  virtual int ReadHDParam2(int baseId, int mode, const char* info) = 0;
  virtual int VoteStart(int mode, const char* info) = 0;
  virtual int VoteStart2(int baseId, int mode, const char* info) = 0;
  virtual int VoteStartExt(int baseId, int mode, const char* info, const char* title, const char* keySnList) = 0;
  virtual int VoteStop() = 0;
  virtual int VoteStop2(int baseId) = 0;
  virtual int VoteStopByMsg(const char* msg) = 0;
  virtual int VoteStopByMsg2(int baseId, const char* msg) = 0;
  virtual int GetMultiResultByID(const char* keypads, int resultType, int resultId) = 0;
  virtual int GetMultiResultByID2(int baseId, const char* keypads, int resultType, int resultId) = 0;
  virtual int GetResultBySN(const char* keypads, int resultType, int resultId) = 0;
  virtual int GetResultBySN2(int baseId, const char* keypads, int resultType, int resultId) = 0;
  virtual int ExitGetResult() = 0;
  virtual int ExitGetResult2(int baseId) = 0;
  virtual int SendExamMultiAnswer(const char* answers) = 0;
  virtual int SendExamMultiAnswer2(int baseId, const char* answers) = 0;
  virtual int SendExamChoiceAnswer100(int baseId, const char* answers) = 0;
  virtual int WriteHDParamBySn(const char* sn, int mode, const char* info) = 0;
  virtual int ReadHDParamBySn(const char* sn, int mode) = 0;
  virtual int WriteKeypadParam(int baseId, int keyId, const char* keySn, int mode, const char* info) = 0;
  virtual int ReadKeypadParam(int baseId, int keyId, const char* keySn, int mode, const char* info) = 0;
  virtual int KeypadFirmwareUpdate(int baseId, const char* filePath, const char* firmwareVersion, int hardware,
                                   int keyMode, const char* keypads) = 0;
  virtual int DeviceFirmwareUpdate(int baseId, const char* filePath, int deviceType, const char* groups) = 0;
  virtual int WriteKeypadShareholder(int baseId, int keyId, const char* keySn, int encode, const char* name,
                                     int nameLen) = 0;
  virtual int WriteKeypadShares(int baseId, int keyId, const char* keySn, int ballots, int bolMode) = 0;
  virtual int WriteKeypadDataTable(int baseId, int keyId, const char* keySn, int downType, int downId,
                                   const char* filePath) = 0;
  virtual int StopDownload(int baseId) = 0;
  virtual int GetStaIP() = 0;
  virtual int SetLogOn(int n) = 0;
  virtual int SetTitleAndSns(int baseId, const char* title, const char* keypads) = 0;
  virtual int SetItemTimeout(int item, int count, int time) = 0;
};

}  // namespace keypad
