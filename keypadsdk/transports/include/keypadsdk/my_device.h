#pragma once
// The transport half of a base-station connection: opens the transport, sends frames with
// their spacing, cuts received bytes into frames and sorts them into rings, and waits for
// answers.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "keypadsdk/base_frame.h"
#include "keypadsdk/data_src.h"

namespace keypad {

// What a connection needs of the SDK instance that owns it.
class LinkHost {
 public:
  virtual ~LinkHost() = default;
  virtual int logMode() = 0;
  virtual void printLog(const std::string& text) = 0;
  virtual void printHex(const std::string& label, const std::uint8_t* bytes, std::size_t n) = 0;
  virtual void onRwHDParamEvent(int baseId, int mode, const std::string& text) = 0;
  // Queues the SDK command that disconnects this base (code 29).
  virtual void pushDisconnect(int baseId) = 0;
};

// The raw I/O trace of one connection: "OUT "/"IN  " (fourth character "-" on failure), the
// gap to the previous line as "%04dms " (capped at 9999), then the first bytes in hex.
class IoTrace {
 public:
  ~IoTrace();
  // Opens `path` (truncating) on first use; nothing is written when it cannot be opened.
  void writeLine(const std::string& path, const std::uint8_t* bytes, int n, bool sent, bool ok);
  static std::string formatLine(const std::uint8_t* bytes, int n, int maxBytes, bool sent, bool ok,
                                std::int64_t gapMs);

 private:
  std::mutex m_;
  std::FILE* file_ = nullptr;
  int maxBytes_ = 0;
  std::int64_t previousMs_ = 0;
};

class MyDevice {
 public:
  using TransportFactory = std::function<std::unique_ptr<DataSrc>(int mode, const std::string& path)>;
  static constexpr int kReadChunk = 1200;
  static constexpr int kSendFailureLimit = 100;

  explicit MyDevice(LinkHost* host = nullptr);
  virtual ~MyDevice();
  MyDevice(const MyDevice&) = delete;
  MyDevice& operator=(const MyDevice&) = delete;

  bool open(const std::string& path, int mode);
  void close();
  int sendFrame(std::uint8_t* frame, int len);
  // Sends with the response queue emptied first, so the wait that follows never takes an
  // earlier request's answer for this one's. Emptied after the send (or in the wait), the
  // answer the receive thread already sorted in would be lost.
  int sendFrameFresh(std::uint8_t* frame, int len);
  bool receiveFrames();
  bool presortFrame(const BaseFrame& frame);
  bool popReport(BaseFrame& out) { return reportRing.pop(out); }

  // Response waits: true when `out` holds the awaited frame. Non-matching frames are logged
  // and consumed; a closed link or a stopping session ends the wait at once.
  bool waitAck(BaseFrame& out, int timeoutMs, int, bool clearFirst);
  bool getDataByCmdIdType(BaseFrame& out, int timeoutMs, int id, bool clearOnMatch);
  bool getDataByCmdIdTypeSize(BaseFrame& out, int timeoutMs, int, int size, int);
  bool getDataByCmdIdMode(BaseFrame& out, int timeoutMs, int cmd, int mode);
  bool waitUserInfoAck(BaseFrame& out, int timeoutMs, int, int, const std::string& wantSn);
  bool getDataByCmdKey(BaseFrame& out, int timeoutMs, int cmd, int key);
  // Waits 200 ms for a text item's answer (0xE108) with this key; its request is sent with
  // sendFrameFresh.
  bool getDataE108ByKey(BaseFrame& out, int, int, int key, int);
  bool getDataByCmdOptMode(BaseFrame& out, int timeoutMs, int cmd, int opt);

  // Name of this connection's trace file (one per opened path, in the current folder).
  std::string traceFileName() const;
  bool transportOpen() const { return linkOpen; }
  // Counts this link in `counter` while it is open (nullptr: in none). The owner of a list of
  // links reads how many are open from the counter, without its list lock; the link keeps it
  // right wherever it opens or closes, on whatever thread.
  void countOpenLinkIn(std::atomic<int>* counter);
  std::string openedPath() const;
  int transportKind() const;
  int inputReportLength() const;
  int sendFailureCount();
  void resetSendFailures();
  // Hands the keypads a vote addresses to the transport (when one is open).
  void setTransportKeypadSns(const std::string& keypadSns);

  // Into the session's log (nothing without a host); the transports log through it too.
  void printLog(const std::string& text);

  // Settings and state read by the transports and the session.
  TransportFactory transportFactory;  // empty: the real transports
  int tcpPort = TcpDataSrc::kDefaultPort;
  std::atomic<int> crcSupported{0};
  std::atomic<int> baseId{0};
  // Milliseconds between two sends; firmware updates widen it while they run.
  std::atomic<int> sendSpacing{5};
  std::atomic<bool> bootLoaderMode{false};
  std::atomic<bool> linkOpen{false};  // changed under transportMutex_

  FrameRing responseRing{128};
  FrameRing reportRing{256};
  FrameRing notifyQueue{128};
  FrameRing userInfoAckQueue{128};

 protected:
  // Hooks of the session (Device).
  virtual void onReadError() {}
  virtual void onExamStructPacket(std::uint8_t total, std::uint8_t index, const std::uint8_t* data, int n) {}
  virtual void resetReportReader() {}
  // True while the session's threads are stopping: every wait ends at once.
  virtual bool waitAborted() { return false; }
  // Raises onReadError unless it was raised already for this link.
  void raiseReadErrorOnce();

  void printHex(const std::string& label, const std::uint8_t* bytes, std::size_t n);
  int logMode();
  LinkHost* host_;

 private:
  std::shared_ptr<DataSrc> currentTransport();
  // Pushes a received frame; a full ring drops its oldest, which is logged with the ring's count.
  void keep(FrameRing& ring, const char* name, const BaseFrame& frame);
  void trace(const std::uint8_t* bytes, int n, bool sent, bool ok);
  bool waitFor(FrameRing& ring, BaseFrame& out, int timeoutMs, const std::function<int(const BaseFrame&)>& match,
               const std::function<void(const BaseFrame&)>& mismatchLog,
               const std::function<std::string()>& timeoutLog);

  mutable std::mutex transportMutex_;  // guards transport_, openedPath_ and openLinks_
  std::shared_ptr<DataSrc> transport_;
  std::string openedPath_;
  std::atomic<int>* openLinks_ = nullptr;
  std::mutex receiveMutex_;  // one read and its split at a time
  FrameSplitter splitter_;
  std::atomic<bool> readErrorRaised_{false};
  std::mutex sendMutex_;          // guards the two counters below
  std::int64_t lastSendTime_ = 0;
  int sendFailures_ = 0;
  IoTrace ioTrace_;
};

}  // namespace keypad
