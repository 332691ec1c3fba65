#include "keypadsdk/testing/base_station_sim.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

#include "keypadsdk/my_device.h"
#include "platform/clock.h"
#include "platform/net/poll_set.h"
#include "platform/thread.h"

namespace keypad::sim {
namespace {
int key(std::uint8_t cmd, std::uint8_t sub) { return cmd << 8 | sub; }
constexpr std::uint8_t kShareholderType = 0x0C;  // download type of a keypad's shareholder name

// The base's copy of a kept structure packet (frame bytes 8..25): data 0 = 1, then the packet.
Bytes structureCopy(std::uint8_t baseId, const Bytes& kept) {
  Bytes data(kept.size() + 1, 1);
  std::copy(kept.begin(), kept.end(), data.begin() + 1);
  return answerFrame(0xE0, baseId, 0x0C, data);
}
}  // namespace

Bytes answerFrame(std::uint8_t cmd, std::uint8_t baseId, std::uint8_t subType, const Bytes& data, std::uint8_t length) {
  std::size_t L = std::max<std::size_t>(length, data.size() + 3);
  if (L > 255) L = 255;
  Bytes f(L + 4, 0);
  f[0] = kFrameSync0;
  f[1] = kFrameSync1;
  f[2] = kShortForm;
  f[3] = static_cast<std::uint8_t>(L);
  f[4] = cmd;
  f[5] = baseId;
  f[6] = subType;
  std::copy_n(data.begin(), std::min(data.size(), L - 3), f.begin() + 7);
  return f;
}

Bytes keypadAck(int keyId, std::uint8_t subType, const Bytes& fromP4, std::uint8_t length) {
  Bytes data = {subType};
  data.insert(data.end(), fromP4.begin(), fromP4.end());
  return answerFrame(0xB0, static_cast<std::uint8_t>(keyId >> 8), static_cast<std::uint8_t>(keyId), data, length);
}

BaseStationSim::BaseStationSim(int id) : baseId(id) {
  // Running vote at connect: data 0 the vote sequence number, data 1 the running mode, then
  // the running start's bytes from 9 on.
  on(0x60, 0x03, [this](const BaseFrame&) { return std::vector<Bytes>{voteStateAnswer()}; });
  // Vote start and stop: answered with the vote state after the request.
  on(0x60, 0x04, [this](const BaseFrame& r) { return onVote(r); });
  // Single answer request to a keypad.
  onKeypad(0x12, [this](const BaseFrame& r) { return onAskAnswer(r); });
  // Long results, by the fetch step.
  for (std::uint8_t step : {1, 2, 3}) onKeypad(step, [this](const BaseFrame& r) { return onResultRequest(r); }, 0x20);
  // Paged downloads, by their step.
  for (std::uint8_t step : {1, 2, 3}) onKeypad(step, [this](const BaseFrame& r) { return onDownload(r); }, 0x40);
  // Exam answer keys handed to one keypad are acknowledged.
  onKeypad(0x11, [](const BaseFrame& r) { return std::vector<Bytes>{keypadAck(r.p(1) << 8 | r.p(2), 0x11)}; });
  // Keypad reports: polls resend what is unacknowledged, acknowledgements end it.
  on(0x60, 0x05, [this](const BaseFrame&) {
    std::lock_guard g(m_);
    return pendingReports_;
  });
  on(0x60, 0x06, [this](const BaseFrame& r) { return onReportAck(r); });
  // The id query, beacon time, exam structure, title/SN announcement, model and periodic query
  // are parts of the base's parameter records.
  answerBaseParams();
}

void BaseStationSim::on(std::uint8_t cmd, std::uint8_t subType, Rule rule) {
  std::lock_guard g(m_);
  rules_[key(cmd, subType)] = std::move(rule);
  silent_.erase(key(cmd, subType));
}

void BaseStationSim::onKeypad(std::uint8_t subType, Rule rule, std::uint8_t cmd) {
  std::lock_guard g(m_);
  keypadRules_[key(cmd, subType)] = std::move(rule);
}

void BaseStationSim::onCommand(std::uint8_t cmd, Rule rule) {
  std::lock_guard g(m_);
  commandRules_[cmd] = std::move(rule);
}

void BaseStationSim::serveDownload(const KeypadDownload& download) {
  std::lock_guard g(m_);
  download_ = download;
  downloadQueries_ = 0;
  downloadPages_.clear();
  downloadPacks_.clear();
}

std::map<int, Bytes> BaseStationSim::downloadedPages() {
  std::lock_guard g(m_);
  return downloadPages_;
}

std::vector<Bytes> BaseStationSim::onDownload(const BaseFrame& r) {
  std::lock_guard g(m_);
  // Answers carry the request's key bytes (payload 1-2) and its step (payload 3).
  auto answer = [&](const Bytes& fromP4) {
    Bytes f = keypadAck(r.p(1) << 8 | r.p(2), r.p(3), fromP4);
    f[4] = 0xC0;
    return std::vector<Bytes>{f};
  };
  switch (r.p(3)) {
    case 0x01: {
      const bool start = r.p(6) == 1;
      if (start ? !download_.answerStart : !download_.answerExit) return {};
      return answer({0, 0, start ? std::uint8_t{0} : download_.exitStatus});
    }
    case 0x02: {
      // The shareholder name (type 0x0C) is one page whose byte 10 holds its pack count; its
      // packs are acknowledged one by one.
      const bool name = r.p(4) == kShareholderType;
      const int pageIndex = name ? 0 : r.p(6);
      Bytes& page = downloadPages_[pageIndex];
      page.resize(256, 0);
      const int pack = r.p(7) & 0x0F;
      for (int k = 0; k < 16; ++k) page[pack * 16 + k] = r.p(8 + k);
      downloadPacks_[pageIndex].insert(pack);
      if (!name) return {};
      return {keypadAck(r.p(1) << 8 | r.p(2), 0x01)};
    }
    case 0x03: {
      if (!download_.answerQueries) return {};
      unsigned okBits = 0;
      if (downloadQueries_ < download_.missing.size()) {
        okBits = download_.missing[downloadQueries_++];
      } else {
        const auto& got = downloadPacks_[r.p(6)];
        for (int pack = 0; pack < 16; ++pack)
          if (!got.count(pack)) okBits |= 1u << pack;
      }
      return answer({0, 0, 0, static_cast<std::uint8_t>(okBits), static_cast<std::uint8_t>(okBits >> 8)});
    }
    default:
      return {};
  }
}

void BaseStationSim::serveResult(const StoredResult& result) {
  std::lock_guard g(m_);
  result_ = result;
}

std::vector<Bytes> BaseStationSim::onResultRequest(const BaseFrame& r) {
  std::lock_guard g(m_);
  const int packets = std::max<int>(1, static_cast<int>((result_.data.size() + 15) / 16));
  const int keyId = result_.keyId >= 0 ? result_.keyId : r.p(1) << 8 | r.p(2);
  const auto kh = static_cast<std::uint8_t>(keyId >> 8), kl = static_cast<std::uint8_t>(keyId);
  const std::uint8_t step = r.p(3), type = r.p(4), id = r.p(5);
  auto answer = [&](std::uint8_t p6, std::uint8_t p7, const Bytes& bytes = {}) {
    Bytes data = {step, type, id, p6, p7};
    data.insert(data.end(), bytes.begin(), bytes.end());
    return answerFrame(0xA0, kh, kl, data);
  };
  if (step == 1) return {answer(static_cast<std::uint8_t>((packets - 1) / 16), static_cast<std::uint8_t>((packets - 1) % 16))};
  if (step == 3) return {answer(0, 0)};
  std::vector<Bytes> out;
  const int segment = r.p(6), mask = r.p(7) | r.p(8) << 8;
  for (int i = 0; i < 16; ++i) {
    const int n = 16 * segment + i;
    if (!(mask >> i & 1) || n >= packets || result_.lost.erase(n)) continue;
    Bytes bytes(16, 0);
    for (int k = 0; k < 16 && 16 * n + k < static_cast<int>(result_.data.size()); ++k) bytes[k] = result_.data[16 * n + k];
    out.push_back(answer(static_cast<std::uint8_t>(segment), static_cast<std::uint8_t>(i), bytes));
  }
  return out;
}

void BaseStationSim::addKeypad(const Keypad& keypad) {
  std::lock_guard g(m_);
  keypads_[keypad.sn] = keypad;
}

Bytes BaseStationSim::voteStateAnswer() {
  Bytes data = {static_cast<std::uint8_t>(dataPos.load()), static_cast<std::uint8_t>(runningMode.load())};
  {
    std::lock_guard g(m_);
    if (voteBytes_.empty()) data.insert(data.end(), {3, 0, 0});
    else data.insert(data.end(), voteBytes_.begin(), voteBytes_.end());
  }
  return answerFrame(0xE0, static_cast<std::uint8_t>(baseId.load()), 0x03, data);
}

std::vector<Bytes> BaseStationSim::onVote(const BaseFrame& r) {
  int mode = r.p(4) & 0x7F;
  if (mode != 0) {
    dataPos = r.p(3);
    runningMode = mode;
    std::lock_guard g(m_);
    voteBytes_.clear();
    for (std::size_t i = 5; i < 29; ++i) voteBytes_.push_back(r.p(i));  // frame bytes 9..32
  } else if (stopStatus == 0) {
    runningMode = 0;
    std::lock_guard g(m_);
    voteBytes_.clear();
  }
  Bytes answer = voteStateAnswer();
  if (mode == 0 && stopStatus != 0) answer[8] = static_cast<std::uint8_t>(stopStatus.load());
  return {answer};
}

std::vector<Bytes> BaseStationSim::onExamStruct(const BaseFrame& r) {
  const auto id = static_cast<std::uint8_t>(baseId.load());
  std::lock_guard g(m_);
  if (r.p(3) == 0x81) {
    auto it = structure_.find(r.p(5));
    if (it == structure_.end()) return {};
    return {structureCopy(id, it->second)};
  }
  if (r.p(5) == 0) structure_.clear();  // a new exam starts with its header
  Bytes kept;
  for (std::size_t i = 4; i < 22; ++i) kept.push_back(r.p(i));  // frame bytes 8..25
  structure_[r.p(5)] = kept;
  return {answerFrame(0xE0, id, 0x0C)};
}

std::vector<Bytes> BaseStationSim::structureCopies() {
  const auto id = static_cast<std::uint8_t>(baseId.load());
  std::lock_guard g(m_);
  std::vector<Bytes> out;
  for (const auto& [index, kept] : structure_) out.push_back(structureCopy(id, kept));
  return out;
}

std::vector<Bytes> BaseStationSim::onAskAnswer(const BaseFrame& r) {
  std::uint32_t snValue = static_cast<std::uint32_t>(r.p(4)) << 24 | r.p(5) << 16 | r.p(6) << 8 | r.p(7);
  int item = r.p(8);
  std::lock_guard g(m_);
  for (const auto& [sn, k] : keypads_) {
    if (static_cast<std::uint32_t>(std::strtoul(sn.c_str(), nullptr, 10)) != snValue) continue;
    auto a = k.answers.find(item);
    if (a == k.answers.end()) return {};  // this answer is lost for good
    // Payload: 0xB0, key id, sub-type, SN, item, then the answer bytes from frame byte 14.
    Bytes data = {0x12, r.p(4), r.p(5), r.p(6), r.p(7), static_cast<std::uint8_t>(item), 0};
    Bytes answer = a->second;
    answer.resize(8, 0xFF);
    data.insert(data.end(), answer.begin(), answer.end());
    data.push_back(static_cast<std::uint8_t>(k.tenths >> 8));
    data.push_back(static_cast<std::uint8_t>(k.tenths));
    data.push_back(k.extra);
    return {answerFrame(0xB0, static_cast<std::uint8_t>(k.keyId >> 8), static_cast<std::uint8_t>(k.keyId), data)};
  }
  return {};
}

void BaseStationSim::silence(std::uint8_t cmd, std::uint8_t subType) {
  std::lock_guard g(m_);
  silent_.insert(key(cmd, subType));
}

void BaseStationSim::unsilence(std::uint8_t cmd, std::uint8_t subType) {
  std::lock_guard g(m_);
  silent_.erase(key(cmd, subType));
}

void BaseStationSim::setCorruptAnswers(bool on) {
  std::lock_guard g(m_);
  corrupt_ = on;
}

void BaseStationSim::setCrc(bool on) {
  std::lock_guard g(m_);
  crc_ = on;
}

Bytes BaseStationSim::finish(Bytes f) {
  if ((crc_ || corrupt_) && f.size() >= 6 && f[2] == kShortForm) {
    putFrameCrc(f.data(), f.size());
    if (corrupt_) f[f.size() - 1] ^= 0x5A;
  }
  return f;
}

void BaseStationSim::inject(const Bytes& frame, std::optional<std::pair<std::uint8_t, std::uint8_t>> ack) {
  std::lock_guard g(m_);
  fresh_.push_back(finish(frame));
  if (ack) unsolicited_.push_back(Pending{frame, ack});
}

void BaseStationSim::queueReport(const Bytes& frame, bool held) {
  std::lock_guard g(m_);
  if (held) {
    heldReports_.push_back(frame);
    return;
  }
  pendingReports_.push_back(frame);
  fresh_.push_back(finish(frame));
}

int BaseStationSim::pendingReports() {
  std::lock_guard g(m_);
  return static_cast<int>(pendingReports_.size() + heldReports_.size()) + releasing_;
}

std::vector<Bytes> BaseStationSim::onReportAck(const BaseFrame& r) {
  std::lock_guard g(m_);
  std::erase_if(pendingReports_, [&](const Bytes& report) {
    // The sequence number is payload byte 3: frame byte 7, or 8 in the long form.
    const std::uint8_t seq = report.size() > 8 && report[2] == kLongForm ? report[8] : report[7];
    for (std::size_t i = 0; i < 10; ++i)
      if (r.p(3 + i) == seq) return true;
    return false;
  });
  return {answerFrame(0xE0, static_cast<std::uint8_t>(baseId.load()), 0x06)};
}

std::vector<Bytes> BaseStationSim::handle(const std::uint8_t* frame, std::size_t n) {
  BaseFrame req;
  std::copy_n(frame, std::min(n, kFrameSlotSize), req.data.begin());
  req.length = static_cast<std::int32_t>(std::min(n, kFrameSlotSize));
  Rule rule;
  std::vector<Bytes> out, released;
  {
    std::lock_guard g(m_);
    sent_.push_back(SentFrame{Bytes(frame, frame + n), platform::nowMs()});
    // Held reports go out ahead of this request's answers; they count as pending only after
    // this request's rule ran, so a poll does not send them twice.
    released = std::exchange(heldReports_, {});
    releasing_ += static_cast<int>(released.size());
    for (const auto& h : released) out.push_back(finish(h));
    int k = key(req.p(0), req.p(2));
    // An acknowledgement ends the resending of the frames it answers.
    std::erase_if(unsolicited_, [&](const Pending& p) { return p.ack && key(p.ack->first, p.ack->second) == k; });
    for (const auto& p : unsolicited_) out.push_back(finish(p.frame));
    if (silent_.count(k)) {
      releasing_ -= static_cast<int>(released.size());
      pendingReports_.insert(pendingReports_.end(), released.begin(), released.end());
      return out;
    }
    // Keypad commands and result fetches (key id in payload bytes 1-2) go by their sub-type
    // in byte 3 when a keypad rule has it, else by (command, payload byte 2) like every other
    // request.
    auto keypadRule =
        req.p(0) == 0x30 || req.p(0) == 0x20 || req.p(0) == 0x40 ? keypadRules_.find(key(req.p(0), req.p(3))) : keypadRules_.end();
    auto commandRule = commandRules_.find(req.p(0));
    if (keypadRule != keypadRules_.end()) {
      rule = keypadRule->second;
    } else if (commandRule != commandRules_.end()) {
      rule = commandRule->second;
    } else {
      auto it = rules_.find(k);
      if (it != rules_.end()) rule = it->second;
    }
  }
  auto answers = rule ? rule(req) : std::vector<Bytes>{};
  std::lock_guard g(m_);
  for (auto& a : answers) out.push_back(finish(std::move(a)));
  releasing_ -= static_cast<int>(released.size());
  pendingReports_.insert(pendingReports_.end(), released.begin(), released.end());
  return out;
}

std::vector<Bytes> BaseStationSim::takeUnsolicited() {
  std::lock_guard g(m_);
  return std::exchange(fresh_, {});
}

std::vector<SentFrame> BaseStationSim::sent() {
  std::lock_guard g(m_);
  return sent_;
}

int BaseStationSim::countSent(std::uint8_t cmd, std::uint8_t subType) {
  std::lock_guard g(m_);
  return static_cast<int>(std::count_if(sent_.begin(), sent_.end(), [&](const SentFrame& s) {
    return s.bytes.size() > 6 && s.bytes[4] == cmd && s.bytes[6] == subType;
  }));
}

ScriptedDataSrc::ScriptedDataSrc(std::shared_ptr<BaseStationSim> sim, int k) : sim_(std::move(sim)) {
  kind = k;
  if (k == kUsbHid) inputReportLength = outputReportLength = 1025;
}

bool ScriptedDataSrc::open(const std::string& path) {
  if (failOpen) return false;
  path_ = path;
  opened = true;
  return true;
}

bool ScriptedDataSrc::close() {
  opened = false;
  return true;
}

void ScriptedDataSrc::deliver(const Bytes& bytes) {
  std::lock_guard g(m_);
  inbound_.push_back(bytes);
}

int ScriptedDataSrc::write(std::uint8_t* frame, int len) {
  if (!opened || failWrites || len < 4) return 0;
  if (owner && owner->crcSupported) putFrameCrc(frame, len);
  // The soft base's long frames (F5 AA AB, a 16-bit length) go whole.
  const std::size_t size = frame[2] == kLongForm && len >= 5 ? 5 + (frame[3] << 8 | frame[4]) : frame[3] + 4;
  std::size_t n = std::min<std::size_t>(size, len);
  auto answers = sim_->handle(frame, n);
  std::lock_guard g(m_);
  for (auto& a : answers) {
    if (a.empty()) continue;  // no bytes: nothing arrives
    int cut = splitAnswersAt;
    if (cut > 0 && static_cast<std::size_t>(cut) < a.size()) {
      inbound_.emplace_back(a.begin(), a.begin() + cut);
      inbound_.emplace_back(a.begin() + cut, a.end());
    } else {
      inbound_.push_back(std::move(a));
    }
  }
  return len;
}

int ScriptedDataSrc::read(std::uint8_t* buf, int len) {
  if (!opened) return 0;
  if (brokenLink) return -1;
  for (auto& u : sim_->takeUnsolicited()) deliver(u);
  std::lock_guard g(m_);
  if (inbound_.empty()) return 0;
  Bytes& front = inbound_.front();
  int n = std::min<int>(len, static_cast<int>(front.size()));
  std::memcpy(buf, front.data(), n);
  if (static_cast<std::size_t>(n) == front.size()) inbound_.pop_front();
  else front.erase(front.begin(), front.begin() + n);
  return n;
}

SimTcpServer::SimTcpServer(std::shared_ptr<BaseStationSim> sim) : sim_(std::move(sim)) {
  platform::net::SocketError error;
  auto listener = platform::net::TcpListener::open(platform::net::Ipv4Address::loopback(), 0, 8, &error);
  if (!listener) throw std::runtime_error("base-station simulator: " + error.text());
  listener_ = std::move(*listener);
  port_ = listener_.port();
  thread_ = platform::startThread("simBaseTcp", [this] { serve(); });
}

SimTcpServer::~SimTcpServer() {
  stop_ = true;
  wake_.signal();
  if (thread_.joinable()) thread_.join();
}

void SimTcpServer::closeClients() {
  closeRequested_ = true;
  wake_.signal();
}

void SimTcpServer::serve() {
  struct Client {
    platform::net::TcpConnection link;
    FrameSplitter splitter;
  };
  std::vector<Client> clients;
  // Returns once the bytes are in the SDK's receive queue. This thread takes part in virtual
  // time, so time stands still meanwhile: a reader polling on the clock cannot race ahead of
  // loopback delivery and, say, age out the first half of a split answer.
  auto sendAll = [](platform::net::TcpConnection& link, const std::uint8_t* p, std::size_t n) {
    if (!link.writeAll({p, n})) return;
    for (int spins = 0; link.unacknowledgedBytes() > 0 && spins < 20000; ++spins)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
  };
  platform::net::PollSet set;
  while (!stop_) {
    set.clear();
    set.add(listener_.fd());
    set.add(wake_.fd());
    for (auto& c : clients) set.add(c.link.fd());
    // Unsolicited frames are pushed every 50 ms of (virtual) time.
    if (set.wait(50) < 0) continue;
    if (set.readable(1)) {
      wake_.drain();
      if (closeRequested_.exchange(false)) {
        clients.clear();
        continue;
      }
    }
    if (set.readable(0)) {
      if (auto link = listener_.accept()) {
        link->setNoDelay();  // a split answer's second half must not wait for an ack
        clients.push_back(Client{std::move(*link), {}});
        ++accepted_;
      }
    }
    auto unsolicited = sim_->takeUnsolicited();
    for (std::size_t i = 0; i < clients.size(); ++i) {
      Client& c = clients[i];
      for (const auto& u : unsolicited) sendAll(c.link, u.data(), u.size());
      if (!set.readReady(2 + i)) continue;
      std::uint8_t buf[2048];
      auto r = c.link.read(buf);
      if (r.status == platform::net::TcpConnection::ReadStatus::nothing) continue;
      if (r.status != platform::net::TcpConnection::ReadStatus::data) {
        c.link.close();
        continue;
      }
      c.splitter.feed(buf, r.size, FrameSplitter::Source::Stream,
                      [&](const std::uint8_t* frame, std::size_t size) {
                        for (const auto& a : sim_->handle(frame, size)) {
                          std::size_t cut = static_cast<std::size_t>(splitAnswersAt.load());
                          if (cut > 0 && cut < a.size()) {
                            sendAll(c.link, a.data(), cut);
                            platform::sleepMs(20);  // the rest comes in a later segment
                            sendAll(c.link, a.data() + cut, a.size() - cut);
                          } else {
                            sendAll(c.link, a.data(), a.size());
                          }
                        }
                      });
    }
    std::erase_if(clients, [](const Client& c) { return !c.link.valid(); });
  }
}

}  // namespace keypad::sim
