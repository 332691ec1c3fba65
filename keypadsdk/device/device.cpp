#include "keypadsdk/device.h"

#include <cstdarg>
#include <cstdio>

#include "keypadsdk/exam_cache.h"
#include "keypadsdk/sdk_config.h"
#include "keypadsdk/sdk_logger.h"
#include "keypadsdk/text_utils.h"
#include "keypadsdk/thread_ending.h"
#include "platform/c_boundary.h"
#include "platform/thread.h"

namespace keypad {

std::atomic<std::int64_t> Device::lastPeriodicQueryMs{0};

Device::Device(DeviceHost* host) : MyDevice(host), deviceHost_(host) {
  testVoteInterval = sdkConfig().testVoteInterval;
  startVoiceParts();
  receiveThread_ = startSdkThread("doTask", [this] {
    platform::guardedCall("doTask", LogBoundaryError, [this] { task(); });
  });
  commandThread_ = startSdkThread("baseTask", [this] {
    platform::guardedCall("baseTask", LogBoundaryError, [this] { baseTask(); });
  });
}

Device::~Device() {
  log("~Device()\n");
  // A session is joined by mDisconnect; one that never was is stopped here.
  if (receiveThread_.joinable() || commandThread_.joinable()) stopTask();
  voice_.reset();
}

void Device::log(const std::string& text) {
  int mode = logMode;
  if (mode < 1 || !deviceHost_) return;
  std::string line = text;
  deviceHost_->logLine(line);
  if (mode == 2) std::fputs(line.c_str(), stdout);
  deviceHost_->onLogEvent(line);
}

void Device::printLog(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string text = formatStringV(1022, format, ap);
  va_end(ap);
  log(text);
}

void Device::printLongLog(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string text = formatStringV(4094, format, ap);
  va_end(ap);
  log(text);
}

void Device::printHexLine(const std::string& label, const std::uint8_t* bytes, std::size_t n) {
  std::string hex;
  for (std::size_t i = 0; i < n; ++i) hex += bytesToHex(bytes + i, 1) + " ";
  log(label + ":" + hex + "\n");
}

void Device::setDemo(bool on, const std::string& keypadList, int intervalMs) {
  std::lock_guard g(demoLock_);
  demoMode = on;
  demoKeypads = keypadList.substr(0, 70);
  demoIntervalMs = intervalMs;
}

bool Device::trygetDeviceID() {
  ScopedBaseLock lock(commandLock);
  printLog("trygetDeviceID\n");
  int timeout = connectMode == kUsbHid ? 200 : 250;
  for (int attempt = 0; attempt < 10; ++attempt) {
    auto frame = request(base_request::kDeviceId);
    sendFrame(frame.data(), static_cast<int>(frame.size()));
    BaseFrame answer;
    if (getDataByCmdIdType(answer, timeout, base_request::kDeviceId.answerKey(), false)) {
      baseId = answer.p(1);
      printLog("rep->BASEID=%d\n", baseId.load());
      crcSupported = answer.p(11);
      printLog("device CRC support: %d \n", crcSupported.load());
      return true;
    }
    if (bStopTask) break;
    timeout = timeout * 9 / 8;
  }
  printLog("try get devid fail\n");
  return false;
}

int Device::queryBaseVoteState() {
  ScopedBaseLock lock(commandLock);
  BaseFrame a;
  bool answered = false;
  for (int attempt = 0; attempt < 8 && !answered; ++attempt) {
    auto frame = request(base_request::kVoteState);
    sendFrame(frame.data(), static_cast<int>(frame.size()));
    answered = getDataByCmdIdType(a, 200, base_request::kVoteState.answerKey(), false);
  }
  if (!answered) return 1;
  auto data = [&](int k) { return static_cast<int>(a.p(3 + k)); };
  int m = data(1);
  currmode = m;
  lastVoteMode = m;
  {
    std::lock_guard fields(voteFieldsLock);
    startByte9 = data(2);
    startByte10 = data(3);
    startByte11 = data(4);
    if (m == 9) mode9Param = data(2);
    if (m == 1) mode1Param = data(2);
    if (m == 22) mode22Param = data(2);
  }
  {
    std::lock_guard fields(voteFieldsLock);
    for (int k = 0; k < 6; ++k) voteParams[k] = static_cast<std::uint8_t>(data(2 + k));
  }
  if (m != 0) {
    if (deviceHost_) deviceHost_->onVoteEvent(a.p(1), m, "1");
    if (m == 14) {
      if (data(20) == 200) {
        clearItemAnswered();
        examId = data(3) << 8 | data(4);
        examStructReady = true;
        printLog("multilevel exam %d running, read its structure\n", examId);
        exam_.beginReadBack();
        structPacket_ = 0;
        requestExamStruct();
      } else if (data(2) == 5) {
        std::string text = "aryExamQuestionType push:";
        std::lock_guard fields(voteFieldsLock);
        questionTypes.clear();
        questionTypesActive = true;
        int n = data(4);
        for (int k = 0; k < n && 5 + k + 3 < static_cast<int>(a.payloadLength()); ++k) {
          questionTypes.push_back(data(5 + k) & 0x0F);
          text += formatString("%s %d", "", questionTypes.back());
        }
        printLog("%s ------\n", text.c_str());
      }
    }
  }
  return data(0);
}

bool Device::mConnect(int mode, const std::string& devicePath, int expectedBaseId) {
  crcSupported = 0;
  connected = false;
  connectMode = mode;
  if (!open(devicePath, mode)) return false;
  connected = true;
  if (!trygetDeviceID()) return false;
  printLog("Connect DEV_ID:%d\n", baseId.load());
  if (expectedBaseId >= 1 && expectedBaseId != baseId) {
    printLog("mConnect toOpen %d,but find %d\n", expectedBaseId, baseId.load());
    baseId = expectedBaseId;
    return false;
  }
  path = devicePath;
  int pos = queryBaseVoteState();
  dataPos = pos >= 1 && pos <= 255 ? pos : 1;
  authorCode = dataPos.load();
  testVoteStop = true;
  {
    ScopedBaseLock lock(commandLock);
    printLog("get base model\n");
    int timeout = mode == kUsbHid ? 200 : 250;
    for (int attempt = 0; attempt < 10 && !bStopTask; ++attempt) {
      auto frame = request(base_request::kBaseModel);
      sendFrame(frame.data(), static_cast<int>(frame.size()));
      BaseFrame answer;
      if (getDataByCmdIdType(answer, timeout, base_request::kBaseModel.answerKey(), false) && answer.length >= 4 && answer.data[0] == 0xF5 &&
          answer.data[1] == 0xAA) {
        baseModel = answer.p(3);
        break;
      }
      timeout = timeout * 9 / 8;
    }
  }
  return true;
}

void Device::pushTask(const DeviceTask& t) {
  {
    std::lock_guard g(taskLock_);
    tasks_.push_back(t);
  }
  taskSignal_.notifyAll();
}

int Device::mVoteStart(int mode, const std::string& text) {
  printLog("Device:: %d mVoteStart()\n", mode);
  answerSendStop = false;
  pushTask(DeviceTask{.code = kTaskVoteStart, .baseId = baseId, .mode = mode, .text1 = text});
  return 1;
}

int Device::mVoteStartExt(int mode, const std::string& text, const std::string& title, const std::string& keypadSns) {
  answerSendStop = false;
  pushTask(DeviceTask{.code = kTaskVoteStart, .baseId = baseId, .mode = mode, .text1 = text, .text3 = title,
                      .text4 = keypadSns});
  return 1;
}

int Device::mVoteStop() {
  answerSendStop = true;
  pushTask(DeviceTask{.code = kTaskVoteStop, .baseId = 0});
  return 1;
}

int Device::mKeyCmd(int keyId, const std::string& keySn, int mode, const std::string& info, bool isRead,
                    std::uint8_t extra) {
  pushTask(DeviceTask{.code = kTaskKeyCmd, .baseId = baseId, .mode = mode, .keyId = keyId, .isRead = isRead,
                      .extra = extra, .text1 = info, .text2 = keySn});
  return 1;
}

int Device::mExitGetResult() {
  resultStopRequested = true;
  pushTask(DeviceTask{.code = kTaskExitResult, .baseId = baseId});
  return 1;
}

void Device::baseTask() {
  printLog("main baseTask run===\n");
  for (;;) {
    DeviceTask t;
    {
      std::unique_lock g(taskLock_);
      taskSignal_.waitFor(g, 8, [&] { return !tasks_.empty(); });
      if (tasks_.empty()) continue;
      t = std::move(tasks_.front());
      tasks_.pop_front();
    }
    if (bStopTask) {
      printLog("baseTask %d stop task \n", 1);
      return;
    }
    platform::guardedCall("baseTask", LogBoundaryError, [&] { runTask(t); });
    ++tasksRun_;
    platform::sleepMs(1);
  }
}

void Device::runTask(const DeviceTask& t) {
  switch (t.code) {
    case kTaskVoteStart: {
      printLog("eVoteStart excute\n");
      if (currmode != 0) printLog("currmode not 0, stop vote first\n");
      if (!t.text4.empty()) setTransportKeypadSns(t.text4);
      voteTitle.clear();
      if (!t.text3.empty()) voteTitle = splitString(t.text3, ",")[0].substr(0, 16);
      voteKeypadSns = t.text4.empty() ? std::vector<std::string>{} : splitString(t.text4, ",");
      if (t.mode == 16) {
        auto numbers = parseIntList(t.text1);
        std::array<std::uint8_t, 6> params{};
        for (std::size_t k = 0; k < numbers.size() && k < params.size(); ++k)
          params[k] = static_cast<std::uint8_t>(numbers[k]);
        {
          std::lock_guard fields(voteFieldsLock);
          voteParams = params;
        }
        setKeypadsVoteMode(16, params.data());
      } else {
        setKeypadsVoteMode(t.mode, nullptr);
      }
      voteStart(t.baseId, t.mode, t.text1);
      break;
    }
    case kTaskVoteStop:
    case kTaskVoteStopByMsg:
      voteTitle.clear();
      voteKeypadSns.clear();
      setKeypadsVoteMode(0, nullptr);
      if (t.code == kTaskVoteStop) voteStop();
      else voteStopByMsg(t.text1);
      commonStopTail(t);
      break;
    case kTaskTitleAndSns:
      setTitleAndSns(t.text3, t.text4);
      break;
    case kTaskBaseCmd:
      baseCmd(t.mode, t.text1, t.isRead, t.raw);
      break;
    case kTaskResultBySn:
      getResultBySN(t.text1, t.mode, t.valueA);
      break;
    case kTaskMultiResult:
      getMultiResultByID(t.text1, t.mode, t.valueA);
      break;
    case kTaskPartText:
      getMutablePackage(t.keyId, t.valueA, t.valueB);
      break;
    case kTaskExitResult:
      exitResult = true;
      resultStopRequested = true;
      lastExitGetResultMs = getTickMs();
      printLog("exitGetResult\n");
      break;
    case kTaskKeyCmd:
      // Mode 230 carries exam answer keys, sent by their own command, never a keypad parameter.
      if (t.mode == 230) sendExamAnswers(t.text2, t.text1);
      else keyCmd(t.keyId, t.text2, t.mode, t.text1, t.isRead, t.extra != 0);
      break;
    case kTaskExamMultiAnswer:
      sendExamMultiAnswer(t.text1);
      break;
    case kTaskExamChoiceAnswer100:
      sendExamChoiceAnswer100(t.text1);
      break;
    case kTaskShareholder:
      writeKeypadShareholder(t.keyId, t.text2, t.mode, t.raw, t.valueB);
      break;
    case kTaskShares:
      writeKeypadShares(t.keyId, t.text2, t.valueB, t.mode);
      break;
    case kTaskDataTable:
      writeKeypadDataTable(t.keyId, t.text2, t.mode, t.valueB, t.text1);
      break;
    case kTaskSetLogMode:
      logMode = t.mode;
      printLog("Device::setLogMode(%d)\n", t.mode);
      break;
    case kTaskKeypadFirmware:
      keypadFirmwareUpdate(t.text1, t.text3, t.valueA, t.mode, t.text2);
      break;
    case kTaskDeviceFirmware:
      deviceFirmwareUpdate(t.text1, t.mode, t.text2);
      break;
    default:
      break;
  }
}

void Device::commonStopTail(const DeviceTask& t) {
  // The exam structure stays known (the vote stop forgets it itself): a stop by message
  // followed by a vote stop still decodes the lost answers it asks for.
  preDataPos = 0;
  // The stop records carry base id 0: every cached exam ends.
  ExamCache::erase(t.baseId);
  continueFlag = false;
}

void Device::periodicBaseQuery() {
  std::int64_t now = platform::nowMs();
  std::int64_t last = lastPeriodicQueryMs;
  if (now - last < kPeriodicQueryMs || !lastPeriodicQueryMs.compare_exchange_strong(last, now)) return;
  ScopedBaseLock lock(commandLock);
  for (int attempt = 0; attempt < 2 && transportOpen(); ++attempt) {
    auto frame = request(base_request::kPeriodicQuery, {0x0A, 0x01});
    sendFrame(frame.data(), static_cast<int>(frame.size()));
    BaseFrame answer;
    if (getDataByCmdIdType(answer, 200, base_request::kPeriodicQuery.answerKey(), false)) break;
    platform::sleepMs(10);
  }
}

bool Device::doTask_s() {
  if (connected && transportOpen()) receiveFrames();
  if (keypadUpgradeRunning || deviceUpgradeRunning) {
    // A firmware transfer owns the link: reports wait in their ring (no acknowledgement, no
    // poll) until it ends.
    platform::sleepMs(10);
    return !bStopTask;
  }
  if (!readKey10()) return false;
  runResultQueries();
  checkKeypadsOnline();
  demoTick();
  if (structRequestDue_.exchange(false) && transportOpen()) requestExamStruct();
  if (testVoteRequest.exchange(false)) {
    testVoteStop = false;
    ScopedBaseLock lock(commandLock);
    vote100(testVoteArg);
  }
  if (periodicQuery && connected && transportOpen()) periodicBaseQuery();
  // Reads never block: pause so the thread does not spin on an idle link.
  platform::sleepMs(1);
  return true;
}

void Device::task() {
  setThreadName("doTask");
  printLog("main task run===\n");
  while (doTask_s()) {
  }
  printLog(" doTask_s return false,doTask stoped!\n");
}

bool Device::stopTask() {
  printLog("Device task stopTask  ===\n");
  bStopTask = true;
  printLog("mDoEmptyBaseTask\n");
  pushTask(DeviceTask{.code = kTaskWake, .baseId = baseId});
  const bool receiveEnded = finishThread(receiveThread_);
  const bool commandEnded = finishThread(commandThread_);
  if (!receiveEnded || !commandEnded) threadsLeft_ = true;
  return !threadsLeft_;
}

bool Device::mDisconnect() {
  bool expected = false;
  if (!disconnecting_.compare_exchange_strong(expected, true)) return false;
  connected = false;
  if (stopTask()) {
    ScopedBaseLock lock(commandLock);
    close();
  }
  printLog("Device::mDisconnect %d \n", baseId.load());
  platform::Millis t0 = platform::nowMs();
  platform::sleepMs(200);
  printLog("sleep:%d\n", static_cast<int>(platform::nowMs() - t0));
  if (deviceHost_) deviceHost_->onConnectEvent(baseId, connectMode, "2");
  disconnecting_ = false;
  return true;
}

void Device::onReadError() {
  printLog("read base data error!\n");
  int mode = connectMode;
  if (mode == kBle || mode == kSoftBase) return;
  needStopDownload = true;  // a download or firmware transfer on the dead link ends
  // The dead link is closed in place (waits on it end now); the session stays listed so the
  // reconnect monitor can reopen it, and the dispatcher is told to handle the loss.
  close();
  if (deviceHost_) deviceHost_->pushDisconnect(baseId);
}

}  // namespace keypad
