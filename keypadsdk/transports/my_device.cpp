#include "keypadsdk/my_device.h"

#include <algorithm>
#include <cctype>

#include "keypadsdk/sdk_config.h"
#include "keypadsdk/text_utils.h"
#include "platform/clock.h"

namespace keypad {

IoTrace::~IoTrace() {
  if (file_) std::fclose(file_);
}

std::string IoTrace::formatLine(const std::uint8_t* bytes, int n, int maxBytes, bool sent, bool ok,
                                std::int64_t gapMs) {
  std::string line = sent ? "OUT " : "IN  ";
  if (!ok) line[3] = '-';
  line += formatString("%04dms ", static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(gapMs, 0), 9999)));
  int count = std::min(n, std::max(maxBytes, 1));
  for (int i = 0; i < count; ++i) line += formatString("%02x ", bytes[i]);
  line += "\r\n";
  return line;
}

void IoTrace::writeLine(const std::string& path, const std::uint8_t* bytes, int n, bool sent, bool ok) {
  std::lock_guard g(m_);
  if (!file_) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return;
    maxBytes_ = std::max(1, sdkConfig().writeBaseStationIoDataLen);
    previousMs_ = 0;
  }
  std::int64_t now = platform::nowMs();
  std::int64_t gap = previousMs_ == 0 ? 9999 : now - previousMs_;
  previousMs_ = now == 0 ? 1 : now;
  std::string line = formatLine(bytes, n, maxBytes_, sent, ok, gap);
  std::fwrite(line.data(), 1, line.size(), file_);
}

MyDevice::MyDevice(LinkHost* host) : host_(host) {}

MyDevice::~MyDevice() {
  std::lock_guard g(transportMutex_);
  if (linkOpen.exchange(false) && openLinks_) --*openLinks_;
  if (transport_) transport_->close();
  transport_.reset();
}

void MyDevice::countOpenLinkIn(std::atomic<int>* counter) {
  std::lock_guard g(transportMutex_);
  if (openLinks_ && linkOpen) --*openLinks_;
  openLinks_ = counter;
  if (openLinks_ && linkOpen) ++*openLinks_;
}

void MyDevice::printLog(const std::string& text) {
  if (host_) host_->printLog(text);
}

void MyDevice::printHex(const std::string& label, const std::uint8_t* bytes, std::size_t n) {
  if (host_) host_->printHex(label, bytes, n);
}

int MyDevice::logMode() { return host_ ? host_->logMode() : 0; }

std::shared_ptr<DataSrc> MyDevice::currentTransport() {
  std::lock_guard g(transportMutex_);
  return transport_;
}

std::string MyDevice::openedPath() const {
  std::lock_guard g(transportMutex_);
  return openedPath_;
}

int MyDevice::transportKind() const {
  std::lock_guard g(transportMutex_);
  return transport_ ? transport_->kind : 0;
}

int MyDevice::inputReportLength() const {
  std::lock_guard g(transportMutex_);
  return transport_ ? transport_->inputReportLength : 0;
}

int MyDevice::sendFailureCount() {
  std::lock_guard g(sendMutex_);
  return sendFailures_;
}

void MyDevice::resetSendFailures() {
  std::lock_guard g(sendMutex_);
  sendFailures_ = 0;
}

void MyDevice::setTransportKeypadSns(const std::string& keypadSns) {
  if (auto t = currentTransport()) t->setKeypadSns(keypadSns, 0);
}

void MyDevice::raiseReadErrorOnce() {
  if (!readErrorRaised_.exchange(true)) onReadError();
}

std::string MyDevice::traceFileName() const {
  std::string name = "baseStationIOData";
  std::string path = openedPath();
  if (path.empty()) return name;
  name += '_';
  for (char c : path) name += std::isalnum(static_cast<unsigned char>(c)) || c == '.' ? c : '_';
  return name;
}

bool MyDevice::open(const std::string& path, int mode) {
  close();
  std::unique_ptr<DataSrc> src;
  if (transportFactory) {
    src = transportFactory(mode, path);
  } else {
    switch (mode) {
      case kUsbHid:
        std::printf("open HID:%s\n", path.c_str());
        src = std::make_unique<HidDataSrc>();
        break;
      case kTcp:
        printLog(formatString("open TCP:%s\n", path.c_str()));
        if (TcpDataSrc::isDottedAddress(path)) src = std::make_unique<TcpDataSrc>(tcpPort);
        break;
      case kBle:
        src = std::make_unique<BleDataSrc>();
        break;
      case kSoftBase:
        printLog(formatString("open softBase:%s\n", path.c_str()));
        src = std::make_unique<SoftBaseDataSrc>();
        break;
      default:
        break;
    }
  }
  {
    std::lock_guard g(transportMutex_);
    openedPath_ = path.substr(0, 255);
  }
  if (!src) return false;
  src->owner = this;
  bool r = src->open(path);
  printLog(formatString("open r=%d\n", r ? 1 : 0));
  if (!r) {
    src->close();
    return false;
  }
  {
    std::lock_guard g(receiveMutex_);
    splitter_.reset();
    readErrorRaised_ = false;
  }
  {
    std::lock_guard g(transportMutex_);
    transport_ = std::move(src);
    if (!linkOpen.exchange(true) && openLinks_) ++*openLinks_;
  }
  return true;
}

void MyDevice::close() {
  printLog("MyDevice close\n");
  std::shared_ptr<DataSrc> old;
  {
    std::lock_guard g(transportMutex_);
    old = std::move(transport_);
    if (!old) return;
    if (linkOpen.exchange(false) && openLinks_) --*openLinks_;
  }
  responseRing.clear();
  reportRing.clear();
  resetReportReader();
  old->close();
}

void MyDevice::trace(const std::uint8_t* bytes, int n, bool sent, bool ok) {
  if (!sdkConfig().writeBaseStationIoData) return;
  ioTrace_.writeLine(traceFileName(), bytes, n, sent, ok);
}

int MyDevice::sendFrameFresh(std::uint8_t* frame, int len) {
  responseRing.clear();
  return sendFrame(frame, len);
}

int MyDevice::sendFrame(std::uint8_t* frame, int len) {
  auto t = currentTransport();
  if (!t) return -1;
  std::int64_t last;
  {
    std::lock_guard g(sendMutex_);
    last = lastSendTime_;
  }
  std::int64_t wait = last + sendSpacing - platform::nowMs();
  if (wait > 0) platform::sleepMs(wait);
  if (t->inputReportLength != HidDataSrc::kReportLength && logMode() != 0)
    printHex("SEND", frame, std::min<std::size_t>(frame[3] + 4, std::max(len, 0)));
  int result = t->write(frame, len);
  trace(frame, std::min(len, frame[3] + 4), true, result > 0);
  bool queueDisconnect = false;
  {
    std::lock_guard g(sendMutex_);
    lastSendTime_ = platform::nowMs();
    if (result > 0) {
      sendFailures_ = 0;
    } else if (++sendFailures_ == kSendFailureLimit && !bootLoaderMode) {
      // Once, at the limit: the count goes on (until a send succeeds or a caller resets it),
      // so the waits that give up on more failures than this can see them.
      queueDisconnect = true;
    }
  }
  if (result <= 0) platform::sleepMs(10);
  if (queueDisconnect) {
    printLog("send errot count >= 100, disconnect");
    if (host_) host_->pushDisconnect(baseId);
  }
  return result;
}

bool MyDevice::receiveFrames() {
  auto t = currentTransport();
  if (!t || !t->opened) return false;
  const bool hid = t->kind == kUsbHid;
  std::uint8_t buf[kReadChunk];
  std::lock_guard g(receiveMutex_);
  for (;;) {
    int n = t->read(buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      raiseReadErrorOnce();
      return true;
    }
    trace(buf, n, false, true);
    if (t->inputReportLength != HidDataSrc::kReportLength && logMode() != 0) printHex("RECEIVE", buf, n);
    splitter_.feed(buf, n, hid ? FrameSplitter::Source::HidReport : FrameSplitter::Source::Stream,
                   [&](const std::uint8_t* bytes, std::size_t size) {
                     BaseFrame f;
                     std::copy_n(bytes, size, f.data.begin());
                     f.length = static_cast<std::int32_t>(size);
                     if (crcSupported && !f.longForm() && !frameCrcMatches(f)) {
                       if (logMode() != 0) printHex("packData", f.data.data(), size);
                       printLog("recv package crc error!\n");
                       // Bytes 3 .. size-2 (header and last byte kept); a frame too short
                       // to hold a CRC loses its command byte too, so it reads as wiped.
                       std::fill(f.data.begin() + 3, f.data.begin() + std::max<std::size_t>(size - 1, 5), 0);
                     }
                     if (presortFrame(f))
                       keep(reportRing, "reportRing", f);
                     else
                       keep(responseRing, "responseRing", f);
                   });
  }
}

void MyDevice::keep(FrameRing& ring, const char* name, const BaseFrame& frame) {
  if (!ring.push(frame))
    printLog(formatString("%s full, oldest frame dropped (%llu dropped)\n", name,
                          static_cast<unsigned long long>(ring.dropped())));
}

bool MyDevice::presortFrame(const BaseFrame& f) {
  const int p0 = f.p(0), p2 = f.p(2), p3 = f.p(3), p4 = f.p(4);
  if (p0 == 0xE0 && p2 == 5 && (p4 > 0 || p3 == 0xFF)) return true;
  if (p0 == 0xE0 && p2 == 6) return true;
  if (p0 == 0xE0 && p2 == 0x0C && p3 == 1 && p4 > 0) {
    onExamStructPacket(f.data[8], f.data[9], f.data.data() + 10, 16);
    return false;
  }
  if (p0 == 0xD9) return true;
  if (p0 == 0xE1 && p2 == 0x0B && p3 == 0x14 && p4 == 2) {
    keep(notifyQueue, "notifyQueue", f);
    return false;
  }
  if (p0 == 0xE1 && p2 == 0x0A && (p3 == 3 || p3 == 4)) {
    if (host_) host_->onRwHDParamEvent(baseId, p3 == 3 ? 31 : 32, std::to_string(p4));
    return false;
  }
  if (p0 == 0xE1 && p2 == 0x0A && p3 == 6) {
    std::printf("count=%d, num[0]=%d,num[1]=%d,num[2]=%d,num[3]=%d\n", p4, f.p(5), f.p(6), f.p(7), f.p(8));
    // The count comes from the base: it must fit the frame.
    if (5 + static_cast<std::size_t>(p4) > f.payloadLength()) {
      printLog(formatString("E1 0A 06 count %d exceeds the frame\n", p4));
      return false;
    }
    std::string text = std::to_string(p4);
    for (int k = 0; k < p4; ++k) text += "," + std::to_string(f.p(5 + k));
    if (host_) host_->onRwHDParamEvent(baseId, 304, text);
    return false;
  }
  if (p0 == 0xB0 && p3 == 0x0B && p4 == 8) {
    keep(userInfoAckQueue, "userInfoAckQueue", f);
    return false;
  }
  return false;
}

// The common wait loop. `match` returns 1 for a match, 0 for a mismatch, -1 for a frame that
// ends the wait with false once the ring has been looked through (a CRC-wiped frame).
bool MyDevice::waitFor(FrameRing& ring, BaseFrame& out, int timeoutMs, const std::function<int(const BaseFrame&)>& match,
                       const std::function<void(const BaseFrame&)>& mismatchLog,
                       const std::function<std::string()>& timeoutLog) {
  std::int64_t deadline = platform::nowMs() + timeoutMs;
  while (platform::nowMs() < deadline) {
    if (!linkOpen || waitAborted()) return false;
    platform::sleepMs(1);
    receiveFrames();
    bool late = platform::nowMs() >= deadline;
    bool giveUp = false;
    while (ring.pop(out)) {
      int m = match(out);
      if (m > 0) return true;
      mismatchLog(out);  // a wiped frame is a mismatch too, logged before the wait gives up
      if (m < 0) giveUp = true;
      if (!late) break;
    }
    if (giveUp) return false;
    platform::sleepMs(1);
  }
  printLog(timeoutLog());
  return false;
}

bool MyDevice::waitAck(BaseFrame& out, int timeoutMs, int, bool clearFirst) {
  if (clearFirst) responseRing.clear();
  return waitFor(
      responseRing, out, timeoutMs,
      [](const BaseFrame& f) { return f.p(0) == 0xB0 ? 1 : (f.p(0) == 0 && f.p(2) == 0 ? -1 : 0); },
      [&](const BaseFrame& f) { printLog(formatString("get datas ERR2 0x%X 0x%X need 0x%X\n", f.p(0), f.p(2), 0xB0)); },
      [&] { return formatString("get Data ERR2: timeout %d %d\n", responseRing.count(), reportRing.count()); });
}

bool MyDevice::getDataByCmdIdType(BaseFrame& out, int timeoutMs, int id, bool clearOnMatch) {
  const int cmd = id >> 8 & 0xFF, type = id & 0xFF;
  bool ok = waitFor(
      responseRing, out, timeoutMs, [&](const BaseFrame& f) { return f.p(0) == cmd && f.p(2) == type ? 1 : 0; },
      [&](const BaseFrame& f) {
        printLog(formatString("get datas ERR3 0x%X 0x%X need 0x%X 0x%X, size=%d\n", f.p(0), f.p(2), cmd, type,
                              responseRing.count()));
      },
      [&] { return formatString("get Data ERR3: timeout %d %d, cmdID=%x, cmdType=%x\n", responseRing.count(), reportRing.count(),
                   cmd, type); });
  if (ok && clearOnMatch) responseRing.clear();
  return ok;
}

bool MyDevice::getDataByCmdIdTypeSize(BaseFrame& out, int timeoutMs, int, int size, int) {
  return waitFor(
      responseRing, out, timeoutMs,
      [&](const BaseFrame& f) { return f.p(0) == 0xE1 && f.p(2) == 0x16 && f.p(3) == size ? 1 : 0; },
      [&](const BaseFrame& f) {
        printLog(formatString("get datas ERR3 0x%X 0x%X 0x%X need 0x%X 0x%X 0x%X,size=%d\n", f.p(0), f.p(2), f.p(3),
                              0xE1, 0x16, size, responseRing.count()));
      },
      [&] { return formatString("get Data ERR3: timeout %d %d\n", responseRing.count(), reportRing.count()); });
}

bool MyDevice::getDataByCmdIdMode(BaseFrame& out, int timeoutMs, int cmd, int mode) {
  return waitFor(
      responseRing, out, timeoutMs, [&](const BaseFrame& f) { return f.p(0) == cmd && f.p(3) == mode ? 1 : 0; },
      [&](const BaseFrame& f) {
        printLog(formatString("get datas ERR4 0x%X 0x%X need 0x%X 0x%X,size=%d\n", f.p(0), f.p(3), cmd, mode,
                              responseRing.count()));
      },
      [&] { return formatString("get datas ERR4: timeout %d %d\n", responseRing.count(), reportRing.count()); });
}

bool MyDevice::waitUserInfoAck(BaseFrame& out, int timeoutMs, int, int, const std::string& wantSn) {
  auto snOf = [](const BaseFrame& f) {
    std::uint32_t v = static_cast<std::uint32_t>(f.p(20)) << 24 | f.p(21) << 16 | f.p(22) << 8 | f.p(23);
    return formatString("%010u", v);
  };
  return waitFor(
      userInfoAckQueue, out, timeoutMs, [&](const BaseFrame& f) { return f.p(0) == 0xB0 && snOf(f) == wantSn ? 1 : 0; },
      [&](const BaseFrame& f) {
        if (f.p(0) == 0xB0)
          printLog(formatString("send userInfo drop sn=%s, want sn=%s\n", snOf(f).c_str(), wantSn.c_str()));
        else
          printLog(formatString("get datas ERR4 0x%X 0x%X need 0x%X 0x%X,size=%d\n", f.p(0), 0x0B, 0xB0, 0x0B,
                                responseRing.count()));
      },
      [&] { return formatString("get datas ERR4: timeout %d %d\n", responseRing.count(), reportRing.count()); });
}

bool MyDevice::getDataByCmdKey(BaseFrame& out, int timeoutMs, int cmd, int key) {
  return waitFor(
      responseRing, out, timeoutMs, [&](const BaseFrame& f) { return f.p(0) == cmd && f.p(3) == key ? 1 : 0; },
      [&](const BaseFrame& f) {
        printLog(formatString("get datas ERR5 0x%X 0x%X need 0x%X 0x%X\n", f.p(0), f.p(3), cmd, key));
      },
      [&] { return formatString("get Data ERR5: timeout %d %d\n", responseRing.count(), reportRing.count()); });
}

bool MyDevice::getDataE108ByKey(BaseFrame& out, int, int, int key, int) {
  return waitFor(
      responseRing, out, 200,
      [&](const BaseFrame& f) { return f.p(0) == 0xE1 && f.p(2) == 0x08 && f.p(3) == key ? 1 : 0; },
      [&](const BaseFrame& f) {
        printLog(formatString("get datas ERR6 0x%X 0x%X 0x%X need 0x%X 0x%X 0x%X\n", f.p(0), f.p(2), f.p(3), 0xE1,
                              0x08, key));
      },
      [&] { return formatString("get Data ERR6: timeout %d %d\n", responseRing.count(), reportRing.count()); });
}

bool MyDevice::getDataByCmdOptMode(BaseFrame& out, int timeoutMs, int cmd, int opt) {
  return waitFor(
      responseRing, out, timeoutMs,
      [&](const BaseFrame& f) { return f.p(0) == cmd && (opt == 0 || f.p(1) == opt) ? 1 : 0; },
      [&](const BaseFrame& f) {
        if (f.p(0) == cmd)
          printLog(formatString("get datas ERR7 0x%X 0x%X need 0x%X 0x%X\n", f.p(0), f.p(1), cmd, opt));
        else
          printLog(formatString("ERR7 0x%X 0x%X need 0x%X 0x%X\n", f.p(0), f.p(1), cmd, opt));
      },
      [&] { return formatString("get Data ERR7: timeout %d %d\n", responseRing.count(), reportRing.count()); });
}

}  // namespace keypad
