#pragma once
// The SDK's tunable values (audio formats and buffers, dump switches, resend counts and
// times, the raw I/O trace) and the small INI reader they are read with.

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>

namespace keypad {

// Section -> key -> value, all texts, ordered byte-wise. No comment syntax: "#a=1" is the
// key "#a"; every blank (not tab) is removed from keys and values; the first value wins.
class IniConfig {
 public:
  using Section = std::map<std::string, std::string>;

  // False when the file cannot be opened.
  bool load(const std::string& path);
  // Reads INI text from a stream (what load does with the file's content).
  void read(std::istream& in);
  // Empty text when the section or key is missing.
  std::string getValue(const std::string& section, const std::string& key) const;
  // C decimal conversion of the value (leading digits, 0 when none or missing).
  int getInt(const std::string& section, const std::string& key) const;
  // 0 and out = the value when the key has a non-empty value; -1 and out untouched otherwise.
  int readInt(const std::string& section, const std::string& key, int& out) const;
  // Copy of the section (empty when missing); prints "find node [name]" when found.
  Section getSection(const std::string& name) const;

 private:
  std::map<std::string, Section> sections_;
};

// Process-wide settings, built once from the defaults and "./PolvaneSDKDebugConfig.ini".
struct SdkConfig {
  std::uint8_t mDebug = 0;
  std::uint8_t webrtcDenoiseSwitch = 0;
  std::uint8_t agcSwitch = 1;
  // Changed by setAudioFormat while sessions read them.
  std::atomic<std::int32_t> recordAudioFormat{1};
  std::atomic<std::int32_t> realTimeAudioFormat{0};
  std::int32_t bitsPerSample = 16;
  std::int32_t sampleRate = 16000;
  std::int32_t channels = 1;
  std::uint8_t writePieceData = 0;
  std::uint8_t writeSrcAudioData = 0;
  std::uint8_t writePcmData = 0;
  std::uint8_t writeBaseStationIoData = 0;
  std::uint8_t overWriteAudioData = 0;
  std::uint8_t writeAgcPcmData = 0;
  std::uint8_t writeDenoisePcmData = 0;
  std::uint8_t callBackRecvPackCount = 0;
  std::int32_t traceByteLimit = 1024;            // upper bound of writeBaseStationIoDataLen
  std::int32_t writeBaseStationIoDataLen = 64;   // bytes of a frame the I/O trace writes, 1..limit
  std::int32_t denoiseMode = 3;
  std::int32_t realTimeAudioBufMax = 2;
  std::int32_t recordAudioBufMax = 8;
  // Silence after which a voice keypad is offline; read by every session's receive loop.
  std::atomic<std::int32_t> keypadOfflineTimeoutMs{20000};
  std::int32_t userNameCount = 15;
  std::int32_t userNameTime = 100;
  std::int32_t displayMessageCount = 24;
  std::int32_t displayMessageTime = 60;
  std::int32_t upgradeInterval = 300;
  // Changed by SetItemTimeout while sessions read them.
  std::atomic<std::int32_t> p2pCount{8};
  std::atomic<std::int32_t> p2pTime{200};
  std::atomic<std::int32_t> broadcastCount{24};
  std::atomic<std::int32_t> broadcastTime{60};
  std::int32_t userInfoCount = 8;
  std::int32_t userInfoTime = 220;
  std::int32_t keypadFirmUpgradeWaitTime = 200;
  std::int32_t sendMultiAnswer = 30;
  std::int32_t keypadUpgradeInterval = 100;
  // How long a keypad firmware update waits for the base's next status report (keypads ready,
  // a page taken) before it gives the update up ("keypadUpgradeStatusTimeout", ms).
  std::int32_t keypadUpgradeStatusTimeout = 120000;
  // Pacing of the keypad test vote's repetitions ("vote100Interval", 0 to 60000 ms).
  std::int32_t testVoteInterval = 100;
  // The password of the base's Wi-Fi access point that base parameter 89 reports
  // ([Base] wifiPassword=...); never written to a log.
  std::string baseWifiPassword = "mirtalc5037";

  // Overlays the values of the debug file at `path`, printing one "SDK_DEBUG_CFG" line per
  // key read to `out`. A missing file leaves the defaults and prints nothing.
  void loadFrom(const std::string& path, std::ostream& out);
};

constexpr const char* kDebugConfigFile = "./PolvaneSDKDebugConfig.ini";

// The process's settings: built on first use from kDebugConfigFile (the library touches it
// when it is loaded, so the file is read before any export runs).
SdkConfig& sdkConfig();

}  // namespace keypad
