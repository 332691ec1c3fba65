#include "keypadsdk/remote_service.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "keypadsdk/polvane_ars.h"
#include "keypadsdk/sdk_logger.h"
#include "keypadsdk/thread_ending.h"
#include "keypadsdk/thread_utils.h"
#include "platform/c_boundary.h"
#include "platform/clock.h"

namespace keypad {
namespace {

using platform::net::TcpConnection;

constexpr int kListenBacklog = 4096;  // the system caps it at its own maximum
constexpr std::int64_t kIdleWaitMs = 10;
constexpr std::int64_t kMaxAcceptPauseMs = 1000, kAcceptReportEveryMs = 60000;
constexpr std::int64_t kStepPauseMs = 5;

// The service whose hooks sit in the callback slots (one at a time).
std::atomic<RemoteService*> active{nullptr};

std::string textOf(const char* s) { return s ? std::string(s) : std::string(); }

// Queues one event for the client of the running service, if any.
void queueOnActive(const char* function, int baseId, int mode, const char* info, int keyId = 0,
                   const char* keySn = nullptr, float time = 0) {
  RemoteService* s = active.load();
  if (!s) return;
  CallBackData m;
  m.function = function;
  m.baseId = baseId;
  m.mode = mode;
  m.keyId = keyId;
  m.keySn = textOf(keySn);
  m.time = time;
  m.info = textOf(info);
  s->queueEvent(m);
}

int hookConnect(int baseId, int mode, const char* info) {
  queueOnActive("ConnectEventCallBack", baseId, mode, info);
  return 0;
}
void hookVote(int baseId, int mode, const char* info) { queueOnActive("VoteEventCallBack", baseId, mode, info); }
void hookKey(int baseId, int keyId, const char* keySn, int mode, float time, const char* info) {
  queueOnActive("KeyEventCallBack", baseId, mode, info, keyId, keySn, time);
}
void hookHDParam(int baseId, int mode, const char* info) { queueOnActive("HDParamCallBack", baseId, mode, info); }
void hookKeypadParam(int baseId, int keyId, const char* keySn, int mode, const char* info) {
  queueOnActive("KeypadParamCallBack", baseId, mode, info, keyId, keySn);
}

void hookVoice(int keyId, const char* keySn, int sampleRate, int bits, int channels, unsigned char* data, int len,
               int endFlag) {
  if (RemoteService* s = active.load()) s->queueVoice(keyId, keySn, sampleRate, bits, channels, data, len, endFlag);
}

// Log lines reach neither the client nor the host while the service holds the slot.
void hookLog(const char*) {}

}  // namespace

// The host's callbacks from before the start, put back by the stop unless the host has set
// another one since.
struct RemoteService::SavedCallbacks {
  ConnectEventCallBack connect;
  VoteEventCallBack vote;
  KeyEventCallBack key;
  HDParamEventCallBack hdParam;
  KeypadParamEventCallBack keypadParam;
  VoiceStreamEventCallBack voiceStream;
  LogEventCallBack log;
};

RemoteServiceConfig RemoteServiceConfig::fromEnvironment() {
  RemoteServiceConfig c;
  if (const char* a = std::getenv("POLVANE_REMOTE_ADDRESS"); a && *a) {
    if (auto parsed = platform::net::Ipv4Address::parse(a)) c.address = *parsed;
    else remotePrint("POLVANE_REMOTE_ADDRESS=%s is no IPv4 address, listening on %s\n", a, c.address.text().c_str());
  }
  if (const char* p = std::getenv("POLVANE_REMOTE_PORT"); p && *p) {
    char* end = nullptr;
    const long port = std::strtol(p, &end, 10);
    if (*end == '\0' && port >= 0 && port < 65536) c.port = static_cast<int>(port);
    else remotePrint("POLVANE_REMOTE_PORT=%s is no port, listening on %d\n", p, c.port);
  }
  if (const char* f = std::getenv("POLVANE_REMOTE_FILE_FOLDER"); f && *f) c.fileFolder = f;
  return c;
}

RemoteService::RemoteService(RemoteSdk& sdk, std::function<bool()> heartbeatEnabled, std::size_t queueLimit)
    : sdk_(sdk), heartbeatEnabled_(std::move(heartbeatEnabled)), outbox_(queueLimit) {}

RemoteService::~RemoteService() { stop(); }

int RemoteService::start(const RemoteServiceConfig& config) {
  if (running_) return 0;
  platform::net::SocketError error;
  auto listener = platform::net::TcpListener::open(config.address, config.port, kListenBacklog, &error);
  if (!listener) {
    if (error.step == platform::net::SocketError::create) remotePrint("socket failed with error : %d\n", error.code);
    else if (error.step == platform::net::SocketError::bind) {
      remotePrint("bind failed with ret=%d, error=%lu\n", -1, static_cast<unsigned long>(error.code));
      if (error.code == EADDRINUSE)
        remotePrint("port %d is in use: another program already runs the remote service\n", config.port);
    }
    else remotePrint("listen SOCKET_ERROR with error\n");
    remotePrint("start listen failed\n");
    return -1;
  }
  listener_ = std::move(*listener);
  RemoteServer::Options options;
  options.fileFolder = config.fileFolder;
  options.now = [] { return static_cast<std::int64_t>(getTickMs()); };
  server_ = std::make_unique<RemoteServer>(sdk_, outbox_, std::move(options));
  remotePrint("start tcp listen ok\n");
  running_ = true;
  try {
    acceptThread_ = startSdkThread("remoteAccept", [this] {
      platform::guardedCall("remoteAccept", LogBoundaryError, [this] { acceptLoop(); });
    });
    receiveThread_ = startSdkThread("remoteReceive", [this] {
      platform::guardedCall("remoteReceive", LogBoundaryError, [this] { receiveLoop(); });
    });
    heartbeatThread_ = startSdkThread("remoteHeartbeat", [this] {
      platform::guardedCall("remoteHeartbeat", LogBoundaryError, [this] { heartbeatLoop(); });
    });
  } catch (const std::exception& e) {
    // A thread that cannot start fails the start; the ones that did are ended.
    remotePrint("start tcp service thread failed: %s\n", e.what());
    running_ = false;
    for (std::thread* t : {&acceptThread_, &receiveThread_, &heartbeatThread_})
      if (t->joinable()) t->join();
    listener_ = platform::net::TcpListener();
    return -1;
  }
  installHooks();
  return 0;
}

void RemoteService::stop() {
  if (!running_.exchange(false)) return;
  {
    // A send waiting on a full buffer ends at once.
    std::lock_guard g(clientMutex_);
    if (client_) client_->shutdown();
  }
  for (std::thread* t : {&acceptThread_, &receiveThread_, &heartbeatThread_}) finishThread(*t);
  listener_ = platform::net::TcpListener();
  {
    std::lock_guard g(clientMutex_);
    client_.reset();
    ++generation_;
    clientConnected_ = false;
  }
  outbox_.resetTimes();
  restoreHooks();
  // What the service holds of the shared byte blocks goes back now, while the pool is sure to
  // exist (the library may be unloaded next).
  outbox_.clear();
  server_.reset();
}

void RemoteService::installHooks() {
  CallbackSlots& s = callbackSlots();
  saved_ = std::make_unique<SavedCallbacks>(SavedCallbacks{s.connect.exchange(hookConnect), s.vote.exchange(hookVote),
                                                           s.key.exchange(hookKey), s.hdParam.exchange(hookHDParam),
                                                           s.keypadParam.exchange(hookKeypadParam),
                                                           s.voiceStream.exchange(hookVoice), s.log.exchange(hookLog)});
  active = this;
}

void RemoteService::restoreHooks() {
  RemoteService* self = this;
  active.compare_exchange_strong(self, nullptr);
  if (!saved_) return;
  CallbackSlots& s = callbackSlots();
  auto putBack = [](auto& slot, auto hook, auto host) { slot.compare_exchange_strong(hook, host); };
  putBack(s.connect, &hookConnect, saved_->connect);
  putBack(s.vote, &hookVote, saved_->vote);
  putBack(s.key, &hookKey, saved_->key);
  putBack(s.hdParam, &hookHDParam, saved_->hdParam);
  putBack(s.keypadParam, &hookKeypadParam, saved_->keypadParam);
  putBack(s.voiceStream, &hookVoice, saved_->voiceStream);
  putBack(s.log, &hookLog, saved_->log);
  saved_.reset();
}

void RemoteService::queueEvent(const CallBackData& message) { queueEventMessage(outbox_, message); }

void RemoteService::queueVoice(int keyId, const char* keySn, int sampleRate, int bits, int channels,
                               const unsigned char* data, int len, int endFlag) {
  queueVoiceBlock(outbox_, keyId, keySn, sampleRate, bits, channels, data, len, endFlag);
}

std::shared_ptr<TcpConnection> RemoteService::currentClient(std::uint64_t& generation) {
  std::lock_guard g(clientMutex_);
  generation = generation_;
  return client_;
}

bool RemoteService::stillConnected(std::uint64_t generation) {
  std::lock_guard g(clientMutex_);
  return generation == generation_ && client_;
}

void RemoteService::dropClient(std::uint64_t generation) {
  std::shared_ptr<TcpConnection> lost;
  {
    std::lock_guard g(clientMutex_);
    if (generation != generation_ || !client_) return;  // already dropped by the other thread
    lost = std::move(client_);
    ++generation_;
    clientConnected_ = false;
  }
  lost->shutdown();  // wakes the other thread; the descriptor closes with its last holder
  outbox_.resetTimes();
  // A client that went away takes the bases with it; the service's own stop (which closes
  // the connection from this side) leaves them connected.
  if (running_) sdk_.Disconnect(0);
}

bool RemoteService::sendToClient(TcpConnection& client, std::span<const std::uint8_t> bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += kSendChunk) {
    const auto chunk = bytes.subspan(at, std::min(kSendChunk, bytes.size() - at));
    errno = 0;
    if (!client.writeAll(chunk, kSendStallMs)) {
      remotePrint("client fd=%d, send ret=-1, errno=%d\n", client.fd(), errno);
      return false;
    }
  }
  return true;
}

void RemoteService::acceptLoop() {
  std::int64_t acceptPauseMs = 0, lastAcceptReportMs = 0;
  int failedAccepts = 0;
  while (running_) {
    const int r = listener_.waitPending(kIdleWaitMs);
    if (r == 0) continue;
    if (r < 0) {
      remotePrint("fd = %d recv error occur\n", listener_.fd());
      std::uint64_t generation;
      auto client = currentClient(generation);
      remotePrint("accept=%d fd recv error, disconnect\n", client ? client->fd() : -1);
      sleepMs(kIdleWaitMs);  // the service goes on listening
      continue;
    }
    platform::net::Ipv4Address peer;
    errno = 0;
    auto accepted = listener_.accept(&peer);
    if (!accepted) {
      const int error = errno;
      if (error == 0 || error == EAGAIN || error == EWOULDBLOCK || error == ECONNABORTED) continue;
      // A failure that lasts (no descriptors left) would spin on the pending connection: try
      // again after a pause that grows to a second, and say so once a minute, not every time.
      const std::int64_t now = platform::nowMs();
      if (failedAccepts == 0 || now - lastAcceptReportMs >= kAcceptReportEveryMs) {
        remotePrint("Accept error:%s\n", std::strerror(error));
        if (failedAccepts > 1) remotePrint("(%d more accept errors since the last report)\n", failedAccepts - 1);
        lastAcceptReportMs = now;
        failedAccepts = 0;
      }
      ++failedAccepts;
      acceptPauseMs = std::min<std::int64_t>(acceptPauseMs == 0 ? kIdleWaitMs : acceptPauseMs * 2, kMaxAcceptPauseMs);
      sleepMs(acceptPauseMs);
      continue;
    }
    acceptPauseMs = 0;
    failedAccepts = 0;
    remotePrint("connection from %s, fd = %d\n", peer.text().c_str(), accepted->fd());
    if (clientConnected_) {
      remotePrint("server is busy, close from %s, fd = %d\n", peer.text().c_str(), accepted->fd());
      continue;  // closed as it goes out of scope
    }
    accepted->setBlocking(TcpConnection::kNonBlocking);
    // Registration empties the old client's queue.
    outbox_.clear();
    std::lock_guard g(clientMutex_);
    client_ = std::make_shared<TcpConnection>(std::move(*accepted));
    ++generation_;
    clientConnected_ = true;
  }
}

void RemoteService::receiveLoop() {
  std::uint8_t buffer[kReadSize];
  std::uint64_t readingGeneration = 0;
  while (running_) {
    std::uint64_t generation;
    auto client = currentClient(generation);
    if (!client) {
      sleepMs(kIdleWaitMs);
      continue;
    }
    if (generation != readingGeneration) {
      // A client dropped inside a frame must not make the next one's bytes its body.
      server_->newConnection();
      readingGeneration = generation;
    }
    const int r = client->waitReadable(kIdleWaitMs);
    if (r == 0) continue;
    // The heartbeat thread's drop (a silent client) shuts the socket down, which ends this
    // wait and read too: that drop has said why already.
    if (!stillConnected(generation)) continue;
    if (r < 0) {
      remotePrint("fd = %d recv error occur\n", client->fd());
      remotePrint("client=%d fd recv error, disconnect\n", client->fd());
      dropClient(generation);
      continue;
    }
    const auto read = client->read(buffer);
    if (read.status != TcpConnection::ReadStatus::data && !stillConnected(generation)) continue;
    switch (read.status) {
      case TcpConnection::ReadStatus::data:
        server_->readFrames(buffer, read.size);
        break;
      case TcpConnection::ReadStatus::nothing:
        break;
      case TcpConnection::ReadStatus::closed:
        remotePrint("client=%d fd recv ret ==0 , disconnect by peer\n", client->fd());
        dropClient(generation);
        break;
      case TcpConnection::ReadStatus::failed:
        remotePrint("client=%d fd recv ret = -1, error occur, disconnect\n", client->fd());
        dropClient(generation);
        break;
    }
  }
}

void RemoteService::heartbeatLoop() {
  while (running_) {
    std::uint64_t generation;
    auto client = currentClient(generation);
    if (!client) {
      sleepMs(kIdleWaitMs);
      continue;
    }
    const int r = outbox_.step(
        static_cast<std::int64_t>(getTickMs()), heartbeatEnabled_(),
        [&](std::span<const std::uint8_t> frame) { return sendToClient(*client, frame); }, client->fd());
    if (r < 0) dropClient(generation);
    else if (r != RemoteOutbox::kBusy) sleepMs(kStepPauseMs);
  }
}

}  // namespace keypad
