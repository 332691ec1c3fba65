#include "keypadsdk/polvane_ars.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <utility>

#include "keypadsdk/library_lifetime.h"
#include "keypadsdk/text_utils.h"
#include "keypadsdk/thread_ending.h"

namespace keypad {
namespace {

std::uint32_t tick32() { return static_cast<std::uint32_t>(getTickMs()); }

// The base-parameter modes whose argument is a 16-byte raw block.
bool rawMode(int mode) { return mode == 15 || mode == 16 || mode == 43 || mode == 44; }
// A session counts as connected, and is routed to, while its link is open: a network base
// whose link died stays listed (closed in place) until it is reopened.
bool linkUp(const Device& d) { return d.connected && d.transportOpen(); }

// Base-parameter modes that are really keypad commands.
bool keypadMode(int mode) {
  return mode == 20 || mode == 21 || mode == 22 || mode == 23 || mode == 34 || mode == 35 || mode == 47 || mode == 222;
}

// The id list of a USB connect: "1,3,5-8"; at most 40 ids.
std::vector<int> parseBaseIds(const std::string& text) { return parseIdList(text, 40); }

}  // namespace

PolvaneARS::PolvaneARS(Environment env) : env_(std::move(env)) {
  nextUsbScanMs = tick32() + 10000;
}

PolvaneARS::~PolvaneARS() {
  closeAllBases();
  ScopedBaseLock lock(baseListLock);
  if (demoSession_) {
    demoSession_->stopTask();
    demoSession_.reset();
  }
}

void PolvaneARS::printLog(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string text = formatStringV(4093, format, ap);
  va_end(ap);
  printLog(text);
}

void PolvaneARS::printLog(const std::string& text) {
  int mode = logMode_;
  if (mode < 1) return;
  logLine(text);
  if (mode == 2) std::fputs(text.c_str(), stdout);
  onLogEvent(text);
}

void PolvaneARS::sdkLog(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string text = formatStringV(1022, format, ap);
  va_end(ap);
  int mode = logMode_;
  if (mode == 2) std::fputs(text.c_str(), stdout);
  if (mode >= 1) onLogEvent(text);
}

void PolvaneARS::printHex(const std::string& label, const std::uint8_t* bytes, std::size_t n) {
  std::string hex;
  for (std::size_t i = 0; i < n; ++i) hex += bytesToHex(bytes + i, 1) + " ";
  printLog(label + ":" + hex + " \n");
}

void PolvaneARS::logLine(const std::string& text) {
  if (logger_) logger_->logLine(text);
}

void PolvaneARS::pushDisconnect(int baseId) {
  SdkCommand c;
  c.code = kCmdDisconnectBase;
  c.baseId = baseId;
  env_.pushCommand(c);
}

int PolvaneARS::connectEvent(int, int, const std::string&) {
  printLog("PolvaneARS::onConnectEvent\n");
  return 0;
}

void PolvaneARS::forEachSession(const std::function<void(Device&)>& fn) {
  ScopedBaseLock lock(baseListLock);
  for (std::size_t i = 0; i < baseList_.size(); ++i) fn(*baseList_[i]);
}

int PolvaneARS::connectedCount() { return openBases_.load(); }

void PolvaneARS::listSession(std::shared_ptr<Device> d) {
  std::lock_guard g(listSnapshotLock_);
  baseList_.push_back(std::move(d));
}

std::shared_ptr<Device> PolvaneARS::unlistSession(std::vector<std::shared_ptr<Device>>::iterator it) {
  // The session is destroyed by the caller's copy (or a snapshot's), outside the short lock.
  std::lock_guard g(listSnapshotLock_);
  std::shared_ptr<Device> d = std::move(*it);
  baseList_.erase(it);
  return d;
}

std::vector<std::shared_ptr<Device>> PolvaneARS::sessionSnapshot() {
  std::lock_guard g(listSnapshotLock_);
  return baseList_;
}

int PolvaneARS::stopDownload(int baseId) {
  for (const auto& s : sessionSnapshot()) {
    if (baseId != 0 && s->baseId != baseId) continue;
    stopDownloadRequested = true;
    s->needStopDownload = true;
    s->printLog("stop download, needStopDownload= true\n");
  }
  return 1;
}

std::unique_ptr<Device> PolvaneARS::newSession() {
  auto d = std::make_unique<Device>(this);
  d->transportFactory = env_.transportFactory;
  d->tcpPort = env_.tcpPort;
  d->logMode = logMode_.load();
  d->printLog("Device::setLogMode(%d)\n", logMode_.load());
  return d;
}

bool PolvaneARS::closeSession(Device& d) {
  // As a disconnect does: a session no longer connected stops reading its link, so its
  // receive thread ends even while keypads keep answering.
  d.connected = false;
  if (!d.stopTask()) return false;
  ScopedBaseLock lock(d.commandLock);
  d.close();
  return true;
}

Device* PolvaneARS::openPath(int mode, const std::string& path, int wantedBaseId) {
  auto d = newSession();
  printLog("openPath_s\n");
  if (!d->mConnect(mode, path, wantedBaseId)) {
    d->mDisconnect();
    return nullptr;
  }
  printLog("DEV_ID:%d\n", d->baseId.load());
  const int id = d->baseId;
  {
    ScopedBaseLock lock(baseListLock);
    Device* listed = listedSession(id);
    if (!listed) {
      if (mode == kUsbHid) userDisconnected = false;
      Device* raw = d.get();
      listSession(std::move(d));
      raw->countOpenLinkIn(&openBases_);
      onConnectEvent(raw->baseId, mode, "1");
      return raw;
    }
    if (linkUp(*listed)) {
      lock.release();
      printLog("baseid:%d already connected!\n", id);
      closeSession(*d);
      return nullptr;
    }
  }
  // The base is listed with its link down: the new link shows it is back. The listed session
  // (its votes, keypads and exam state) takes it up again in place, so the new one goes first.
  closeSession(*d);
  ScopedBaseLock lock(baseListLock);
  Device* listed = listedSession(id);
  if (!listed || linkUp(*listed)) return listed;
  if (reopenInPlace(*listed, path, mode)) return listed;
  onConnectEvent(id, mode, "2");
  return nullptr;
}

Device* PolvaneARS::listedSession(int baseId) {
  for (auto& s : baseList_)
    if (s->baseId == baseId) return s.get();
  return nullptr;
}

bool PolvaneARS::reopenInPlace(Device& s, const std::string& path, int mode) {
  {
    ScopedBaseLock command(s.commandLock);
    if (!s.open(path, mode)) return false;
  }
  s.connectMode = mode;
  s.path = path;
  s.linkLossReported = false;
  onConnectEvent(s.baseId, mode, "1");
  return true;
}

bool PolvaneARS::isBaseListed(const std::string& path, int baseId) {
  ScopedBaseLock lock(baseListLock);
  for (auto& s : baseList_) {
    bool byId = s->baseId == baseId;
    if (byId) printLog("basid %d is alread connected !!\n", baseId);
    else if (s->path == path) printLog("hid_id %s is alread connected !!\n", path.c_str());
    else continue;
    // Listed: no second session is opened for it. A session whose link is down is reopened
    // in place; when that fails it is reported as it is.
    if (linkUp(*s)) onConnectEvent(s->baseId, kUsbHid, "1");
    else if (!reopenInPlace(*s, s->path, s->connectMode)) onConnectEvent(s->baseId, kUsbHid, "2");
    return true;
  }
  return false;
}

bool PolvaneARS::openAllUsbBases(bool verbose) {
  auto bases = env_.enumerateBases();
  if (!verbose && bases.size() > 1) {
    printLog("base count:%d > 1,abort", static_cast<int>(bases.size()));
    return false;
  }
  int count = 0;
  for (const auto& b : bases) {
    if (isBaseListed(b.path, 0)) {
      printLog("usb path alread connected: dev->path: %s\n", b.path.c_str());
      ++count;
    } else if (openPath(kUsbHid, b.path, 0)) {
      ++count;
    }
  }
  if (verbose) printLog("hid count:%d\n", count);
  return count > 0;
}

int PolvaneARS::baseConnect(int mode, const std::string& text) {
  printLog("PolvaneARS::baseConnect %d,\"%s\"\n", mode, text.c_str());
  connectMode = mode;
  if (mode == kUsbHid) {
    nextUsbScanMs = tick32() + 10000;
    auto ids = parseBaseIds(text);
    if (ids.empty()) {
      bool opened = false;
      for (int attempt = 0; attempt < 6 && !opened; ++attempt) {
        opened = openAllUsbBases(true);
        if (!opened) sleepMs(1000);
      }
      if (!opened) onConnectEvent(0, connectMode, "2");
    } else {
      for (int id : ids) {
        bool up = false;
        {
          ScopedBaseLock lock(baseListLock);
          for (auto& s : baseList_) {
            std::printf("checkBaseConnected baseId:%d devid:%d", id, s->baseId.load());
            if (s->baseId != id) continue;
            std::printf("devid:%d is found\n", id);
            up = linkUp(*s);
            std::printf(up ? "devid:%d is connected" : "devid:%d is unconnected", id);
            break;
          }
        }
        if (up) {
          onConnectEvent(id, kUsbHid, "1");
          continue;
        }
        printLog("to open baseid :%d\n", id);
        printLog("openUsbDev:%d\n", id);
        int count = 0;
        for (const auto& b : env_.enumerateBases()) {
          std::printf("path: cur_dev->path: %s\n", b.path.c_str());
          if (!isBaseListed(b.path, id) && openPath(kUsbHid, b.path, id)) ++count;
        }
        printLog("hid count:%d\n", count);
      }
    }
  } else if (mode == kTcp) {
    auto items = splitString(text, ",");
    for (const auto& item : items) openPath(kTcp, item, 0);
    std::printf("tcp count:%ld\n", static_cast<long>(items.size()));
  } else if (mode == kBle) {
    closeAllBases();
    userDisconnected = false;
    openPath(kBle, text, 0);
  } else if (mode == kSoftBase) {
    bool voiceBase = false;
    forEachSession([&](Device& d) { voiceBase = voiceBase || (linkUp(d) && d.connectMode == kSoftBase); });
    if (voiceBase) {
      printLog("alread has voice connection\n");
      onConnectEvent(0, kSoftBase, "Alread has voice base connection");
      return 0;
    }
    if (openPath(kSoftBase, text, 0)) {
      SdkCommand c;
      c.code = kCmdReadHDParam;
      c.baseId = 0;
      c.mode = 89;
      env_.pushCommand(c);
      printLog("open path_s 6 ok, open NFCReader(1)\n");
    }
  }
  if (connectedCount() > 0) {
    ScopedBaseLock lock(baseListLock);
    if (demoSession_) {
      printLog("Exit d\nemo mode\n");
      endDemoSession();
    }
  }
  return 0;
}

int PolvaneARS::baseDisonnect(int baseId) {
  printLog("PolvaneARS::baseDisonnect %d \n", baseId);
  ScopedBaseLock lock(baseListLock);
  for (auto& s : baseList_) {
    sleepMs(20);
    if (baseId <= 0 || s->baseId == baseId) {
      printLog("call device %d mDisconnect()\n", s->baseId.load());
      s->mDisconnect();
    }
  }
  if (baseId <= 0) {
    while (!baseList_.empty()) {
      printLog("erase m_devs %d \n", baseList_.front()->baseId.load());
      baseList_.front()->countOpenLinkIn(nullptr);
      unlistSession(baseList_.begin());
      sleepMs(200);
    }
  } else {
    for (auto it = baseList_.begin(); it != baseList_.end(); ++it) {
      if ((*it)->baseId != baseId) continue;
      printLog("delete device %d \n", baseId);
      (*it)->countOpenLinkIn(nullptr);
      unlistSession(it);
      break;
    }
  }
  printLog("delete all device finish...\n");
  printLog("m_devs count:%d\n", static_cast<int>(baseList_.size()));
  return 1;
}

int PolvaneARS::baseDisonnect(const std::string& path) {
  printLog("PolvaneARS::baseDisonnect %s \n", path.c_str());
  ScopedBaseLock lock(baseListLock);
  for (auto it = baseList_.begin(); it != baseList_.end(); ++it) {
    if (!(*it)->transportOpen()) continue;  // no transport: no path to compare
    std::string p = (*it)->openedPath();
    printLog("PolvaneARS::baseDisonnect getPath() = %s \n", p.c_str());
    if (p != path) continue;
    printLog("call device %s mDisconnect()\n", path.c_str());
    (*it)->mDisconnect();
    (*it)->countOpenLinkIn(nullptr);
    unlistSession(it);
    break;
  }
  printLog("m_devs count:%d\n", static_cast<int>(baseList_.size()));
  return 1;
}

void PolvaneARS::baseLinkLost(int baseId) {
  bool removeSome = false;
  {
    ScopedBaseLock lock(baseListLock);
    for (auto& s : baseList_) {
      if (baseId >= 1 && s->baseId != baseId) continue;
      if (s->connectMode != kTcp) {
        removeSome = true;
        continue;
      }
      bool wasOpen = s->transportOpen();
      {
        ScopedBaseLock command(s->commandLock);
        s->close();
      }
      if (wasOpen || !s->linkLossReported.exchange(true)) {
        printLog("base %d link lost, kept for reopening\n", s->baseId.load());
        s->linkLossReported = true;
        onConnectEvent(s->baseId, kTcp, "2");
      }
    }
  }
  if (!removeSome) return;
  if (baseId >= 1) {
    baseDisonnect(baseId);
    return;
  }
  // Every base: the network sessions stay, the others go.
  std::vector<int> ids;
  forEachSession([&](Device& d) {
    if (d.connectMode != kTcp) ids.push_back(d.baseId);
  });
  for (int id : ids) baseDisonnect(id);
}

bool PolvaneARS::reopenTcpBases() {
  ScopedBaseLock lock(baseListLock);
  std::uint32_t now = tick32();
  if (static_cast<std::int32_t>(now - nextTcpCheckMs.load()) <= 0) return true;
  for (auto& s : baseList_) {
    if (s->transportOpen() || !TcpDataSrc::isDottedAddress(s->openedPath())) continue;
    printLog(reopenInPlace(*s, s->openedPath(), kTcp) ? "try open ok\n" : "try open err\n");
  }
  nextTcpCheckMs = tick32() + 10000;
  return true;
}

void PolvaneARS::rescanUsbBases() {
  std::uint32_t now = tick32();
  if (userDisconnected || upgrading || connectMode != kUsbHid) return;
  if (static_cast<std::int32_t>(now - nextUsbScanMs.load()) < 0) return;
  if (now - upgradeEndMs.load() < 5000 && upgradeEndMs.load() != 0) return;
  if (connectedCount() > 0) return;
  openAllUsbBases(false);
  nextUsbScanMs = tick32() + 5000;
}

void PolvaneARS::onUsbRemoved(const std::string& path, const std::string& kindLine) {
  if (!kindLine.empty()) printLog(kindLine);
  std::printf("device removed , path=%s\n", path.c_str());
  baseDisonnect(path);
}

void PolvaneARS::closeAllBases() {
  ScopedBaseLock lock(baseListLock);
  for (auto& s : baseList_) {
    sleepMs(20);
    closeSession(*s);
    onConnectEvent(s->baseId, connectMode, "2");
    sleepMs(20);
  }
  std::vector<std::shared_ptr<Device>> removed;
  {
    std::lock_guard g(listSnapshotLock_);
    removed = std::move(baseList_);
    baseList_.clear();
  }
  for (auto& s : removed) {
    s->countOpenLinkIn(nullptr);
    if (s->threadsLeft()) leftSessions_.push_back(s);
  }
  if (!removed.empty()) sleepMs(100);
}

void PolvaneARS::stopSessionsInPlace() {
  std::vector<std::shared_ptr<Device>> sessions;
  {
    std::lock_guard g(listSnapshotLock_);
    sessions = baseList_;
  }
  for (auto& s : sessions) {
    s->connected = false;
    s->stopTask();
  }
}

void PolvaneARS::endDemoSession() {
  if (!demoSession_) return;
  if (closeSession(*demoSession_)) demoSession_.reset();
  else leftSessions_.push_back(std::shared_ptr<Device>(std::move(demoSession_)));
}

void PolvaneARS::setDemoMode(int mode, const std::string& keypadList, int interval) {
  printLog("setDemoMode...\n");
  ScopedBaseLock lock(baseListLock);
  if (mode != 0 && !demoSession_) {
    demoSession_ = newSession();
    demoSession_->baseId = 1;
    demoSession_->printLog("mSetDemoMode\n");
    // The demo keypad list holds at most 70 characters.
    demoSession_->setDemo(mode == 1, keypadList.substr(0, 70), interval);
  } else if (mode == 0) {
    endDemoSession();
  }
}

void PolvaneARS::forMatching(int baseId, bool belowOneMatchesAll, bool openOnly, const std::function<void(Device&)>& fn) {
  ScopedBaseLock lock(baseListLock);
  for (std::size_t i = 0; i < baseList_.size(); ++i) {
    Device& d = *baseList_[i];
    bool all = belowOneMatchesAll ? baseId < 1 : baseId == 0;
    if (!all && d.baseId != baseId) continue;
    if (openOnly && !linkUp(d)) continue;
    fn(d);
  }
}

int PolvaneARS::readWriteHDParam(int baseId, int mode, const std::string& info, bool read, const std::uint8_t* raw) {
  if (read) printLog("ReadHDParam(%d,%d)\n", baseId, mode);
  // A raw block is logged as the hex of its 16 bytes: it may hold anything, zero bytes included.
  else if (rawMode(mode) && raw) printLog("WriteHDParam(%d,%d,%s)\n", baseId, mode, bytesToHex(raw, 16).c_str());
  else printLog("WriteHDParam(%d,%d,%s)\n", baseId, mode, info.c_str());
  if (keypadMode(mode)) {
    // A base parameter that every keypad holds: key id 0 addresses them all (the base id is
    // no keypad's id).
    forEachSession([&](Device& d) { d.mKeyCmd(0, "", mode, info, read, 0); });
    return 1;
  }
  forMatching(baseId, false, false, [&](Device& d) {
    if (mode == 89 && !d.readerReady) return;
    DeviceTask t{.code = kTaskBaseCmd, .baseId = d.baseId, .mode = mode, .isRead = read, .text1 = info};
    if (rawMode(mode) && raw) std::memcpy(t.raw.data(), raw, 16);
    d.pushTask(t);
  });
  return 1;
}

int PolvaneARS::readWriteKeypadParam(int baseId, int keyId, const std::string& keySn, int mode,
                                     const std::string& info, bool read) {
  forMatching(baseId, false, false, [&](Device& d) { d.mKeyCmd(keyId, keySn, mode, info, read, 1); });
  return 1;
}

int PolvaneARS::voteStartExt(int baseId, int mode, const std::string& info, const std::string& title,
                             const std::string& keySnList) {
  ScopedBaseLock lock(baseListLock);
  if (demoSession_) {
    printLog("demoDevice->mVoteStart\n");
    demoSession_->mVoteStartExt(mode, info, title, keySnList);
    return 1;
  }
  for (auto& s : baseList_) {
    if (!linkUp(*s)) {
      printLog("device not connect,continue \n");
      continue;
    }
    if (baseId > 0 && s->baseId != baseId) continue;
    printLog("call device%d->mVoteStart(%d,%s,%s,%s)\n", s->baseId.load(), mode, info.c_str(), title.c_str(),
             keySnList.c_str());
    s->printLog("Device:: %d mVoteStart()\n", mode);
    s->mVoteStartExt(mode, info, title, keySnList);
  }
  return 1;
}

int PolvaneARS::getMultiResultByID(int baseId, const std::string& keypads, int resultType, int resultId) {
  printLog("getMultiResultByID\n");
  forMatching(baseId, false, false, [&](Device& d) {
    d.pushTask(DeviceTask{.code = kTaskMultiResult, .baseId = d.baseId, .mode = resultType, .valueA = resultId,
                          .text1 = keypads});
  });
  return 1;
}

int PolvaneARS::writeKeypadShares(int baseId, int keyId, const std::string& keySn, int ballots, int bolMode) {
  ScopedBaseLock lock(baseListLock);
  printLog("call PolvaneARS::writeKeypadShares(%d,%d,%s,%d,%d) ,m_devs.size()=%d \n", baseId, keyId, keySn.c_str(),
           ballots, bolMode, static_cast<int>(baseList_.size()));
  for (auto& s : baseList_) {
    if (baseId != 0 && s->baseId != baseId) {
      printLog("device->getBaseId():%d != iBaseID:%d, continue \n", s->baseId.load(), baseId);
      continue;
    }
    printLog("call device %d mWriteKeypadShares()\n", s->baseId.load());
    s->printLog("device:%d mWriteKeypadShares\n", s->baseId.load());
    s->pushTask(DeviceTask{.code = kTaskShares, .baseId = s->baseId, .mode = bolMode, .keyId = keyId,
                           .valueB = ballots, .text2 = keySn});
  }
  return 1;
}

int PolvaneARS::deviceFirmwareUpdate(int baseId, const std::string& filePath, int deviceType,
                                     const std::string& groups) {
  printLog("start deviceFirmwareUpdate\n");
  ScopedBaseLock lock(baseListLock);
  for (std::size_t i = 0; i < baseList_.size(); ++i) {
    Device& d = *baseList_[i];
    if (baseId != 0 && d.baseId != baseId) continue;
    stopDownloadRequested = false;
    if (deviceType == 1) {
      d.printLog("DeviceFirmeareUpdate\n");
      d.pushTask(DeviceTask{.code = kTaskDeviceFirmware, .baseId = d.baseId, .mode = 1, .text1 = filePath,
                            .text2 = groups});
      continue;
    }
    // The boot-loader sequence runs here, holding the list for its whole length.
    upgrading = true;
    d.enterBootLoader();
    std::uint64_t t0 = getTickMs();
    while (getTickMs() - t0 <= 5000) sleepMs(100);
    if (!baseList_.empty()) {
      std::printf("m_devs.size()>0 call disconnect\n");
      baseDisonnect(0);
      userDisconnected = true;
    } else {
      std::printf("disconnected\n");
    }
    sleepMs(1000);
    std::printf("baseConnect");
    baseConnect(kUsbHid, "0");
    sleepMs(1000);
    Device* found = nullptr;
    std::uint64_t searchStart = getTickMs();
    while (!found && getTickMs() - searchStart < 10000) {
      for (auto& s : baseList_) {
        std::printf("m_devs.size()==%lu\n", static_cast<unsigned long>(baseList_.size()));
        if (s->connectMode != kSoftBase && (baseId == 0 || s->baseId == baseId)) {
          found = s.get();
          break;
        }
      }
      if (!found) sleepMs(200);
    }
    if (found) {
      sleepMs(1000);
      found->bootLoaderMode = true;
      found->deviceFirmwareUpdate(filePath, deviceType, groups);
    } else {
      printLog("not find divece where baseID=%d", baseId);
    }
    sleepMs(5000);
    if (!baseList_.empty() && !stopDownloadRequested) {
      std::printf("m_devs.size()>0 call disconnect......\n");
      baseDisonnect(0);
      userDisconnected = false;
    } else if (baseList_.empty()) {
      std::printf("disconnected.....\n");
    }
    sleepMs(500);
    upgrading = false;
    upgradeEndMs = tick32();
  }
  return 1;
}

void PolvaneARS::dispatch(const SdkCommand& c) {
  switch (c.code) {
    case kCmdConnect:
      baseConnect(c.mode, c.text);
      break;
    case kCmdDisconnect:
      userDisconnected = c.value2 == 0;
      baseDisonnect(c.baseId);
      break;
    case kCmdDisconnectBase:
      baseLinkLost(c.baseId);
      break;
    case kCmdWriteHDParam:
      readWriteHDParam(c.baseId, c.mode, c.text, false, c.raw.data());
      break;
    case kCmdReadHDParam:
      readWriteHDParam(c.baseId, c.mode, c.text, true);
      break;
    case kCmdReadKeypadParam:
      readWriteKeypadParam(c.baseId, c.keyId, c.text2, c.mode, c.text, true);
      break;
    case kCmdWriteKeypadParam:
      printLog(" eWriteKeypadParam, mode=%d\n", c.mode);
      readWriteKeypadParam(c.baseId, c.keyId, c.text2, c.mode, c.text, false);
      break;
    case kCmdVoteStart: {
      printLog("eVoteStart");
      if (!c.text3.empty() || !c.text4.empty() || !c.text5.empty()) {
        voteStartExt(c.baseId, c.mode, c.text, c.text3, c.text4);
        break;
      }
      ScopedBaseLock lock(baseListLock);
      if (demoSession_) {
        printLog("demoDevice->mVoteStart\n");
        demoSession_->mVoteStart(c.mode, c.text);
        break;
      }
      for (auto& s : baseList_) {
        if (!linkUp(*s)) {
          printLog("device not connect,continue \n");
          continue;
        }
        if (c.baseId >= 1 && s->baseId != c.baseId) continue;
        printLog("call device %d->mVoteStart()\n", s->baseId.load());
        s->mVoteStart(c.mode, c.text);
      }
      break;
    }
    case kCmdVoteStop: {
      ScopedBaseLock lock(baseListLock);
      if (demoSession_) {
        demoSession_->mVoteStop();
        break;
      }
      forMatching(c.baseId, true, true, [](Device& d) { d.mVoteStop(); });
      break;
    }
    case kCmdVoteStopByMsg: {
      auto stopByMsg = [&](Device& d) {
        d.answerSendStop = true;
        d.pushTask(DeviceTask{.code = kTaskVoteStopByMsg, .baseId = 0, .text1 = c.text});
      };
      // Like a vote start or stop, it reaches the demo session alone while there is one: the
      // demo's vote would otherwise go on answering.
      ScopedBaseLock lock(baseListLock);
      if (demoSession_) {
        stopByMsg(*demoSession_);
        break;
      }
      forMatching(c.baseId, true, true, stopByMsg);
      break;
    }
    case kCmdResultBySn:
      forMatching(c.baseId, false, false, [&](Device& d) {
        d.pushTask(DeviceTask{.code = kTaskResultBySn, .baseId = d.baseId, .mode = c.mode, .valueA = c.value,
                              .text1 = c.text});
      });
      break;
    case kCmdMultiResult:
      getMultiResultByID(c.baseId, c.text, c.mode, c.value);
      break;
    case kCmdExitResult:
      forMatching(c.baseId, false, false, [](Device& d) { d.mExitGetResult(); });
      break;
    case kCmdDemoMode:
      setDemoMode(c.mode, c.text, c.value);
      break;
    case kCmdDebugCommand: {
      ScopedBaseLock lock(baseListLock);
      if (!baseList_.empty()) baseList_.front()->debugCommand(c.mode, c.text);
      break;
    }
    case kCmdLogOn:
      printLog("setLogMode:%d", c.mode);
      logMode_ = c.mode;
      forEachSession([&](Device& d) {
        d.printLog("mSetLogMode\n");
        d.pushTask(DeviceTask{.code = kTaskSetLogMode, .baseId = d.baseId, .mode = c.mode});
      });
      break;
    case kCmdExamMultiAnswer:
      forMatching(c.baseId, false, false, [&](Device& d) {
        d.printLog("SendExamMultiAnswer\n");
        d.pushTask(DeviceTask{.code = kTaskExamMultiAnswer, .baseId = 0, .text1 = c.text});
      });
      break;
    case kCmdExamChoiceAnswer100:
      forMatching(c.baseId, false, false, [&](Device& d) {
        d.printLog("SendExamMultiAnswer\n");
        d.pushTask(DeviceTask{.code = kTaskExamChoiceAnswer100, .baseId = d.baseId, .text1 = c.text});
      });
      break;
    case kCmdWriteHDParamBySn:
      forEachSession([&](Device& d) { d.mKeyCmd(0xFF, c.text2, c.mode, c.text, false, 0); });
      break;
    case kCmdReadHDParamBySn:
      forEachSession([&](Device& d) { d.mKeyCmd(0xFF, c.text2, c.mode, "", true, 0); });
      break;
    case kCmdKeypadFirmware:
      forMatching(c.baseId, false, false, [&](Device& d) {
        d.printLog("KeypadFirmwareUpdate\n");
        d.pushTask(DeviceTask{.code = kTaskKeypadFirmware, .baseId = d.baseId, .mode = c.mode, .valueA = c.value,
                              .text1 = c.text, .text2 = c.text2, .text3 = c.text3});
      });
      break;
    case kCmdDeviceFirmware:
      deviceFirmwareUpdate(c.baseId, c.text, c.mode, c.text2);
      break;
    case kCmdShareholder: {
      // The name is raw bytes: logged only up to its length, never past the 64-byte field.
      std::size_t nameLength = std::min<std::size_t>(std::max(c.value2, 0), c.raw.size());
      std::string name(reinterpret_cast<const char*>(c.raw.data()), strnlen(reinterpret_cast<const char*>(c.raw.data()), nameLength));
      printLog(" eKeypadShareholder  name:%s\n", name.c_str());
      forMatching(c.baseId, false, false, [&](Device& d) {
        DeviceTask t{.code = kTaskShareholder, .baseId = c.baseId, .mode = c.mode, .keyId = c.keyId,
                     .valueB = c.value2, .text2 = c.text2};
        std::memcpy(t.raw.data(), c.raw.data(), nameLength);
        d.pushTask(t);
      });
      break;
    }
    case kCmdShares:
      printLog(" eKeypadShares  \n");
      writeKeypadShares(c.baseId, c.keyId, c.text2, c.value2, c.mode);
      break;
    case kCmdDataTable:
      printLog(" eKeypadDataTable  \n");
      forMatching(c.baseId, false, false, [&](Device& d) {
        d.pushTask(DeviceTask{.code = kTaskDataTable, .baseId = d.baseId, .mode = c.mode, .keyId = c.keyId,
                              .valueB = c.value2, .text1 = c.text, .text2 = c.text2});
      });
      break;
    case kCmdTitleAndSns:
      forMatching(c.baseId, false, false, [&](Device& d) {
        d.pushTask(DeviceTask{.code = kTaskTitleAndSns, .baseId = d.baseId, .text3 = c.text3, .text4 = c.text4});
      });
      break;
    default:
      break;
  }
}

namespace {
// Calls the host's callback held in `slot`, if any, as a host call: none once the library is
// ending. The callbacks that answer give 0 when none is called.
template <typename Fn, typename... Args>
auto callHost(const std::atomic<Fn>& slot, Args... args) {
  HostCallScope call;
  Fn cb = call.entered() ? slot.load() : nullptr;
  using Result = decltype(std::declval<Fn>()(args...));
  if constexpr (std::is_void_v<Result>) {
    if (cb) cb(args...);
  } else {
    return cb ? cb(args...) : Result{};
  }
}
}  // namespace

CallbackSlots& callbackSlots() {
  static auto* slots = keptForTheLibrary(new CallbackSlots);
  return *slots;
}

void MyPolvaneARS::onKeyEvent7(int baseId, int keyId, const std::string& keySn, int mode, float time,
                               const std::string& info, int) {
  if (mode != 242 && mode != 301)
    printLog("onKeyEvent(%d, %d,%s,%d, %f ,%s)\n", baseId, keyId, keySn.c_str(), mode, static_cast<double>(time),
             info.c_str());
}

void MyPolvaneARS::onKeyEvent(int baseId, int keyId, const std::string& keySn, int mode, float time,
                              const std::string& info) {
  if (mode != 242 && mode != 301)
    printLog("onKeyEvent(%d, %d,%s,%d, %f ,%s)\n", baseId, keyId, keySn.c_str(), mode, static_cast<double>(time),
             info.c_str());
  callHost(callbackSlots().key, baseId, keyId, keySn.c_str(), mode, time, info.c_str());
}

void MyPolvaneARS::onVoteEvent(int baseId, int mode, const std::string& info) {
  printLog("onVoteEvent(%d, %d ,%s)\n", baseId, mode, info.c_str());
  callHost(callbackSlots().vote, baseId, mode, info.c_str());
}

int MyPolvaneARS::connectEvent(int baseId, int mode, const std::string& info) {
  printLog("onConnectEvent(%d, %d ,%s)\n", baseId, mode, info.c_str());
  return callHost(callbackSlots().connect, baseId, mode, info.c_str());
}

void MyPolvaneARS::onRwHDParamEvent(int baseId, int mode, const std::string& info) {
  printLog("onRwHDParamEvent(%d, %d ,%s)\n", baseId, mode, maskPasswords(info).c_str());
  callHost(callbackSlots().hdParam, baseId, mode, info.c_str());
}

void MyPolvaneARS::onKeypadParamError(int baseId, int mode, const std::string& info) {
  // No callback of the interface carries these; the log (and the log callback) does.
  printLog("onKeypadParamError(%d, %d ,%s)\n", baseId, mode, info.c_str());
}

void MyPolvaneARS::onStaIpEvent(const std::string& info) {
  printLog("onStaIpEvent(%s)\n", info.c_str());
  callHost(callbackSlots().sta, info.c_str());
}

void MyPolvaneARS::onLogEvent(const std::string& text) {
  callHost(callbackSlots().log, text.c_str());
}

void MyPolvaneARS::onRwKeypadParamEvent(int baseId, int keyId, const std::string& keySn, int mode,
                                        const std::string& info) {
  printLog("onRwKeypadParamEvent(%d, %d, %s, %d ,%s)\n", baseId, keyId, keySn.c_str(), mode, info.c_str());
  callHost(callbackSlots().keypadParam, baseId, keyId, keySn.c_str(), mode, info.c_str());
}

void MyPolvaneARS::onVoiceStreamEvent(int keyId, const std::string& keySn, int sampleRate, int bits, int channels,
                                      unsigned char* data, int len, int endFlag) {
  callHost(callbackSlots().voiceStream, keyId, keySn.c_str(), sampleRate, bits, channels, data, len, endFlag);
}

int MyPolvaneARS::onRwHDParamBySnEvent(const std::string& sn, int mode, const std::string& info) {
  printLog("onRwHDParamBySnEvent(%s, %d ,%s)\n", sn.c_str(), mode, info.c_str());
  return callHost(callbackSlots().hdParamBySn, sn.c_str(), mode, info.c_str());
}

}  // namespace keypad
