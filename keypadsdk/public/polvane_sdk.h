/* libPolvaneSDK: audience-response keypads behind USB or network base stations.
 *
 * Every queued function returns 1 at once; results and events arrive later through the
 * callbacks, on the SDK's own threads. A null text counts as an empty text. Texts passed to a
 * callback are valid only during the call. Callbacks use the C calling convention.
 *
 * Build a host with: cc host.c $(pkg-config --cflags --libs polvane-sdk)
 */
#ifndef POLVANE_SDK_H
#define POLVANE_SDK_H

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*KeyEventCallBack)(int baseId, int keyId, const char* keySn, int mode, float time, const char* info);
typedef int (*ConnectEventCallBack)(int baseId, int mode, const char* info);
typedef void (*HDParamEventCallBack)(int baseId, int mode, const char* info);
typedef int (*HDParamBySnEventCallBack)(const char* sn, int mode, const char* info);
typedef void (*VoteEventCallBack)(int baseId, int mode, const char* info);
typedef void (*StaEventCallBack)(const char* info);
typedef void (*LogEventCallBack)(const char* text);
typedef void (*KeypadParamEventCallBack)(int baseId, int keyId, const char* keySn, int mode, const char* info);
typedef void (*VoiceStreamEventCallBack)(int keyId, const char* keySn, int sampleRate, int bits, int channels,
                                         unsigned char* data, int len, int endFlag);

int Connect(int mode, const char* text);
int Disconnect(int baseId);
/* Modes 15, 16, 43 and 44 write a 16-byte block that may hold any bytes, zero bytes included: */
/* `info` must then point to at least 16 readable bytes, which are copied as they are. */
int WriteHDParam(int baseId, int mode, const char* info);
int ReadHDParam(int baseId, int mode);
int ReadHDParam2(int baseId, int mode, const char* info);
int VoteStart(int mode, const char* info);
int VoteStart2(int baseId, int mode, const char* info);
int VoteStartExt(int baseId, int mode, const char* info, const char* title, const char* keySnList);
int VoteStop(void);
int VoteStop2(int baseId);
int VoteStopByMsg(const char* msg);
int VoteStopByMsg2(int baseId, const char* msg);
int GetResultBySN(const char* keypads, int resultType, int resultId);
int GetResultBySN2(int baseId, const char* keypads, int resultType, int resultId);
int GetMultiResultByID(const char* keypads, int resultType, int resultId);
int GetMultiResultByID2(int baseId, const char* keypads, int resultType, int resultId);
int ExitGetResult(void);
int ExitGetResult2(int baseId);
int GetStaIP(void);
/* SetDemoMode(1001, sn, ...) and SetLogOn(100) start the SDK and hand the first base's debug */
/* command to the dispatcher: they return at once, as every export does. */
int SetDemoMode(int mode, const char* text, int value);
int SetLogOn(int n);
int SendExamMultiAnswer(const char* answers);
int SendExamMultiAnswer2(int baseId, const char* answers);
int SendExamChoiceAnswer100(int baseId, const char* answers);
int WriteHDParamBySn(const char* sn, int mode, const char* info);
int ReadHDParamBySn(const char* sn, int mode);
int KeypadFirmwareUpdate(int baseId, const char* filePath, const char* firmwareVersion, int hardware,
                                     int keyMode, const char* keypads);
int DeviceFirmwareUpdate(int baseId, const char* filePath, int deviceType, const char* groups);
int ReadKeypadParam(int baseId, int keyId, const char* keySn, int mode, const char* info);
int WriteKeypadParam(int baseId, int keyId, const char* keySn, int mode, const char* info);
/* The number of listed bases whose link is open (a network base whose link dropped is not */
/* counted until it is reopened); answered at once, without waiting for the dispatcher. */
int CheckBaseConnection(void);
void SetSDKConfig(int item, const char* value);
/* Card-reader stand-ins: they do nothing and return 1. */
int ReadNFCData(void);
int WriteNFCData(void);

/* `name` is `nameLen` raw bytes (any encoding, zero bytes allowed); at most 64 of them are read */
/* and queued, and fewer when nameLen is smaller. */
int WriteKeypadShareholder(int baseId, int keyId, const char* keySn, int encode, const char* name,
                           int nameLen);
int WriteKeypadShares(int baseId, int keyId, const char* keySn, int ballots, int bolMode);
int WriteKeypadDataTable(int baseId, int keyId, const char* keySn, int downType, int downId,
                         const char* filePath);
/* 0 (nothing queued) for a negative base id or a missing text. */
int SetTitleAndSns(int baseId, const char* title, const char* keypads);
/* Flags the downloads of the listed bases of that id (0: all) to stop; answered at once, also */
/* while the dispatcher holds the base list. */
int StopDownload(int baseId);
/* Starts the remote service (JSON calls and events over TCP; POLVANE_REMOTE_ADDRESS and */
/* POLVANE_REMOTE_PORT, read at each start, default 127.0.0.1 port 21334): 0 when started or */
/* already running, -1 when it cannot listen. */
int startTcpService(void);
/* Stops the remote service when it runs (not from one of its own threads); returns 0. */
int StopTaskAndFree(void);
/* 0, 1, 2: recording format (PCM, MP3, WAV); 100-102: real-time format; else -1. */
int setAudioFormat(int format);
/* Item 0: the "P2PTime" pair, the resend count and wait of messages and gold clears sent to */
/* every keypad (key id 0), of the 10-character text and of values read or written by SN; */
/* item 1: the "Boardcast" pair, those of messages and gold clears sent to one keypad. The */
/* pairs' names are the reverse of their use. Else -1. */
int SetItemTimeout(int item, int count, int time);
const char* getPolvaneSDKVersion(void);
/* The SDK's "ANSI" code page: the encoding of the texts the exports take and the callbacks */
/* give, as an iconv name (e.g. "CP936"); NULL or "" is UTF-8, the default. The remote */
/* service's client speaks UTF-8: its texts are converted into this code page and back. */
/* Returns 0, or -1 when the system converts no such code page (the one set before stays). */
int SetAnsiCodePage(const char* name);
/* No firewall applet exists here: runs nothing, returns -1. */
int FirewallConfig(void);
int OpenNfcReader(void);   /* 1 */
int CloseNfcReader(void);  /* -1 */
int AddAppToWhiteList(void);  /* -1 */

KeyEventCallBack SetKeyEventCallBack(KeyEventCallBack cb);
ConnectEventCallBack SetConnectEventCallBack(ConnectEventCallBack cb);
HDParamEventCallBack SetHDParamEventCallBack(HDParamEventCallBack cb);
HDParamBySnEventCallBack SetHDParamBySnEventCallBack(HDParamBySnEventCallBack cb);
VoteEventCallBack SetVoteEventCallBack(VoteEventCallBack cb);
StaEventCallBack SetStaEventCallBack(StaEventCallBack cb);
LogEventCallBack SetLogEventCallBack(LogEventCallBack cb);
KeypadParamEventCallBack SetKeypadParamEventCallBack(KeypadParamEventCallBack cb);
VoiceStreamEventCallBack SetVoiceStreamEventCallBack(VoiceStreamEventCallBack cb);

#ifdef __cplusplus
}
#endif

#endif /* POLVANE_SDK_H */
