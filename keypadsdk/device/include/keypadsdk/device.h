#pragma once
// One base-station session: opens the link and identifies the base, then runs a command
// thread (tasks queued by the dispatcher, one exchange at a time) and a receive thread
// (frames, keypad reports, periodic query) until it is disconnected.

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "keypadsdk/base_commands.h"
#include "keypadsdk/exam_structure.h"
#include "keypadsdk/keypad_codecs.h"
#include "keypadsdk/my_device.h"
#include "keypadsdk/part_texts.h"
#include "keypadsdk/voice_record_repeats.h"
#include "keypadsdk/result_table.h"
#include "keypadsdk/thread_utils.h"
#include "platform/clock.h"

namespace keypad {

// What a session needs of the SDK instance beyond the link: its log and its events.
class DeviceHost : public LinkHost {
 public:
  virtual void logLine(const std::string& text) = 0;
  virtual void onLogEvent(const std::string& text) = 0;
  virtual void onVoteEvent(int baseId, int mode, const std::string& text) = 0;
  virtual void onConnectEvent(int baseId, int mode, const std::string& text) = 0;
  virtual void onKeyEvent(int baseId, int keyId, const std::string& keySn, int mode, float time,
                          const std::string& info) = 0;
  virtual void onRwKeypadParamEvent(int baseId, int keyId, const std::string& keySn, int mode,
                                    const std::string& info) = 0;
  // Sound of a voice keypad (endFlag 1 with no data ends a stream); `data` is valid during the call.
  virtual void onVoiceStreamEvent(int keyId, const std::string& keySn, int sampleRate, int bits, int channels,
                                  unsigned char* data, int len, int endFlag) {}
};

class ReportPayload;
class KeypadList;
class AudioPacketQueue;
class CAudioPacketProcessWorker;

// The voice and picture keypads behind a session (its keypad list and audio worker): the
// report reader hands them their records and asks them about red-packet answers.
class VoiceKeypads {
 public:
  virtual ~VoiceKeypads() = default;
  // A 60-byte record of kind 0x95, 0x97, 0x98, 0x9B or 0x9C from a "ten answer" report.
  virtual void takeKeypadRecord(std::uint8_t recordKind, const std::uint8_t* record60) = 0;
  // Counts a message on the voice keypad of `sn`; false when no such keypad is listed.
  virtual bool countMessage(const std::string& sn) = 0;
};

// What the report reader needs of the running vote, copied for each report: the command
// thread changes it while the receive thread reads reports.
struct ReportVoteState {
  int voteMode = 0;        // the last vote started (lastVoteMode)
  int keypadVoteMode = 0;  // the vote the keypads run, 0 once a stop was confirmed (currmode)
  int info1 = 0, info2 = 0, info3 = 0;  // the first three numbers of the start's text
  int mode1Option = 0, mode9Option = 0, mode22Option = 0;
  bool examDataSent = false;  // the multi-level exam structure is on the base
  bool questionTypesActive = false;
  std::vector<int> questionTypes{};  // answer type per question, in question order
};

// Codes of DeviceTask.
enum DeviceTaskCode {
  kTaskBaseCmd = 3, kTaskKeyCmd = 4, kTaskVoteStart = 9, kTaskVoteStop = 10, kTaskVoteStopByMsg = 11,
  kTaskResultBySn = 12, kTaskMultiResult = 13, kTaskExitResult = 14, kTaskSetLogMode = 17,
  kTaskExamMultiAnswer = 18, kTaskExamChoiceAnswer100 = 19, kTaskKeypadFirmware = 22, kTaskDeviceFirmware = 23,
  kTaskShareholder = 24, kTaskShares = 25, kTaskDataTable = 26, kTaskTitleAndSns = 28, kTaskWake = 29,
  // The session's own: a keypad's multi-part text announced by a report (keyId, valueA parts,
  // valueB raw time), fetched here so the receive thread goes on taking reports.
  kTaskPartText = 31,
};

struct DeviceTask {
  int code = 0;
  int baseId = 0;
  int mode = 0;
  int keyId = 0;
  int valueA = 0;
  int valueB = 0;
  bool isRead = false;
  std::uint8_t extra = 0;
  std::string text1{}, text2{};
  std::array<std::uint8_t, 64> raw{};
  std::string text3{}, text4{};
};

class Device : public MyDevice {
 public:
  explicit Device(DeviceHost* host);
  ~Device() override;

  bool mConnect(int connectMode, const std::string& path, int expectedBaseId);
  // Stops both threads, closes the link and raises the "2" connect event. False when a
  // disconnect is already under way.
  bool mDisconnect();
  // Stops both threads and waits for them; false when one of them had to be left (at process
  // exit: the calling thread, or one inside a host call that never returns). The session must
  // then stay alive, and its link is left as it is.
  bool stopTask();
  bool threadsLeft() const { return threadsLeft_; }
  void pushTask(const DeviceTask& task);

  // Queueing calls of the dispatcher (all return 1).
  int mVoteStart(int mode, const std::string& text);
  int mVoteStartExt(int mode, const std::string& text, const std::string& title, const std::string& keypadSns);
  int mVoteStop();
  int mKeyCmd(int keyId, const std::string& keySn, int mode, const std::string& info, bool isRead, std::uint8_t extra);
  // ExitGetResult: the fetches under way stop at once (the flag), task 14 notes the time.
  int mExitGetResult();

  bool trygetDeviceID();
  int queryBaseVoteState();

  // The session's log: to the log file and onLogEvent from mode 1, also stdout in mode 2.
  void printLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void printLongLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void printHexLine(const std::string& label, const std::uint8_t* bytes, std::size_t n);

  // Demo session settings: while the flag is on (and no link is open) votes of modes 1 and
  // 10 are answered by the keypads of the list every interval.
  void setDemo(bool on, const std::string& keypadList, int intervalMs);

  // Votes (command thread). Each reports to the host through onVoteEvent.
  bool voteStart(int baseId, int mode, const std::string& text);
  bool voteStop();
  bool stopDemoVote();
  bool voteStopByMsg(const std::string& text);
  // Stops the running vote before a base parameter write or a title/SN update; no event.
  // The test vote stops a vote before it starts, without ending itself.
  void stopBaseVote(bool endsTestVote = true);
  void setTitleAndSns(const std::string& title, const std::string& keypadSns);
  // Sends the last start again from the vote-again file, with the submit flag in bit 7.
  bool readVoteAgain(bool submit);
  void writeVoteCmdFile(const VoteFrame& frame);
  std::string voteCmdFilePath() const;
  bool setBaseBeaconTime();
  // Receive thread: the demo session's simulated answers.
  void demoTick();

  // Multi-level exams.
  bool sendExamData(const ExamPaper& paper, int examId);
  void requestExamStruct();
  // Called by the report parser for each exam answer that arrived.
  void markItemAnswered(const std::string& keypadSn, int item);
  void clearItemAnswered();
  void askLostItems();
  bool askKeypadAnswer(const std::string& keypadSn, int item);
  const ExamStructure& exam() const { return exam_; }
  // Restarts the base into its boot loader (0x61/0x07 eight times, nothing awaited); from
  // then on failed sends never disconnect the session.
  void enterBootLoader();
  // SetDemoMode(1001, sn) and SetLogOn(100), on the dispatcher thread: 1001 saves what the
  // keypad `sn` holds of a picture (under the keypad list's mutex); any other value asks the
  // audio worker to log its queue's backlog once.
  void debugCommand(int value, const std::string& sn);
  // Firmware updates (base_firmware.cpp, keypad_firmware*.cpp; see the README). Both report
  // through base and keypad events; the base's returns 1 when it reached the exit step.
  int deviceFirmwareUpdate(const std::string& filePath, int deviceType, const std::string& groups);
  int keypadFirmwareUpdate(const std::string& filePath, const std::string& version, int hardware, int keyMode,
                           const std::string& keys);
  // While one is set the receive thread leaves keypad reports queued.
  std::atomic<bool> keypadUpgradeRunning{false};
  std::atomic<bool> deviceUpgradeRunning{false};

  // Voice and picture keypads (keypad_discovery.cpp). The report reader hands over the 60-byte
  // records of kind 30: each finds or makes the keypad of the record's SN in the session's
  // keypad list and queues a copy for the session's audio worker ("packProc"), which hands it
  // to the keypad. The list reports its online keypads as base event 305.
  void takeKeypadRecord95(const std::uint8_t* record);
  void takeKeypadRecord97(const std::uint8_t* record);
  void takeKeypadRecord98(const std::uint8_t* record);
  void takeKeypadRecord9B(const std::uint8_t* record);  // also 0x9C
  KeypadList& keypadList();
  AudioPacketQueue& audioQueue();
  CAudioPacketProcessWorker& audioWorker();

  // Base parameters (ReadHDParam, ReadHDParam2, WriteHDParam): runs one mode to its end and
  // reports it through onRwHDParamEvent. `raw` is the 16-byte value of the slot modes. Returns 0
  // (nothing sent, no event) when the session is not connected.
  int baseCmd(int mode, const std::string& text, bool isRead, const std::array<std::uint8_t, 64>& raw = {});
  // Hands an exam data block to the base in 16-byte chunks; raises event 104 itself.
  bool sendExamBlock(const std::vector<std::uint8_t>& block);
  // The text of the last NFC data write, read by the report handling on the receive thread.
  std::string nfcText();
  void setNfcText(const std::string& text);

  // Long results (result_query.cpp). The host's requests (tasks 13 and 12) and keypad reports
  // queue them; the receive thread runs the queue after each intake step, each fetch under
  // commandLock. ExitGetResult (task 14) stops the running batch. Each fetch raises one key
  // event (mode 1): the result's text, or "GET RESULT ERROR:type,id" / "GET RESULT STOPED".
  // Returns 1 when it queued key ids, 0 for a list without any.
  int getMultiResultByID(const std::string& keypads, int resultType, int resultId);
  int getResultBySN(const std::string& keySn, int resultType, int resultId);
  // For the report reader: queues a fetch as it is (key id kResultBySn: by its SN field).
  void addResultQuery(const ResultQuery& query);
  void runResultQueries();
  // One fetch each: 1 when the result was decoded, 0 on failure.
  int getExamResult_s(int keyId, int resultType, int resultId);
  int getExamResultBySN(const SnField& sn, int resultType, int resultId, float time, int ordinal);
  // A keypad's text of `parts` 16-byte parts, one packet per query (command thread, task 31
  // queued by a report); `rawTime` is in 20 ms steps. ExitGetResult ends it without an event.
  void getMutablePackage(int keyId, int parts, int rawTime);
  // Written by ExitGetResult (the dispatcher and task 14) and the report reader, read by the
  // fetches.
  std::atomic<bool> resultStopRequested{false};
  std::atomic<std::uint64_t> lastExitGetResultMs{0};

  // Exam answer keys (exam_answer_send.cpp, command thread, under commandLock). The keypad's
  // key (WriteKeypadParam mode 230) is reported as key event 200 "1", or "0" when a packet
  // went unacknowledged or a StopDownload left packets unsent.
  int sendExamMultiAnswer(const std::string& answers);
  int sendExamChoiceAnswer100(const std::string& answers);
  void sendExamAnswers(const std::string& keySn, const std::string& answers);

  // Keypad reports (receive thread). parseReport decodes one frame of the report ring into key
  // events, against the running vote (or the one given); handleNfcResponse reports one frame
  // of the NFC response queue.
  // Forgets what earlier reports left for the next ones (the answer repeat filter and the
  // part texts), as a vote start does; applied before the next report is parsed.
  void forgetReports() { reportTablesResetDue_ = true; }
  void parseReport(const BaseFrame& frame);
  void parseReport(const BaseFrame& frame, const ReportVoteState& vote);
  ReportVoteState reportVoteState();
  void handleNfcResponse(const BaseFrame& frame);
  // Where kind-30 voice and picture records go (nullptr: they are logged and dropped). Set
  // before the session connects.
  void setVoiceKeypads(VoiceKeypads* keypads) { voiceKeypads_ = keypads; }
  // Keypads of a repeated keypad firmware update; reports confirm them.
  KeypadUpgradeLists keypadUpgrades;

  // Paged download of `data` to a keypad (keypad_download.cpp, command thread, under
  // commandLock): progress as keypad event 61 ("%d" percent), the end as keypad event 60 (the
  // keypad's status, or "FAIL"); no answer to the start is base event 60 "FAIL", a stop
  // between pages base event 60 "STOPED". Data beyond kMaxDownloadLength is refused with keypad
  // event 60 "FAIL" before anything is sent.
  void downloadToKeypad(int keyId, const std::string& keySn, std::uint8_t type, std::uint8_t id,
                        const std::vector<std::uint8_t>& data);
  // Writes to keypads (keypad_data_writes.cpp, command thread, tasks 24 to 26), reported through
  // the keypad event: the shareholder name (57: the name or "FAIL"; returns 1), the shares
  // (58: "shares,bolMode", "0" when the keypad refused them, or "FAIL"; 0 when not connected
  // or unanswered), and the data table of a file (download type 4, id 1, as downloadToKeypad;
  // base event 0/60 "FILE ERROR" and false for a file that cannot be read or whose item count
  // is negative or beyond what one download holds; other types and ids send nothing).
  int writeKeypadShareholder(int keyId, const std::string& keySn, int encode, const std::array<std::uint8_t, 64>& name,
                             int nameLength);
  int writeKeypadShares(int keyId, const std::string& keySn, int shares, int bolMode);
  bool writeKeypadDataTable(int keyId, const std::string& keySn, int downType, int downId, const std::string& filePath);
  // Numbers the downloads addressed by SN: 1 to 254, advanced before each.
  std::atomic<std::uint8_t> downloadSerial{0};
  std::atomic<int> lastDownloadPercent{0};

  // Number of tasks run by the command thread (for tests and logs).
  int tasksRun() const { return tasksRun_; }

  // Keypad parameters (command thread): one read or write of a keypad's parameter through
  // the base, reported through the keypad parameter event when `keypadEvent` is set and the
  // base parameter event (with the key id first) when it is clear. Mode 223 starts (info
  // "1...") or stops ("0...") the test vote and mode 240 hands a keypad its user information
  // ("name,class,number"), both without waiting for the session's lock. Messages, commands
  // and the gold clear (87, 103, 113, 243, 301, 302, 502, 555) report as their modes say.
  void keyCmd(int keyId, const std::string& keySn, int mode, const std::string& info, bool isRead, bool keypadEvent);
  // Name (35), gold (80) and single score (501) of the keypad named by `keySn`.
  void keypadValueBySn(const std::string& keySn, int mode, const std::string& info, bool isRead);
  // Mode 20: the keypads' 16-bit configuration value; a write reaches every keypad.
  void keyCmdConfig(int keyId, const std::string& info, bool isRead, bool keypadEvent);
  bool writeKeyCmdConfig(const std::string& info, bool keypadEvent, int keyId);
  // Mode 222: tells keypads to switch off (20 sends, nothing awaited).
  void shutdownKeyBroad(int keyId, const std::string& sn);
  // The repeated test vote (receive thread, under commandLock): up to 100 repetitions,
  // each answer raised as a key event "r,c-1,p6,p7", until testVoteStop is set.
  void vote100(int keyId);
  void fireKeypadParamEvent(int forBaseId, int keyId, const std::string& keySn, int mode, const std::string& info);
  void fireHDParamEvent(int forBaseId, int mode, const std::string& info);

  // State read by the manager and the dispatcher.
  std::atomic<bool> connected{false};  // the session is up (also while its link is being reopened)
  std::atomic<int> connectMode{0};
  std::atomic<int> baseModel{-1};
  std::atomic<int> dataPos{1};
  std::atomic<int> currmode{0};
  std::atomic<int> lastVoteMode{0};
  std::atomic<int> logMode{0};
  std::atomic<bool> bStopTask{false};
  std::atomic<bool> testVoteStop{false};
  std::atomic<bool> testVoteRequest{false};
  std::atomic<int> testVoteArg{0};
  // Milliseconds from the start of one test-vote repetition to the next (0: no pacing).
  std::atomic<int> testVoteInterval{100};
  // getTickMs (low 32 bits) at the end of the session's last keypad or base command.
  std::atomic<std::uint32_t> lastActivityMs{0};
  std::atomic<bool> periodicQuery{false};
  std::atomic<bool> answerSendStop{false};
  // Set by StopDownload from a host thread; downloads poll it between pages.
  std::atomic<bool> needStopDownload{false};
  // The voice base's card reader answers; base-parameter mode 89 reaches only such sessions.
  std::atomic<bool> readerReady{false};
  // The loss of this session's network link was reported to the host ("2").
  std::atomic<bool> linkLossReported{false};
  std::atomic<bool> demoMode{false};
  // Written by setDemo on the dispatcher thread, read by the demo tick: under demoLock_.
  std::string demoKeypads;  // at most 70 characters
  int demoIntervalMs = 2000;
  std::string path;

  // Vote state restored at connect (written by the connecting thread before the session is
  // listed, then by the command thread).
  int startByte9 = 0, startByte10 = 0, startByte11 = 0;
  std::array<std::uint8_t, 6> voteParams{};
  int mode1Param = 0, mode9Param = 0, mode22Param = 0;
  std::atomic<bool> examStructReady{false};
  int examId = 0;
  // Vote state of the command thread (Device::voteStart and the stops).
  std::atomic<int> preDataPos{0};
  std::atomic<bool> exitResult{false};
  bool continueFlag = false;
  bool answerKeyLoaded = false;
  bool resendPending = false;
  std::vector<int> answerKey;
  VoteFrame lastVoteFrame = VoteFrame(kVoteFrameSize, 0);
  StopBeacon stopBeacon;
  // The per-vote answer tables of the report reader (receive thread), emptied before the first
  // report read after each start.
  RepeatFilter repeatFilter;
  // Folder of the vote-again file ("votecmd_<base id>.dat"); empty: the current folder.
  std::string workFolder;
  std::vector<int> questionTypes;
  bool questionTypesActive = false;  // kind-20 exam answers are read by questionTypes
  // Guards the vote fields above that the report reader copies (startByte9..11, voteParams,
  // the mode options, questionTypes and questionTypesActive) where the command thread writes them.
  std::mutex voteFieldsLock;
  std::string voteTitle;
  std::vector<std::string> voteKeypadSns;

  // The keypad authorization code: starts from the connect's sequence number, one more for
  // each enabling write.
  std::atomic<int> authorCode{1};

  // Serialises every exchange with the base: one request and its answer at a time.
  BaseLock commandLock;

  // Time of the last periodic 0x61/0x0B query of any base.
  static std::atomic<std::int64_t> lastPeriodicQueryMs;
  static constexpr int kPeriodicQueryMs = 10000;

 protected:
  void onReadError() override;
  void onExamStructPacket(std::uint8_t total, std::uint8_t index, const std::uint8_t* data, int n) override;
  bool waitAborted() override { return bStopTask; }

 private:
  void baseTask();
  void task();
  bool doTask_s();
  // One intake step of the receive thread: NFC responses, then every queued report, then the
  // acknowledgement and poll of the base when due. False ends the receive thread.
  bool readKey10();
  void verifyKeyEvent();
  void oneAskTenAnswer();
  // Report kinds (report_parser.cpp and report_by_sn.cpp).
  void parseReportKind(const ReportPayload& p, const ReportVoteState& vote);
  void parseSnReport(const ReportPayload& p, const ReportVoteState& vote);
  void keyEvent(int keyId, const std::string& keySn, int mode, float time, const std::string& info);
  // True (with the log line written) when the answer repeats the keypad's last one.
  bool repeatById(const char* logFormat, int keyId, std::uint32_t rawTime, const std::string& info);
  bool repeatBySn(const char* logFormat, const std::string& sn, std::uint32_t rawTime, const std::string& info,
                  const std::string& shown);
  // False (and logged) when the report is shorter than the `n` payload bytes its kind reads.
  bool holdsFields(const ReportPayload& p, std::size_t n);
  void parseItemList(const ReportPayload& p, const ReportVoteState& vote);
  void parseKeypadAnswer(const ReportPayload& p, const ReportVoteState& vote);
  void parseIdentity(const ReportPayload& p);
  void parseNumbered(const ReportPayload& p);
  // One 16- or 26-byte record at payload byte `r`.
  void parseSn12Record(const ReportPayload& p, std::size_t r, const ReportVoteState& vote);
  void parseSn10Record(const ReportPayload& p, std::size_t r, const ReportVoteState& vote);
  void parseKeyIdRecord(const ReportPayload& p, std::size_t r, const ReportVoteState& vote);
  void parseAnswerRecord(const ReportPayload& p, std::size_t r, const ReportVoteState& vote);
  // Reads and empties the last NFC data text in one step, so a write in between is not lost.
  std::string takeNfcText();
  void handOverTenAnswer(const std::uint8_t* record, const ReportVoteState& vote);
  void runTask(const DeviceTask& t);
  void commonStopTail(const DeviceTask& t);
  void periodicBaseQuery();
  std::vector<std::uint8_t> request(BaseRequest r, std::initializer_list<std::uint8_t> data = {}) {
    return baseRequestFrame(baseId, r, data);
  }
  void log(const std::string& text);
  // Sends `frame` up to `tries` times, waiting `waitMs` each for the answer `answerId`.
  bool exchange(VoteFrame& frame, int tries, int waitMs, int answerId, BaseFrame& answer);
  // Keypad parameter steps of keyCmd.
  // Up to `tries` sends, each waiting `waitMs` for the acknowledgement with this sub-type.
  bool keypadExchange(const VoteFrame& frame, std::uint8_t subType, BaseFrame& ack, int tries = 8, int waitMs = 60);
  // Sends with sendFrameFresh and takes the next acknowledgement of any sub-type; false when
  // none came within `waitMs`.
  bool sendAndTakeAck(const VoteFrame& frame, BaseFrame& ack, int waitMs);
  void reportKeypadParam(bool keypadEvent, int keyId, const std::string& keySn, int mode, const std::string& text);
  void keypadText16Param(int keyId, const std::string& keySn, const std::string& info, bool isRead, bool keypadEvent);
  void keypadNameParam(int keyId, const std::string& keySn, const std::string& info, bool isRead, bool keypadEvent);
  void keypadInfoParam(int keyId, int mode, bool keypadEvent);
  void keypadCodeParam(int keyId, const std::string& info, bool isRead, bool keypadEvent);
  void keypadEntryParam(int keyId, const std::string& keySn, int mode, const std::string& info, bool isRead);
  void keypadSettingParam(int keyId, const std::string& keySn, const std::string& info);
  // Modes that store no single value (keypad_message.cpp): 87, 103, 243 and 502, 113, 555,
  // 301, 302 and the user information (240, run without commandLock).
  void keypadConfirm(int keyId, const std::string& keySn);
  void keypadMessage(int keyId, const std::string& keySn, const std::string& info);
  void keypadShortMessage(int keyId, const std::string& keySn, int mode, const std::string& info);
  void keypadByteCommand(int keyId, const std::string& keySn, const std::string& info);
  void keypadByteCommandB(int keyId, const std::string& info);
  void keypadGoldClear(int keyId, const std::string& keySn);
  void keypadText10Param(int keyId, const std::string& keySn, const std::string& info, bool isRead);
  void keypadUserInfo(int keyId, const std::string& keySn, const std::string& info);
  // The answer of a stop: its status byte 0 is an accepted stop.
  bool judgeStop(bool answered, const BaseFrame& answer);
  // The vote mode of every voice keypad, and their timeout check (receive thread).
  void setKeypadsVoteMode(int mode, const std::uint8_t* params);
  void checkKeypadsOnline();
  void startVoiceParts();
  // The keypad of a record's SN, made (with the running vote's mode) when it is new.
  struct VoiceParts;
  struct VoicePartsDeleter {
    void operator()(VoiceParts* parts) const;
  };
  void takeKeypadRecord(const std::uint8_t* record, int newKeyId, const char* newLogFormat, bool voice);

  friend class BaseParamCommand;  // the base parameter modes (base_param_command.h)
  friend class KeypadUpgrade;     // the keypad firmware updates (keypad_upgrade.h)

  // One fetch of a long result, by key id or (key id kResultBySn) by SN field.
  struct ResultFetch {
    std::uint16_t keyId = 0;
    SnField sn{};
    std::uint8_t type = 0, id = 0;
    float time = 0;
    int ordinal = 0;  // by SN: the fetch's place in its batch, from 1
  };
  int fetchResult(const ResultFetch& fetch);
  void raiseResultEvents(int keyId, const std::vector<ResultEvent>& events);

  DeviceHost* deviceHost_;
  // The keypad list, the audio packet queue and its worker, made first and released last.
  std::unique_ptr<VoiceParts, VoicePartsDeleter> voice_;
  VoiceKeypads* voiceKeypads_ = nullptr;
  // Report intake state, receive thread only. A vote start asks for the per-vote tables
  // (repeat filter, unfinished multi-part texts) to be emptied before the next report.
  std::array<std::uint8_t, 16> reportSequences_{};
  int reportSequenceCount_ = 0;
  std::uint32_t nextAskMs_ = 0;
  int lastKeySeq_ = -1;
  PartTexts partTexts_;
  VoiceRecordRepeats voiceRepeats_;
  std::atomic<bool> reportTablesResetDue_{false};
  std::mutex resultQueriesLock_;
  std::vector<ResultQuery> resultQueries_;
  std::mutex nfcTextLock_;
  std::string nfcText_;
  std::mutex taskLock_;
  platform::ClockCondition taskSignal_;
  std::deque<DeviceTask> tasks_;
  std::atomic<bool> disconnecting_{false};
  std::atomic<bool> threadsLeft_{false};
  std::atomic<int> tasksRun_{0};
  ExamStructure exam_;
  std::atomic<int> structPacket_{0};  // the structure packet the read-back asks for next
  std::atomic<bool> structRequestDue_{false};
  std::mutex demoLock_;  // guards the demo settings below (set by the dispatcher)
  platform::Millis demoNextMs_ = 0;
  std::thread receiveThread_, commandThread_;
};

}  // namespace keypad
