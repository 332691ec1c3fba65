// Votes of a base session: start (every mode, the multi-level exam among them), stop, stop by
// message, the base stop before parameter writes, the vote-again file, the beacon time, the
// title/SN announcement and the demo session's answers.
#include <cstdio>
#include <fstream>

#include "keypadsdk/device.h"
#include "keypadsdk/exam_cache.h"
#include "keypadsdk/text_chunk_table.h"
#include "keypadsdk/text_utils.h"

namespace keypad {

namespace {
constexpr char kVoteCmdFile[] = "votecmd_%d.dat";
// The vote-again dump on standard output shows at most this many bytes.
constexpr std::size_t kVoteAgainDumpBytes = 170;
}  // namespace

bool Device::exchange(VoteFrame& frame, int tries, int waitMs, int answerId, BaseFrame& answer) {
  for (int attempt = 0; attempt < tries; ++attempt) {
    sendFrame(frame.data(), static_cast<int>(frame.size()));
    if (getDataByCmdIdType(answer, waitMs, answerId, false)) return true;
    if (bStopTask) break;
  }
  return false;
}

bool Device::judgeStop(bool answered, const BaseFrame& answer) {
  if (!answered) {
    if (deviceHost_) deviceHost_->onVoteEvent(baseId, 0, "2");
    return false;
  }
  bool accepted = answer.p(4) == 0;
  if (deviceHost_) deviceHost_->onVoteEvent(answer.p(1), 0, accepted ? "1" : "2");
  return accepted;
}

bool Device::voteStart(int forBaseId, int mode, const std::string& startText) {
  printLog("exec device voteStart(%d,%d, %s)\n", forBaseId, mode, startText.c_str());
  std::string text = startText;
  if (mode == 100) {
    printLog("continue........\n");
    auto cached = ExamCache::find(baseId);
    if (!cached) return readVoteAgain(false);
    mode = 200;
    text = cached->text;
    examId = cached->examId;
    continueFlag = true;
  } else if (mode == 101) {
    printLog("submit and continue........\n");
    return readVoteAgain(true);
  } else {
    continueFlag = false;
  }
  const bool demoVote = demoMode && (mode == 1 || mode == 10);
  if (demoVote) {
    // Set before the mode is: the receive thread answers as soon as it sees the mode.
    std::lock_guard g(demoLock_);
    demoNextMs_ = platform::nowMs() + 1000;
  }
  // A start that is refused before its frame goes out leaves the base running what it ran.
  const int runningMode = currmode, runningLastMode = lastVoteMode;
  lastVoteMode = mode;
  currmode = mode;
  if (demoVote) {
    printLog("start demo\n");
    if (deviceHost_) deviceHost_->onVoteEvent(1, mode, "1");
    return true;
  }

  testVoteStop = true;
  printLog("voteStart ready lock.\n");
  ScopedBaseLock lock(commandLock);
  printLog("voteStrat locked!\n");
  // The report reader empties its per-vote tables before the next report it reads.
  reportTablesResetDue_ = true;

  VoteStart v = buildVoteStart(VoteStartInput{.baseId = baseId,
                                              .mode = mode,
                                              .text = text,
                                              .dataPos = dataPos,
                                              .connectMode = connectMode,
                                              .title = voteTitle,
                                              .keypadSns = voteKeypadSns});
  dataPos = v.dataPos;
  if (v.clearAnswerKeyLoaded) answerKeyLoaded = false;
  auto refuse = [&](int eventMode, const std::string& error) {
    currmode = runningMode;
    lastVoteMode = runningLastMode;
    if (deviceHost_) deviceHost_->onVoteEvent(forBaseId, eventMode, error);
    printLog("voteStrat unlocked!\n");
    return false;
  };
  // A refused text sends nothing, not even the beacon time.
  if (!v.error.empty()) return refuse(v.errorMode, v.error);
  std::optional<ExamPaper> paper;
  if (mode == 200) {
    ExamCheck check = parseExamText(text);
    if (!check.paper) return refuse(200, check.error);
    paper = std::move(check.paper);
  }

  if (baseModel != 202 && baseModel != 209 && !setBaseBeaconTime()) printLog("setBaseBeaconTime time out");

  {
    std::lock_guard g(voteFieldsLock);
    voteParams = v.voteParams;
    startByte9 = v.startByte9;
    startByte10 = v.startByte10;
    startByte11 = v.startByte11;
    if (v.mode1Param) mode1Param = *v.mode1Param;
    if (v.mode9Param) mode9Param = *v.mode9Param;
    if (v.mode22Param) mode22Param = *v.mode22Param;
    // An exam of sub-type 5 names each question's answer type: exam answers of kind 20 are
    // read by them, as after a reconnect to a base that runs such an exam.
    questionTypesActive = mode == 14 && v.answerKey && startByte9 == 5;
    if (questionTypesActive) {
      questionTypes.clear();
      for (int type : *v.answerKey) questionTypes.push_back(type & 0x0F);
    }
  }
  if (v.answerKey) answerKey = *v.answerKey;
  if (v.answerKeyLoaded) answerKeyLoaded = true;
  // Typed texts in chunks start afresh with every vote that collects them.
  if (v.clearVoteStartParams) TextChunkTable::instance().clear();
  if (mode == 16) setKeypadsVoteMode(16, v.voteParams.data());

  VoteFrame& frame = v.frame;
  if (paper) {
    int id = chooseExamId(paper->examId, continueFlag, examId, examId, static_cast<std::uint64_t>(platform::nowMs()));
    if (!sendExamData(*paper, id)) return refuse(200, kSendExamFailed);
    markExamStart(frame, id);
    mode = 14;
    lastVoteMode = 14;
    currmode = 14;
    examStructReady = true;
    resendPending = true;
    clearItemAnswered();
    examId = id;
    ExamCache::put(baseId, text, id);
  }

  exitResult = false;
  lastVoteFrame = frame;
  writeVoteCmdFile(frame);
  printLog("voteStart, dataPos=%d\n", dataPos.load());
  if (preDataPos == dataPos) frame[8] |= kVoteAnnouncedFlag;
  BaseFrame answer;
  bool answered = exchange(frame, 8, 200, base_request::kVote.answerKey(), answer);
  if (!answered) printLog("vote start timeout\n");
  if (deviceHost_) deviceHost_->onVoteEvent(forBaseId, mode, answered ? "1" : "2");
  lastVoteMode = mode;
  printLog("voteStrat unlocked!\n");
  return answered;
}

bool Device::voteStop() {
  printLog("exec device %d VoteStop()\n", baseId.load());
  setTransportKeypadSns("");
  voteTitle.clear();
  if (demoMode) return stopDemoVote();
  exitResult = false;
  testVoteStop = true;
  ScopedBaseLock lock(commandLock);
  if (resendPending) {
    askLostItems();
    resendPending = false;
  }
  VoteFrame frame = buildVoteStopFrame(baseId, dataPos, stopBeacon);
  examStructReady = false;
  BaseFrame answer;
  bool answered = exchange(frame, 8, 500, base_request::kVote.answerKey(), answer);
  bool stopped = judgeStop(answered, answer);
  if (stopped) currmode = 0;
  printLog("exec device %d VoteStop()\n", baseId.load());
  return stopped;
}

// The demo connection has no base to stop: its keypads stop answering (the demo tick answers
// only modes 1 and 10) and the stop succeeds.
bool Device::stopDemoVote() {
  lastVoteMode = 0;
  if (deviceHost_) deviceHost_->onVoteEvent(1, 0, "1");
  return true;
}

bool Device::voteStopByMsg(const std::string& text) {
  printLog("voteStopByMsg\n");
  if (demoMode) return stopDemoVote();
  testVoteStop = true;
  ScopedBaseLock lock(commandLock);
  VoteFrame frame = buildStopByMsgFrame(StopByMsgInput{.baseId = baseId,
                                                       .dataPos = dataPos,
                                                       .lastVoteMode = lastVoteMode,
                                                       .startByte9 = startByte9,
                                                       .startByte10 = startByte10,
                                                       .baseModel = baseModel},
                                        text);
  BaseFrame answer;
  bool answered = exchange(frame, 10, 500, base_request::kVote.answerKey(), answer);
  return judgeStop(answered, answer);
}

void Device::stopBaseVote(bool endsTestVote) {
  if (currmode == 0) return;
  ScopedBaseLock lock(commandLock);
  exitResult = false;
  if (endsTestVote) testVoteStop = true;
  if (resendPending) {
    askLostItems();
    resendPending = false;
  }
  VoteFrame frame = buildVoteStopFrame(baseId, dataPos, stopBeacon);
  BaseFrame answer;
  if (exchange(frame, 8, 500, base_request::kVote.answerKey(), answer) && answer.p(4) == 0) currmode = 0;
}

std::string Device::voteCmdFilePath() const {
  std::string name = formatString(kVoteCmdFile, baseId.load());
  return workFolder.empty() ? name : workFolder + "/" + name;
}

void Device::writeVoteCmdFile(const VoteFrame& frame) {
  std::ofstream out(voteCmdFilePath(), std::ios::binary | std::ios::trunc);
  if (!out) {
    printLog("write:open votecmd file error!\n");
    return;
  }
  out.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
}

bool Device::readVoteAgain(bool submit) {
  ScopedBaseLock lock(commandLock);
  lastVoteFrame.assign(kVoteFrameSize, 0);
  std::ifstream in(voteCmdFilePath(), std::ios::binary);
  if (in) in.read(reinterpret_cast<char*>(lastVoteFrame.data()), static_cast<std::streamsize>(kVoteFrameSize));
  else printLog("read:open votecmd file error!\n");
  if (lastVoteFrame[0] != kFrameSync0 || lastVoteFrame[1] != kFrameSync1 || lastVoteFrame[2] != kShortForm)
    printLog("vote again error!");
  VoteFrame frame = lastVoteFrame;
  frame[8] = static_cast<std::uint8_t>(submit ? frame[8] | kVoteAnnouncedFlag : frame[8] & ~kVoteAnnouncedFlag);
  currmode = frame[8] & 0x7F;
  lastVoteMode = frame[8] & 0x7F;
  std::size_t shown = std::min<std::size_t>(frame[3], kVoteAgainDumpBytes);
  std::string hex;
  for (std::size_t i = 0; i < shown; ++i) hex += bytesToHex(&frame[i], 1) + " ";
  std::printf("%s:%s\n", "VOTEAGAIN", hex.c_str());
  BaseFrame answer;
  bool answered = exchange(frame, 8, 200, base_request::kVote.answerKey(), answer);
  if (deviceHost_) deviceHost_->onVoteEvent(baseId, 100 + (submit ? 1 : 0), answered ? "1" : "2");
  return answered;
}

bool Device::setBaseBeaconTime() {
  VoteFrame query = baseRequestFrame(baseId, base_request::kDeviceId);
  BaseFrame answer;
  if (!exchange(query, 8, 200, base_request::kDeviceId.answerKey(), answer)) return false;
  VoteFrame frame(kVoteFrameSize, 0);
  std::copy_n(answer.data.begin(), std::min<std::size_t>(answer.length, kVoteFrameSize), frame.begin());
  const std::uint8_t head[] = {kFrameSync0, kFrameSync1, kShortForm, kRequestLength, base_request::kBeaconTime.command,
                               static_cast<std::uint8_t>(baseId.load()), base_request::kBeaconTime.subType};
  std::copy(std::begin(head), std::end(head), frame.begin());
  frame[13] = frame[14] = 0;
  return exchange(frame, 8, 200, base_request::kBeaconTime.answerKey(), answer);
}

void Device::setTitleAndSns(const std::string& title, const std::string& keypadSns) {
  auto sns = splitComma(keypadSns);
  auto report = [&](const std::string& result) {
    if (host_) host_->onRwHDParamEvent(baseId, 300, result);
  };
  if (sns.size() != 1) return report("ONLY SUPPORT ONE SN");
  ScopedBaseLock lock(commandLock);
  stopBaseVote();
  int next = nextDataPos(dataPos);
  preDataPos = next;
  BaseFrame answer;
  VoteFrame snFrame = buildAnnounceSnFrame(baseId, next, sns[0]);
  // The title is announced only after the base took the SN: a lost SN is not reported as done.
  if (!exchange(snFrame, 8, 200, base_request::kTitleSn.answerKey(), answer)) return report("FAIL");
  VoteFrame titleFrame = buildAnnounceTitleFrame(baseId, next, title);
  for (int attempt = 0; attempt < 8 && !bStopTask; ++attempt) {
    sendFrame(titleFrame.data(), static_cast<int>(titleFrame.size()));
    if (getDataByCmdIdType(answer, 200, base_request::kTitleSn.answerKey(), false) && answer.data[7] == 1)
      return report("1");
  }
  report("FAIL");
}

void Device::demoTick() {
  if (transportOpen()) demoMode = false;
  if (!demoMode || currmode == 0) return;
  std::string keypads;
  {
    std::lock_guard g(demoLock_);
    if (platform::nowMs() < demoNextMs_) return;
    demoNextMs_ = platform::nowMs() + demoIntervalMs;
    keypads = demoKeypads;
  }
  int mode = lastVoteMode;
  if (mode != 1 && mode != 10) return;
  static constexpr char kLetters[] = "ABCD";
  float time = 2.0f;
  int i = 0;
  for (int id : parseIdRanges(keypads)) {
    std::string info = mode == 1 ? "1" : std::string(1, kLetters[i % 4]);
    if (deviceHost_) deviceHost_->onKeyEvent(0, id, "", mode, time, info);
    time += 1.0f;
    ++i;
  }
}

}  // namespace keypad
