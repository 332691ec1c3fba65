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
// Card-reader stand-ins: they do nothing and return 1.
POLVANE_API int ReadNFCData();
POLVANE_API int WriteNFCData();

// `name` is `nameLen` raw bytes (any encoding, zero bytes allowed); at most 64 of them are read
// and queued, and fewer when nameLen is smaller.
POLVANE_API int WriteKeypadShareholder(int baseId, int keyId, const char* keySn, int encode, const char* name,
                                       int nameLen);
POLVANE_API int WriteKeypadShares(int baseId, int keyId, const char* keySn, int ballots, int bolMode);
POLVANE_API int WriteKeypadDataTable(int baseId, int keyId, const char* keySn, int downType, int downId,
                                     const char* filePath);
// 0 (nothing queued) for a negative base id or a missing text.
POLVANE_API int SetTitleAndSns(int baseId, const char* title, const char* keypads);
// Flags the downloads of the listed bases of that id (0: all) to stop; answered at once, also
// while the dispatcher holds the base list.
POLVANE_API int StopDownload(int baseId);
// Starts the remote service (JSON calls and events over TCP; POLVANE_REMOTE_ADDRESS and
// POLVANE_REMOTE_PORT, read at each start, default 127.0.0.1 port 21334): 0 when started or
// already running, -1 when it cannot listen.
POLVANE_API int startTcpService();
// Stops the remote service when it runs (not from one of its own threads); returns 0.
POLVANE_API int StopTaskAndFree();
// 0, 1, 2: recording format (PCM, MP3, WAV); 100-102: real-time format; else -1.
POLVANE_API int setAudioFormat(int format);
// Item 0: resend count and wait of keypad messages sent to one keypad; item 1: of broadcast
// messages; else -1.
POLVANE_API int SetItemTimeout(int item, int count, int time);
POLVANE_API int SetAnsiCodePage(const char* name);
POLVANE_API const char* getPolvaneSDKVersion();
// No firewall applet exists here: runs nothing, returns -1.
POLVANE_API int FirewallConfig();
POLVANE_API int OpenNfcReader();   // 1
POLVANE_API int CloseNfcReader();  // -1
POLVANE_API int AddAppToWhiteList();  // -1

POLVANE_API keypad::KeyEventCallBack SetKeyEventCallBack(keypad::KeyEventCallBack cb);
POLVANE_API keypad::ConnectEventCallBack SetConnectEventCallBack(keypad::ConnectEventCallBack cb);
POLVANE_API keypad::HDParamEventCallBack SetHDParamEventCallBack(keypad::HDParamEventCallBack cb);
POLVANE_API keypad::HDParamBySnEventCallBack SetHDParamBySnEventCallBack(keypad::HDParamBySnEventCallBack cb);
POLVANE_API keypad::VoteEventCallBack SetVoteEventCallBack(keypad::VoteEventCallBack cb);
POLVANE_API keypad::StaEventCallBack SetStaEventCallBack(keypad::StaEventCallBack cb);
POLVANE_API keypad::LogEventCallBack SetLogEventCallBack(keypad::LogEventCallBack cb);
POLVANE_API keypad::KeypadParamEventCallBack SetKeypadParamEventCallBack(keypad::KeypadParamEventCallBack cb);
POLVANE_API keypad::VoiceStreamEventCallBack SetVoiceStreamEventCallBack(keypad::VoiceStreamEventCallBack cb);
