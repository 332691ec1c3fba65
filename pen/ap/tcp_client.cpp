#include "tcp_client.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ap_log.h"
#include "client_registry.h"
#include "pen_epoch.h"
#include "pen_link.h"
#include "platform/c_boundary.h"
#include "platform/little_endian.h"
#include "platform/system_info.h"
#include "platform/thread.h"

namespace quillet::ap {
namespace {

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string payloadText(std::span<const std::uint8_t> bytes) {
  std::string text(bytes.begin(), bytes.end());
  if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  return text;
}

std::string versionText(std::uint8_t major, std::uint8_t minorPatch) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d.%d", major, minorPatch >> 4, minorPatch & 0x0F);
  return text;
}

// "2.8.0" -> 280: the first five characters without their dots, read as a number.
int versionNumber(const std::string& version) {
  std::string digits;
  for (char c : version.substr(0, 5))
    if (c != '.') digits += c;
  return std::atoi(digits.c_str());
}

std::int64_t nowEpochMs() { return platform::clock().epochMs(); }

}  // namespace

TcpClient::TcpClient(platform::net::TcpConnection link, PenLink& owner, ClientRegistry& registry, int clientIndex)
    : owner_(owner), registry_(registry), index_(clientIndex), link_(std::move(link)) {}

TcpClient::~TcpClient() {
  if (thread_.joinable()) {
    closeSocket();
    thread_.join();
  }
  finish();
}

void TcpClient::start() {
  thread_ = platform::startThread("ApClient" + std::to_string(index_), [this] { Run(); });
}

// A failure inside (a host handler that throws) is logged; the connection then closes and
// reports its end as if the access point had gone.
void TcpClient::Run() {
  platform::guardedCall("TcpClient::Run", LogBoundaryError, [this] { ReadLoop(); });
  closeSocket();
  platform::guardedCall("TcpClient::Run", LogBoundaryError, [this] { finish(); });
  finished_ = true;
}

void TcpClient::ReadLoop() {
  GetPenInfo();
  std::uint8_t bytes[1024];
  for (;;) {
    int r = link_.waitReadable(platform::kInfinite);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) break;
    auto got = link_.read(bytes);
    if (got.status == platform::net::TcpConnection::ReadStatus::nothing) continue;
    if (got.status != platform::net::TcpConnection::ReadStatus::data) break;
    onReceived({bytes, got.size});
  }
}

void TcpClient::finish() {
  if (finishDone_) return;
  finishDone_ = true;
  stopRequestTimer(true);
  stopBeginDataRetry();
  const std::string pen = penName();
  LogInfo("[%d][%d][%s][%s] Disconnected!!!!!!!!!!!!!!!", index_, platform::currentThreadId(), "TcpClient::~TcpClient",
          pen.c_str());
  setDataStopped();
  eventTime_ = nowEpochMs();
  if (!pen.empty() && connectDelivered_) owner_.deliverPenEvent(petDisconnect, eventTime_, pen);
  registry_.remove(this);
}

// ---- socket -------------------------------------------------------------------------------

bool TcpClient::SendFrame(std::span<const std::uint8_t> frame) {
  std::lock_guard g(sendMutex_);
  if (!open_) return false;
  if (link_.writeAll(frame)) return true;
  // Every sender closes the connection when a frame cannot be sent; the reader then ends.
  open_ = false;
  link_.shutdown();
  return false;
}

void TcpClient::closeSocket() {
  std::lock_guard g(sendMutex_);
  if (!open_) return;
  open_ = false;
  link_.shutdown();
}

bool TcpClient::socketOpen() {
  std::lock_guard g(sendMutex_);
  return open_;
}

std::string TcpClient::penName() const {
  std::lock_guard g(identityMutex_);
  return penName_;
}

std::string TcpClient::penTypeText() const {
  std::lock_guard g(identityMutex_);
  return penType_;
}

// ---- frames -------------------------------------------------------------------------------

void TcpClient::onReceived(std::span<const std::uint8_t> bytes) {
  if (!buffer_.append(bytes)) LogError("[%d][%d][%s][%s] Receive buffer overflow, data dropped", index_,
                                       platform::currentThreadId(), penName().c_str(), "TcpClient::Run");
  parseFrames(
      buffer_, [this](const ApFrame& frame) { onFrame(frame); },
      [](ParseProblem problem) {
        if (problem == ParseProblem::syncError) LogError("SYNC CODE ERROR!!!");
      });
}

void TcpClient::onFrame(const ApFrame& frame) {
  switch (frame.code) {
    case rplPenName:
      ParsePenName(frame.payload);
      break;
    case rplPenMac:
      ParsePenMac(frame.payload);
      break;
    case rplPenInfo:
      ParsePenInfoEvent(frame.payload);
      break;
    case rplPenModel:
      if (alreadyAnswered(rkPenModel)) break;
      takeReply(rkPenModel);
      ParsePenModelEvent(frame.payload);
      break;
    case rplStopData1:
    case rplStopData2:
      if (alreadyAnswered(rkStopData)) break;
      takeReply(rkStopData);
      onStopDataAnswer();
      break;
    case rplBeginData:
      onBeginDataAnswer(frame.payload);
      break;
    case rplPenRtc:
      onPenClock(frame.payload);
      break;
    case rplPackage:
    case rplPackageResend:
      decoder_.onPackageFrame(frame.bytes);
      if (frame.code == rplPackageResend && dataOn_) SendResendPackages();
      break;
    default:
      break;  // not interpreted
  }
}

// ---- request tracking ---------------------------------------------------------------------

std::vector<std::uint8_t> TcpClient::requestFrame(int kind) const {
  static const std::uint8_t one[] = {0x01};
  const int m = model_.load();
  switch (kind) {
    case rkPenName:
      return buildFrame(cmdGetPenName);
    case rkPenMac:
      return buildFrame(cmdGetPenMac);
    case rkPenInfo:
      return buildFrame(cmdGetPenInfo);
    case rkPenModel:
      if (m == 1) return buildFrame(cmdGetPenModel);
      if (m == 2) return buildFrame(cmdGetPenModel, one);
      return {};
    case rkStopData:
      if (m == 1) return buildFrame(cmdStopData1);
      if (m == 2) return buildFrame(cmdStopData2, one);
      return {};
  }
  return {};
}

void TcpClient::sendTracked(int kind) {
  auto frame = requestFrame(kind);
  if (frame.empty()) return;  // the command depends on a model the pen does not have
  std::lock_guard g(queueMutex_);
  requests_.push_back({kind, platform::nowMs()});
  SendFrame(frame);
}

bool TcpClient::alreadyAnswered(int kind) {
  std::lock_guard g(queueMutex_);
  return answered_.count(kind) != 0;
}

void TcpClient::takeReply(int kind) {
  std::lock_guard g(queueMutex_);
  replies_.push_back({kind, platform::nowMs()});
  answered_.insert(kind);
}

void TcpClient::startRequestTimer() {
  std::lock_guard t(timerThreadMutex_);
  if (timerThread_.joinable() || timersClosed_) return;
  {
    std::lock_guard g(queueMutex_);
    timerStop_ = false;
  }
  timerThread_ = platform::startThread("ApRequestTimer", [this] {
    platform::guardedCall("ApRequestTimer", LogBoundaryError, [this] { RequestTimerLoop(); });
  });
}

void TcpClient::stopRequestTimer(bool forGood) {
  std::lock_guard t(timerThreadMutex_);
  if (forGood) timersClosed_ = true;
  if (!timerThread_.joinable()) return;
  {
    std::lock_guard g(queueMutex_);
    timerStop_ = true;
  }
  timerWake_.notifyAll();
  timerThread_.join();
}

void TcpClient::RequestTimerLoop() {
  std::unique_lock lock(queueMutex_);
  while (!timerStop_) {
    // A turn ends early only when a reply is queued (or the timer is stopped).
    timerWake_.waitFor(lock, kResendAfterMs, [this] { return timerStop_ || !replies_.empty(); });
    if (timerStop_) break;
    if (!replies_.empty()) {
      if (requests_.empty() || requests_.front().kind != replies_.front().kind) replies_.pop_front();
      while (!requests_.empty() && !replies_.empty() && requests_.front().kind == replies_.front().kind) {
        requests_.pop_front();
        replies_.pop_front();
      }
    } else if (!requests_.empty() && platform::nowMs() - requests_.front().timeMs > kResendAfterMs) {
      const int kind = requests_.front().kind;
      requests_.pop_front();
      lock.unlock();
      sendTracked(kind);
      lock.lock();
    }
  }
}

// ---- the information sequence ---------------------------------------------------------------

void TcpClient::GetPenInfo() {
  if (sequenceRunning_.exchange(true)) {
    LogError("GetPenInfo is in process, try it later.");
    return;
  }
  {
    std::lock_guard g(queueMutex_);
    requests_.clear();
    replies_.clear();
    answered_.clear();
  }
  startRequestTimer();
  sendTracked(rkPenName);
}

void TcpClient::ParsePenName(std::span<const std::uint8_t> payload) {
  if (alreadyAnswered(rkPenName)) return;
  const std::string name = payloadText(payload);
  {
    std::lock_guard g(identityMutex_);
    penName_ = name;
  }
  model_ = startsWith(name, "BP1") ? 1 : (startsWith(name, "BP2") || startsWith(name, "BP4")) ? 2 : 0;
  takeReply(rkPenName);
  sendTracked(rkPenMac);
}

void TcpClient::ParsePenMac(std::span<const std::uint8_t> payload) {
  if (alreadyAnswered(rkPenMac)) return;
  std::string mac;
  for (std::uint8_t b : payload) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X", b);
    if (!mac.empty()) mac += ':';
    mac += pair;
  }
  {
    std::lock_guard g(identityMutex_);
    macText_ = mac;
  }
  takeReply(rkPenMac);
  sendTracked(rkPenInfo);
}

bool TcpClient::ParsePenInfoEvent(std::span<const std::uint8_t> payload) {
  if (alreadyAnswered(rkPenInfo)) return false;
  if (payload.size() < 10) return false;  // too short to read: left for the resend
  std::string pen;
  int battery, memoryValue, memoryBytes;
  {
    std::lock_guard g(identityMutex_);
    battery_ = battery = payload[0];
    memoryValue_ = memoryValue = payload[1];
    memoryBytes_ = memoryBytes = platform::LeReader(payload).i32(2);
    softwareVersion_ = versionText(payload[7], payload[6]);
    hardwareVersion_ = versionText(payload[9], payload[8]);
    if (model_ == 1 && versionNumber(softwareVersion_) >= 280) model_ = 2;
    pen = penName_;
  }
  LogInfo("[%d][%d][%s][%s] m_bNotifyPenConnected=%d, Batery:%d%%, Memory:%d%%, MemoryInBytes:%d", index_,
          platform::currentThreadId(), pen.c_str(), "TcpClient::ParsePenInfoEvent", int(connectDelivered_.load()), battery,
          memoryValue, memoryBytes);
  takeReply(rkPenInfo);
  sendTracked(rkPenModel);  // nothing is sent for a pen without a model; the sequence rests
  return true;
}

void TcpClient::ParsePenModelEvent(std::span<const std::uint8_t> payload) {
  int m = model_;
  std::string typeText;
  if (m == 1) typeText = payloadText(payload);
  if (m == 2 && !payload.empty()) typeText = payloadText(payload.subspan(1));
  if ((m == 1 || m == 2) && !startsWith(typeText, "TD")) m = 0;
  model_ = m;
  std::string pen, sw, hw, mac;
  int battery, memoryValue, memoryBytes;
  {
    std::lock_guard g(identityMutex_);
    penType_ = typeText;
    pen = penName_;
    sw = softwareVersion_;
    hw = hardwareVersion_;
    mac = macText_;
    battery = battery_;
    memoryValue = memoryValue_;
    memoryBytes = memoryBytes_;
  }
  if (m == 0) {
    // A refused pen: the sequence stays marked running, no events follow.
    stopRequestTimer();
    LogError("[%d][%d][%s][%s] Unsuport pen. %s PenModel:%d", index_, platform::currentThreadId(), pen.c_str(),
             "TcpClient::ParsePenModelEvent", typeText.c_str(), m);
    return;
  }
  if (dataBeforeConnect_) {
    // Pen data came first: stop it, then ask for the model again.
    {
      std::lock_guard g(queueMutex_);
      answered_.erase(rkPenModel);
    }
    sendTracked(rkStopData);
    return;
  }
  stopRequestTimer();
  if (!connectDelivered_ && !pen.empty()) {
    decoder_.resetSlots();
    eventTime_ = nowEpochMs();
    LogInfo("[%d][%d][%s][%s] PenConnected m_bNotifyPenConnected=%d, Batery:%d%%, Memory:%d%%, "
            "MemoryInBytes:%d, SW:%s, HW:%s",
            index_, platform::currentThreadId(), pen.c_str(), "TcpClient::ParsePenModelEvent", 0, battery, memoryValue,
            memoryBytes, sw.c_str(), hw.c_str());
    connectDelivered_ = true;
    // An older connection of the same pen is closed, and its disconnect event delivered,
    // before this one reports its connect.
    while (registry_.CloseDumplicatedConnection(pen, index_)) {
      LogInfo("[%d][%d][%s][%s] CloseDumplicatedConnection", index_, platform::currentThreadId(), pen.c_str(),
              "TcpClient::ParsePenModelEvent");
      if (!socketOpen()) {
        sequenceRunning_ = false;
        return;  // this connection is closing itself (a stop): it reports nothing more
      }
      platform::sleepMs(kDuplicateWaitMs);
    }
    owner_.deliverPenEvent(petConnect, eventTime_, pen);
  }
  if (!pen.empty()) {
    LogInfo("[%d][%d][%s][%s] PenInfo m_bNotifyPenConnected=%d, Batery:%d%%, Memory:%d%%, MemoryInBytes:%d, "
            "SW:%s, HW:%s",
            index_, platform::currentThreadId(), pen.c_str(), "TcpClient::ParsePenModelEvent", int(connectDelivered_.load()),
            battery, memoryValue, memoryBytes, sw.c_str(), hw.c_str());
    eventTime_ = nowEpochMs();
    owner_.deliverInfo(eventTime_, pen, mac, battery, memoryValue, memoryBytes, hw, sw);
  }
  sequenceRunning_ = false;
}

void TcpClient::onStopDataAnswer() {
  if (dataBeforeConnect_) {
    dataBeforeConnect_ = false;
    sendTracked(rkPenModel);
  } else if (model_ == 1 || model_ == 2) {
    setDataStopped();
  }
}

void TcpClient::setDataStopped() {
  dataStopped_ = true;
  registry_.dataStoppedChanged();
}

// ---- commands -----------------------------------------------------------------------------

void TcpClient::StopData() { sendTracked(rkStopData); }

void TcpClient::BeginData() {
  {
    std::lock_guard g(retryMutex_);
    if (!retryRunning_ && !retryStop_) {
      if (retryThread_.joinable()) retryThread_.join();  // the previous run has ended
      retryRunning_ = true;
      retryThread_ = platform::startThread("ApBeginData", [this] {
        if (platform::guardedCall("ApBeginData", LogBoundaryError, [this] { BeginDataRetryLoop(); return true; }, false))
          return;
        std::lock_guard g(retryMutex_);
        retryRunning_ = false;  // ended by the guard: a later BeginData starts it again
      });
    }
  }
  static const std::uint8_t one[] = {0x01};
  if (model_ == 1) SendFrame(buildFrame(cmdBeginData));
  if (model_ == 2) SendFrame(buildFrame(cmdBeginData, one));
}

// Sends BeginData again every 1500 ms until the access point accepts it or the connection ends.
void TcpClient::BeginDataRetryLoop() {
  std::unique_lock lock(retryMutex_);
  for (;;) {
    retryWake_.waitFor(lock, kBeginDataRetryMs, [this] { return retryStop_; });
    if (retryStop_ || dataOn_) break;
    static const std::uint8_t one[] = {0x01};
    lock.unlock();
    if (model_ == 1) SendFrame(buildFrame(cmdBeginData));
    if (model_ == 2) SendFrame(buildFrame(cmdBeginData, one));
    lock.lock();
  }
  retryRunning_ = false;
}

void TcpClient::stopBeginDataRetry() {
  {
    std::lock_guard g(retryMutex_);
    retryStop_ = true;
  }
  retryWake_.notifyAll();
  if (retryThread_.joinable()) retryThread_.join();
}

// Only a model-2 answer carries a status byte; a model-1 access point answers with an empty
// payload, which accepts.
void TcpClient::onBeginDataAnswer(std::span<const std::uint8_t> payload) {
  if (model_ == 2 && payload.empty()) return;  // no status to judge: the retry asks again
  if (model_ == 2 && payload[0] != 0) {
    if (++refusals_ == 3) {
      StopData();
      closeSocket();
    }
    return;
  }
  dataOn_ = true;
}

void TcpClient::ClearMemory() { SendFrame(buildFrame(cmdClearMemory)); }

void TcpClient::GetPenRtc() { SendFrame(buildFrame(cmdGetPenRtc)); }

void TcpClient::SetPenRtc(std::int64_t timeMs) {
  const auto seconds = static_cast<std::uint32_t>(timeMs / 1000 - penEpochSeconds());
  const std::uint8_t payload[] = {static_cast<std::uint8_t>(seconds), static_cast<std::uint8_t>(seconds >> 8),
                                  static_cast<std::uint8_t>(seconds >> 16), static_cast<std::uint8_t>(seconds >> 24)};
  SendFrame(buildFrame(cmdSetPenRtc, payload));
}

void TcpClient::onPenClock(std::span<const std::uint8_t> payload) {
  platform::LeReader r(payload);
  const std::uint32_t seconds = r.u32(0);
  if (r.bad()) return;
  const std::int64_t penClock = (penEpochSeconds() + seconds) * 1000;
  const std::string pen = penName();
  if (!pen.empty()) owner_.deliverPenClock(nowEpochMs(), pen, penClock);
}

// ---- pen data -----------------------------------------------------------------------------

void TcpClient::SendResendPackages() {
  auto payload = decoder_.resendPayload();
  SendFrame(buildFrame(cmdResendPackages, payload));
}

void TcpClient::onPenSample(const PenSample& sample) {
  const std::string pen = penName();
  if (!connectDelivered_ || !dataOn_ || pen.empty()) {
    dataBeforeConnect_ = true;
    return;
  }
  switch (sample.kind) {
    case PenSample::penDown:
      owner_.deliverPenEvent(petPenDown, sample.timeMs, pen);
      break;
    case PenSample::penUp:
      owner_.deliverPenEvent(petPenUp, sample.timeMs, pen);
      break;
    case PenSample::coordinate:
      owner_.deliverCoordinate(sample.timeMs, pen, sample.pageAddress, sample.x, sample.y, sample.pressure);
      break;
  }
}

void TcpClient::onPackageGap(int index, int expected) {
  LogError("[%d][%d][%s][%s] Package waring! Package lost! Package index=%d, Expected Package index=%d", index_,
           platform::currentThreadId(), "TcpClient::ParsePenCoordinateEventPre", penName().c_str(), index, expected);
}

void TcpClient::onPackageLost(int lostIndex) {
  LogError("[%d][%d][%s][%s] Package lost! Add Lost Package Index =%d", index_, platform::currentThreadId(),
           "TcpClient::ParsePenCoordinateEventPre", penName().c_str(), lostIndex);
}

}  // namespace quillet::ap
