#include "keypadsdk/sdk_config.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <utility>
#include <vector>

#include "keypadsdk/library_lifetime.h"
#include "platform/ini_lines.h"

namespace keypad {
namespace {

int cDecimal(const std::string& s) { return std::atoi(s.c_str()); }

}  // namespace

bool IniConfig::load(const std::string& path) {
  std::ifstream in(path);
  if (!in) return false;
  read(in);
  return true;
}

void IniConfig::read(std::istream& in) {
  // Sections in order of first appearance, each with its keys in file order.
  std::vector<std::pair<std::string, Section>> read;
  auto sectionOf = [&](const std::string& name) -> Section& {
    for (auto& [n, s] : read)
      if (n == name) return s;
    read.emplace_back(name, Section{});
    return read.back().second;
  };
  // No comments, every space dropped, a header anywhere on a line; the first value is kept.
  using platform::ini::Dialect;
  platform::ini::Reader reader({.blanks = Dialect::Blanks::Removed, .headers = Dialect::Headers::Anywhere},
                               [&](const std::string& section, std::string key, std::string value) {
                                 if (!section.empty() && !key.empty() && !value.empty())
                                   sectionOf(section).emplace(std::move(key), std::move(value));
                               });
  std::string line;
  while (std::getline(in, line)) reader.line(line);
  for (auto& [name, keys] : read) sections_.emplace(name, std::move(keys));
}

std::string IniConfig::getValue(const std::string& section, const std::string& key) const {
  auto s = sections_.find(section);
  if (s == sections_.end()) return {};
  auto k = s->second.find(key);
  return k == s->second.end() ? std::string() : k->second;
}

int IniConfig::getInt(const std::string& section, const std::string& key) const {
  return cDecimal(getValue(section, key));
}

int IniConfig::readInt(const std::string& section, const std::string& key, int& out) const {
  std::string v = getValue(section, key);
  if (v.empty()) return -1;
  out = cDecimal(v);
  return 0;
}

IniConfig::Section IniConfig::getSection(const std::string& name) const {
  auto s = sections_.find(name);
  if (s == sections_.end()) return {};
  std::cout << "find node [" << name << "]\n";
  return s->second;
}

void SdkConfig::loadFrom(const std::string& path, std::ostream& out) {
  IniConfig ini;
  if (!ini.load(path)) return;
  auto print = [&](const char* label, int v) { out << "SDK_DEBUG_CFG " << label << "=" << v << "\n"; };
  const std::string cfg = "SDK_cfg";
  auto flag = [&](const char* key, std::uint8_t& field) {
    int v;
    if (ini.readInt(cfg, key, v) != 0) return;
    field = v == 1 ? 1 : 0;
    print(key, v);
  };
  auto format = [&](const char* key, auto& field) {
    int v;
    if (ini.readInt(cfg, key, v) != 0 || v < 0 || v > 2) return;
    field = v;
    print(key, v);
  };
  auto positive = [&](const std::string& section, const char* key, const char* label, auto& field) {
    int v;
    if (ini.readInt(section, key, v) != 0) return;
    if (v > 0) field = v;
    print(label, v);
  };

  int v;
  if (ini.readInt(cfg, "debug", v) == 0) {
    mDebug = v == 1 ? 1 : 0;
    print("mDebug", v);
  }
  flag("webrtcDenoiseSwitch", webrtcDenoiseSwitch);
  flag("agcSwitch", agcSwitch);
  format("recordAudioFormat", recordAudioFormat);
  format("realTimeAudioFormat", realTimeAudioFormat);
  flag("writePieceData", writePieceData);
  flag("writeSrcAudioData", writeSrcAudioData);
  flag("writePcmData", writePcmData);
  flag("writeBaseStationIoData", writeBaseStationIoData);
  flag("overWriteAudioData", overWriteAudioData);
  flag("writeAgcPcmData", writeAgcPcmData);
  flag("writeDenoisePcmData", writeDenoisePcmData);
  flag("callBackRecvPackCount", callBackRecvPackCount);
  if (ini.readInt(cfg, "writeBaseStationIoDataLen", v) == 0) {
    // The trace sizes its line buffer from this count, so it stays within 1..limit.
    writeBaseStationIoDataLen = std::max(1, std::min(v, traceByteLimit));
    print("writeBaseStationIoDataLen", writeBaseStationIoDataLen);
  }
  if (ini.readInt(cfg, "denoiseMode", v) == 0) {
    denoiseMode = v;
    print("denoiseMode", v);
  }
  positive(cfg, "realTimeAudioBufMax", "realTimeAudioBufMax", realTimeAudioBufMax);
  positive(cfg, "recordAudioBufMax", "recordAudioBufMax", recordAudioBufMax);
  positive("UserName", "count", "userName.count", userNameCount);
  positive("UserName", "time", "userName.time", userNameTime);
  positive("DisplayMessage", "count", "displayMessage.count", displayMessageCount);
  positive("DisplayMessage", "time", "displayMessage.time", displayMessageTime);
  positive("Upgrade", "interval", "upgradeInterval", upgradeInterval);
  positive("P2PTime", "count", "p2p count", p2pCount);
  positive("P2PTime", "time", "p2p time", p2pTime);
  positive("Boardcast", "count", "Boardcast count", broadcastCount);
  positive("Boardcast", "time", "Boardcast time", broadcastTime);
  positive("K7_UserInfo", "userInfoCount", "userInfoCount", userInfoCount);
  positive("K7_UserInfo", "userInfoTime", "userInfoTime", userInfoTime);
  positive(cfg, "keypadFirmUpgradeWaitTime", "keypadFirmUpgradeWaitTime", keypadFirmUpgradeWaitTime);
  positive(cfg, "sendMultiAnswer", "sendMultiAnswer", sendMultiAnswer);
  positive(cfg, "keypadUpgradeInterval", "keypadUpgradeInterval", keypadUpgradeInterval);
  positive(cfg, "keypadUpgradeStatusTimeout", "keypadUpgradeStatusTimeout", keypadUpgradeStatusTimeout);
  if (ini.readInt(cfg, "vote100Interval", v) == 0 && v >= 0) {
    testVoteInterval = std::min(v, 60000);
    print("vote100Interval", testVoteInterval);
  }
  realTimeAudioBufMax = std::min(realTimeAudioBufMax, recordAudioBufMax);
  std::string password = ini.getValue("Base", "wifiPassword");
  if (!password.empty()) {
    baseWifiPassword = password;
    out << "SDK_DEBUG_CFG baseWifiPassword=***\n";
  }
}

SdkConfig& sdkConfig() {
  static SdkConfig* config = [] {
    auto* c = keptForTheLibrary(new SdkConfig);  // never freed: read by threads until the process ends
    c->loadFrom(kDebugConfigFile, std::cout);
    return c;
  }();
  return *config;
}

}  // namespace keypad
