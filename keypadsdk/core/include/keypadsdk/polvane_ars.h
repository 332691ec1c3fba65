#pragma once
// The SDK's facade: the list of base sessions with its lock, connecting and disconnecting
// bases by mode, routing queued commands to the sessions, the facade's log, and the events
// that reach the host (virtual; MyPolvaneARS passes them to the host's callbacks).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "keypadsdk/data_src.h"
#include "keypadsdk/device.h"
#include "keypadsdk/sdk_command.h"
#include "keypadsdk/sdk_logger.h"
#include "keypadsdk/thread_utils.h"

namespace keypad {

// The seams a test (or another platform) replaces: how present USB bases are found, how a
// session's transport is made, and where commands are queued.
struct ArsEnvironment {
  std::function<std::vector<BaseStationRecord>()> enumerateBases = enumerateBaseStations;
  MyDevice::TransportFactory transportFactory;  // empty: the real transports
  std::function<void(const SdkCommand&)> pushCommand = [](const SdkCommand& c) { keypad::pushCommand(c); };
  int tcpPort = TcpDataSrc::kDefaultPort;
};

class PolvaneARS : public DeviceHost {
 public:
  using Environment = ArsEnvironment;

  explicit PolvaneARS(Environment env = Environment());
  ~PolvaneARS() override;
  PolvaneARS(const PolvaneARS&) = delete;
  PolvaneARS& operator=(const PolvaneARS&) = delete;

  // Events (the base versions do nothing).
  virtual void onKeyEvent7(int baseId, int keyId, const std::string& keySn, int mode, float time,
                           const std::string& info, int) {}
  void onKeyEvent(int baseId, int keyId, const std::string& keySn, int mode, float time,
                  const std::string& info) override {}
  void onVoteEvent(int baseId, int mode, const std::string& info) override {}
  void onConnectEvent(int baseId, int mode, const std::string& info) override { connectEvent(baseId, mode, info); }
  virtual int connectEvent(int baseId, int mode, const std::string& info);
  void onRwHDParamEvent(int baseId, int mode, const std::string& info) override {}
  virtual void onKeypadParamError(int baseId, int mode, const std::string& info) {}
  virtual void onStaIpEvent(const std::string& info) {}
  void onLogEvent(const std::string& text) override {}
  void onRwKeypadParamEvent(int baseId, int keyId, const std::string& keySn, int mode, const std::string& info) override {}
  void onVoiceStreamEvent(int keyId, const std::string& keySn, int sampleRate, int bits, int channels,
                          unsigned char* data, int len, int endFlag) override {}
  virtual int onRwHDParamBySnEvent(const std::string& sn, int mode, const std::string& info) { return 0; }

  // Base list (8 per mode; always returns 0).
  int baseConnect(int mode, const std::string& text);
  Device* openPath(int mode, const std::string& path, int wantedBaseId);
  bool isBaseListed(const std::string& path, int baseId);
  bool openAllUsbBases(bool verbose);
  int baseDisonnect(int baseId);
  int baseDisonnect(const std::string& path);
  void closeAllBases();
  // At process exit, when a thread that may hold the base list could not be ended: every
  // session is stopped where it is, without a lock and without freeing anything.
  void stopSessionsInPlace();
  // Number of listed sessions whose link is open; read without the list lock, so a host asks
  // at once also while the dispatcher holds the list (a firmware update, a connect).
  int connectedCount();

  // Routing of queued commands to the sessions.
  int readWriteHDParam(int baseId, int mode, const std::string& info, bool read, const std::uint8_t* raw = nullptr);
  int readWriteKeypadParam(int baseId, int keyId, const std::string& keySn, int mode, const std::string& info, bool read);
  int voteStartExt(int baseId, int mode, const std::string& info, const std::string& title, const std::string& keySnList);
  int getMultiResultByID(int baseId, const std::string& keypads, int resultType, int resultId);
  int writeKeypadShares(int baseId, int keyId, const std::string& keySn, int ballots, int bolMode);
  int deviceFirmwareUpdate(int baseId, const std::string& filePath, int deviceType, const std::string& groups);

  // Reconnect monitor steps and the device watch (see device_watch.h).
  bool reopenTcpBases();
  void rescanUsbBases();
  // `kindLine` is the log line of the removed device's kind (base, network adapter).
  void onUsbRemoved(const std::string& path, const std::string& kindLine = "on usb base disconnected!!!!!!!!!!!!!!!!!!!!\n");
  // Windows driver updates found by a device scan have no counterpart here: nothing runs.
  void scanDriverUpdate() {}
  // A session's link was lost (queued by the link as code 29): a network session is closed in
  // place for the monitor to reopen; any other session is disconnected and removed.
  void baseLinkLost(int baseId);

  // The demo session (SetDemoMode): created, kept or ended.
  void setDemoMode(int mode, const std::string& keypadList, int interval);
  Device* demoSession() { return demoSession_.get(); }

  // Carries out one queued command (the dispatcher's body).
  void dispatch(const SdkCommand& c);

  // Log lines of the facade.
  void printLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void sdkLog(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // LinkHost / DeviceHost.
  int logMode() override { return logMode_; }
  void printLog(const std::string& text) override;
  void printHex(const std::string& label, const std::uint8_t* bytes, std::size_t n) override;
  void pushDisconnect(int baseId) override;
  void logLine(const std::string& text) override;

  void setLogger(SdkLogger* logger) { logger_ = logger; }
  const Environment& env() const { return env_; }
  // Walks the list under its lock.
  void forEachSession(const std::function<void(Device&)>& fn);
  // The listed sessions, copied under a short lock of their own that no long job holds: a
  // session taken off the list meanwhile lives on until the copy is dropped.
  std::vector<std::shared_ptr<Device>> sessionSnapshot();
  // StopDownload: flags every listed session of that base id (0: all) to stop its download,
  // also while the dispatcher holds the list (a boot-loader sequence); not queued.
  int stopDownload(int baseId);

  std::atomic<bool> userDisconnected{false};
  std::atomic<bool> upgrading{false};
  std::atomic<std::uint32_t> upgradeEndMs{0};
  std::atomic<bool> stopDownloadRequested{false};
  std::atomic<std::uint32_t> nextUsbScanMs{0};
  std::atomic<std::uint32_t> nextTcpCheckMs{0};
  std::atomic<int> connectMode{0};
  BaseLock baseListLock;

 protected:
  Environment env_;

 private:
  std::unique_ptr<Device> newSession();
  // The first listed session of that base id (under the list lock).
  Device* listedSession(int baseId);
  // Opens the link of a listed session again (it keeps its state) and raises "1"; false when
  // the link does not open.
  bool reopenInPlace(Device& s, const std::string& path, int mode);
  // Stops the session and closes its link; false when its threads had to be left (the session
  // must then stay alive).
  bool closeSession(Device& d);
  void endDemoSession();
  void forMatching(int baseId, bool belowOneMatchesAll, bool openOnly, const std::function<void(Device&)>& fn);

  std::atomic<int> logMode_{1};
  std::atomic<int> openBases_{0};  // listed sessions whose link is open (kept by the links)
  // Changes of the list hold baseListLock and listSnapshotLock_; reads hold either.
  void listSession(std::shared_ptr<Device> d);
  std::shared_ptr<Device> unlistSession(std::vector<std::shared_ptr<Device>>::iterator it);

  std::vector<std::shared_ptr<Device>> baseList_;
  std::mutex listSnapshotLock_;
  std::unique_ptr<Device> demoSession_;           // under baseListLock
  // Sessions whose threads were left at process exit: never freed. Under baseListLock.
  std::vector<std::shared_ptr<Device>> leftSessions_;
  SdkLogger* logger_ = nullptr;
};

// Host callbacks (C calling convention; texts valid only during the call).
extern "C" {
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
}

// The nine callback slots. Each is an atomic pointer: a host may set one while SDK threads
// raise events, and a set slot is seen by the next event.
struct CallbackSlots {
  std::atomic<KeyEventCallBack> key{nullptr};
  std::atomic<ConnectEventCallBack> connect{nullptr};
  std::atomic<HDParamEventCallBack> hdParam{nullptr};
  std::atomic<HDParamBySnEventCallBack> hdParamBySn{nullptr};
  std::atomic<VoteEventCallBack> vote{nullptr};
  std::atomic<StaEventCallBack> sta{nullptr};
  std::atomic<LogEventCallBack> log{nullptr};
  std::atomic<KeypadParamEventCallBack> keypadParam{nullptr};
  std::atomic<VoiceStreamEventCallBack> voiceStream{nullptr};
};
CallbackSlots& callbackSlots();

class MyPolvaneARS : public PolvaneARS {
 public:
  using PolvaneARS::PolvaneARS;
  void onKeyEvent7(int baseId, int keyId, const std::string& keySn, int mode, float time, const std::string& info,
                   int) override;
  void onKeyEvent(int baseId, int keyId, const std::string& keySn, int mode, float time, const std::string& info) override;
  void onVoteEvent(int baseId, int mode, const std::string& info) override;
  int connectEvent(int baseId, int mode, const std::string& info) override;
  void onRwHDParamEvent(int baseId, int mode, const std::string& info) override;
  void onKeypadParamError(int baseId, int mode, const std::string& info) override;
  void onStaIpEvent(const std::string& info) override;
  void onLogEvent(const std::string& text) override;
  void onRwKeypadParamEvent(int baseId, int keyId, const std::string& keySn, int mode, const std::string& info) override;
  void onVoiceStreamEvent(int keyId, const std::string& keySn, int sampleRate, int bits, int channels,
                          unsigned char* data, int len, int endFlag) override;
  int onRwHDParamBySnEvent(const std::string& sn, int mode, const std::string& info) override;
};

}  // namespace keypad
