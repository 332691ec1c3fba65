#pragma once
// A base-station simulator for tests and the demo: answers request frames from rules keyed
// on (command, sub-type), records what it was sent with the (virtual) time, can stay silent,
// corrupt its answers, add a CRC, push unsolicited report frames and resend them until they
// are acknowledged. ScriptedDataSrc puts it behind a transport in-process; SimTcpServer
// serves it on a loopback TCP port.
//
// Its standing rules play a base: the id, model and running-vote queries; votes (a start is
// remembered and reported by the running-vote query until a stop); the beacon time; the
// title/SN announcement; the multi-level exam structure (packets kept, copies sent back on
// request, as after a reconnect). Keypad commands (0x30) are keyed on their sub-type (payload
// byte 3) and answered by simulated keypads; the single answer request (0x12) is built in, and
// so are long results (0x20, serveResult) and the acknowledgement of exam answer keys (0x11).

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <set>
#include <thread>
#include <vector>

#include "keypadsdk/base_frame.h"
#include "keypadsdk/data_src.h"

#include "platform/net/tcp.h"
#include "platform/net/wake_event.h"

namespace keypad::sim {

using Bytes = std::vector<std::uint8_t>;

struct SentFrame {
  Bytes bytes;
  std::int64_t atMs;
};

// Builds a short-form answer frame: payload = cmd, base id, sub-type, data, padded to L.
Bytes answerFrame(std::uint8_t cmd, std::uint8_t baseId, std::uint8_t subType, const Bytes& data = {},
                  std::uint8_t length = 0x1F);

// A keypad's acknowledgement of a keypad command: payload 0xB0, the key id (payload bytes 1-2),
// the request's sub-type (byte 3), then `fromP4` from payload byte 4 on.
Bytes keypadAck(int keyId, std::uint8_t subType, const Bytes& fromP4 = {}, std::uint8_t length = 0x1F);

class BaseStationSim {
 public:
  // Answers to one request (possibly none).
  using Rule = std::function<std::vector<Bytes>(const BaseFrame& request)>;

  explicit BaseStationSim(int baseId = 1);

  // Replaces the rule for requests with this command and sub-type.
  void on(std::uint8_t cmd, std::uint8_t subType, Rule rule);
  // Replaces the rule for keypad commands (0x30, or the result fetches' 0x20) with this
  // sub-type (payload byte 3).
  void onKeypad(std::uint8_t subType, Rule rule, std::uint8_t cmd = 0x30);
  // Replaces the rule for every request with this command, whatever its payload byte 2 (the
  // boot loader's frames carry their operation where others carry the base id).
  void onCommand(std::uint8_t cmd, Rule rule);

  // A keypad holding a long result, served over 0x20 in 16-byte packets: the ask is answered
  // with packH and packL, each packet query with the packets its mask names (those in `lost`,
  // numbered 16 x segment + index, are lost the first time they are asked for), the confirm
  // with its answer. Answers carry `keyId` (-1: the key id asked for) and the type and id of
  // the request.
  struct StoredResult {
    int keyId = -1;
    Bytes data{};
    std::set<int> lost{};
  };
  void serveResult(const StoredResult& result);

  // A keypad taking paged downloads (0x40): start and exit frames (0x01, byte 10 = 1 or 0) are
  // answered 0xC0/0x01, the exit with `exitStatus` in frame byte 10; packs (0x02) are kept by
  // page and pack index; each query (0x03) is answered 0xC0/0x03 with okBits in frame bytes 11
  // (low) and 12: the next entry of `missing` while there is one, then the packs of the page not
  // received yet. The shareholder name (type 0x0C) is page 0, each of its packs acknowledged
  // (0xB0/0x01). Steps switched off are not answered. Serving a download forgets the last one.
  struct KeypadDownload {
    std::vector<std::uint16_t> missing{};
    std::uint8_t exitStatus = 0;
    bool answerStart = true;
    bool answerQueries = true;
    bool answerExit = true;
  };
  void serveDownload(const KeypadDownload& download);
  // The downloaded pages by page index, 256 bytes each (zeros where no pack came).
  std::map<int, Bytes> downloadedPages();

  // A keypad behind the base: the answers it holds per exam item (the 8 answer bytes), the
  // answer time in tenths of a second and the byte that follows it.
  struct Keypad {
    int keyId = 0;
    std::string sn{};  // decimal
    std::map<int, Bytes> answers{};
    int tenths = 0;
    std::uint8_t extra = 0;
  };
  void addKeypad(const Keypad& keypad);
  // Frames of the exam structure the base holds, as the base sends its copies (0xE0/0x0C);
  // empty when no structure was sent to it.
  std::vector<Bytes> structureCopies();
  void silence(std::uint8_t cmd, std::uint8_t subType);
  // Requests with this command and sub-type are answered again by their rule.
  void unsilence(std::uint8_t cmd, std::uint8_t subType);
  // Every answer from now on gets a CRC that does not match (until turned off).
  void setCorruptAnswers(bool on);
  // Answers carry a CRC (the base reported CRC support).
  void setCrc(bool on);
  // Pushes an unsolicited frame; with `ack` it is sent again on every request until a request
  // with that (command, sub-type) arrives.
  void inject(const Bytes& frame, std::optional<std::pair<std::uint8_t, std::uint8_t>> ack = std::nullopt);

  // Keypad reports waiting at the base (0xE0/0x05, sequence number in payload byte 3): each is
  // delivered at once and again with every poll (0x60/0x05) until an acknowledgement
  // (0x60/0x06, answered 0xE0/0x06) lists its sequence number. A `held` report is delivered
  // with the answers to the next request of any kind, ahead of them, as a report the base
  // forwards in the middle of an exchange.
  void queueReport(const Bytes& frame, bool held = false);
  // Reports still at the base: held, or delivered and not yet acknowledged.
  int pendingReports();

  // A request arrived: records it and returns the bytes to send back.
  std::vector<Bytes> handle(const std::uint8_t* frame, std::size_t n);
  // Unsolicited frames waiting to be delivered (and queued again when unacknowledged).
  std::vector<Bytes> takeUnsolicited();

  // The base's parameter records (base_param_rules.cpp): the answer's data from payload byte 3
  // on, by command, read sub-type and item (payload byte 3 of the read where the sub-type has
  // items, the group for SN lists, 0x10 + slot for the 16-byte slots). Writes change them, so
  // reads see earlier writes; a record never written reads as zeros.
  Bytes record(std::uint8_t cmd, std::uint8_t subType, std::uint8_t item = 0);
  void setRecord(std::uint8_t cmd, std::uint8_t subType, std::uint8_t item, Bytes data);
  // The exam data chunks received (0x60/0x0C of types 1 to 3), 16 bytes each, by index.
  std::map<int, Bytes> examData();

  std::vector<SentFrame> sent();
  int countSent(std::uint8_t cmd, std::uint8_t subType);

  std::atomic<int> baseId;
  std::atomic<int> crcFlag{0};  // payload byte 11 of the device-id answer
  std::atomic<int> dataPos{1};       // data 0 of the running-vote answer (60/03)
  std::atomic<int> runningMode{0};   // data 1 of the running-vote answer
  std::atomic<int> model{209};       // data 0 of the model answer (61/03)
  std::atomic<int> stopStatus{0};    // data 1 of the answer to a stop: not 0 refuses it
  std::atomic<int> singleQuery{0};   // data 1 of the single query's answer (61/0A item 4)

 private:
  Bytes finish(Bytes frame);
  Bytes voteStateAnswer();
  std::vector<Bytes> onVote(const BaseFrame& request);
  std::vector<Bytes> onExamStruct(const BaseFrame& request);
  std::vector<Bytes> onAskAnswer(const BaseFrame& request);
  std::vector<Bytes> onReportAck(const BaseFrame& request);
  std::vector<Bytes> onResultRequest(const BaseFrame& request);
  void answerBaseParams();
  std::vector<Bytes> onAuthorize(const BaseFrame& request);
  std::vector<Bytes> onDownload(const BaseFrame& request);
  // Under m_.
  Bytes& recordRef(std::uint8_t cmd, std::uint8_t subType, std::uint8_t item);
  std::map<int, Bytes> records_;
  std::map<int, Bytes> examData_;
  std::mutex m_;
  std::map<int, Rule> rules_;
  std::map<int, Rule> keypadRules_;
  std::map<int, Rule> commandRules_;
  // The running vote's start bytes from 9 on (empty: none recorded), under m_.
  Bytes voteBytes_;
  std::map<int, Bytes> structure_;  // packet index -> frame bytes 8..25, under m_
  std::map<std::string, Keypad> keypads_;
  StoredResult result_;  // under m_
  KeypadDownload download_;             // under m_
  std::size_t downloadQueries_ = 0;     // queries answered from download_.missing, under m_
  std::map<int, Bytes> downloadPages_;  // under m_
  std::map<int, std::set<int>> downloadPacks_;  // packs received per page, under m_
  std::set<int> silent_;
  bool corrupt_ = false;
  bool crc_ = false;
  std::vector<SentFrame> sent_;
  struct Pending {
    Bytes frame;
    std::optional<std::pair<std::uint8_t, std::uint8_t>> ack;
  };
  std::vector<Pending> unsolicited_;
  std::vector<Bytes> pendingReports_, heldReports_;  // under m_
  int releasing_ = 0;  // held reports on their way out with a request's answers, under m_
  std::vector<Bytes> fresh_;
};

// An in-process transport in front of a simulator. Each answer is one read unless split.
class ScriptedDataSrc : public DataSrc {
 public:
  explicit ScriptedDataSrc(std::shared_ptr<BaseStationSim> sim, int kind = kTcp);
  int write(std::uint8_t* frame, int len) override;
  int read(std::uint8_t* buf, int len) override;
  bool open(const std::string& path) override;
  bool close() override;
  std::string getPath() override { return path_; }

  // Test controls.
  std::atomic<bool> failOpen{false};
  std::atomic<bool> failWrites{false};
  std::atomic<bool> brokenLink{false};  // reads report a broken link
  std::atomic<int> splitAnswersAt{0};   // > 0: each answer arrives in two reads, cut there
  // Bytes to deliver on the next reads, one read each (raw, as a stream would carry them).
  void deliver(const Bytes& bytes);

 private:
  std::shared_ptr<BaseStationSim> sim_;
  std::mutex m_;
  std::deque<Bytes> inbound_;
  std::string path_;
};

// The simulator on a loopback TCP port (127.0.0.1, a port the system picks).
class SimTcpServer {
 public:
  explicit SimTcpServer(std::shared_ptr<BaseStationSim> sim);
  ~SimTcpServer();
  int port() const { return port_; }
  // Each answer is written in two parts (cut at this byte) with a pause between them.
  std::atomic<int> splitAnswersAt{0};
  // Closes every connection the server holds (the peer closes the link).
  void closeClients();
  int connectionsAccepted() const { return accepted_; }

 private:
  void serve();
  std::shared_ptr<BaseStationSim> sim_;
  platform::net::TcpListener listener_;
  int port_ = 0;
  platform::net::WakeEvent wake_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> closeRequested_{false};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

}  // namespace keypad::sim
