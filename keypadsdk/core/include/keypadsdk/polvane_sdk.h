#pragma once
// The C interface of libPolvaneSDK.so. Every queued export returns 1 at once; results and
// events arrive later through the callbacks, on the SDK's own threads. A null text counts
// as an empty text. Texts passed to a callback are valid only during the call.

#include "keypadsdk/polvane_ars.h"  // callback types

#define POLVANE_API extern "C" __attribute__((visibility("default")))

POLVANE_API int Connect(int mode, const char* text);
POLVANE_API int Disconnect(int baseId);
// Modes 15, 16, 43 and 44 write a 16-byte block that may hold any bytes, zero bytes included:
// `info` must then point to at least 16 readable bytes, which are copied as they are.
POLVANE_API int WriteHDParam(int baseId, int mode, const char* info);
POLVANE_API int ReadHDParam(int baseId, int mode);
POLVANE_API int ReadHDParam2(int baseId, int mode, const char* info);
POLVANE_API int VoteStart(int mode, const char* info);
POLVANE_API int VoteStart2(int baseId, int mode, const char* info);
POLVANE_API int VoteStartExt(int baseId, int mode, const char* info, const char* title, const char* keySnList);
POLVANE_API int VoteStop();
POLVANE_API int VoteStop2(int baseId);
POLVANE_API int VoteStopByMsg(const char* msg);
POLVANE_API int VoteStopByMsg2(int baseId, const char* msg);
POLVANE_API int GetResultBySN(const char* keypads, int resultType, int resultId);
POLVANE_API int GetResultBySN2(int baseId, const char* keypads, int resultType, int resultId);
POLVANE_API int GetMultiResultByID(const char* keypads, int resultType, int resultId);
POLVANE_API int GetMultiResultByID2(int baseId, const char* keypads, int resultType, int resultId);
POLVANE_API int ExitGetResult();
POLVANE_API int ExitGetResult2(int baseId);
POLVANE_API int GetStaIP();
// SetDemoMode(1001, sn, ...) and SetLogOn(100) start the SDK and hand the first base's debug
// command to the dispatcher: they return at once, as every export does.
POLVANE_API int SetDemoMode(int mode, const char* text, int value);
POLVANE_API int SetLogOn(int n);
POLVANE_API int SendExamMultiAnswer(const char* answers);
POLVANE_API int SendExamMultiAnswer2(int baseId, const char* answers);
POLVANE_API int SendExamChoiceAnswer100(int baseId, const char* answers);
POLVANE_API int WriteHDParamBySn(const char* sn, int mode, const char* info);
POLVANE_API int ReadHDParamBySn(const char* sn, int mode);
POLVANE_API int KeypadFirmwareUpdate(int baseId, const char* filePath, const char* firmwareVersion, int hardware,
                                     int keyMode, const char* keypads);
POLVANE_API int DeviceFirmwareUpdate(int baseId, const char* filePath, int deviceType, const char* groups);
POLVANE_API int ReadKeypadParam(int baseId, int keyId, const char* keySn, int mode, const char* info);
POLVANE_API int WriteKeypadParam(int baseId, int keyId, const char* keySn, int mode, const char* info);
// The number of listed bases whose link is open (a network base whose link dropped is not
// counted until it is reopened); answered at once, without waiting for the dispatcher.
POLVANE_API int CheckBaseConnection();
POLVANE_API void SetSDKConfig(int item, const char* value);

POLVANE_API keypad::KeyEventCallBack SetKeyEventCallBack(keypad::KeyEventCallBack cb);
POLVANE_API keypad::ConnectEventCallBack SetConnectEventCallBack(keypad::ConnectEventCallBack cb);
POLVANE_API keypad::HDParamEventCallBack SetHDParamEventCallBack(keypad::HDParamEventCallBack cb);
POLVANE_API keypad::HDParamBySnEventCallBack SetHDParamBySnEventCallBack(keypad::HDParamBySnEventCallBack cb);
POLVANE_API keypad::VoteEventCallBack SetVoteEventCallBack(keypad::VoteEventCallBack cb);
POLVANE_API keypad::StaEventCallBack SetStaEventCallBack(keypad::StaEventCallBack cb);
POLVANE_API keypad::LogEventCallBack SetLogEventCallBack(keypad::LogEventCallBack cb);
POLVANE_API keypad::KeypadParamEventCallBack SetKeypadParamEventCallBack(keypad::KeypadParamEventCallBack cb);
POLVANE_API keypad::VoiceStreamEventCallBack SetVoiceStreamEventCallBack(keypad::VoiceStreamEventCallBack cb);
