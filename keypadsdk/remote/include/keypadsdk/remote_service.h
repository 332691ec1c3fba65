#pragma once
// The remote service: one client at a time drives the SDK with JSON calls over TCP and
// receives its events. Three threads: accept (a second client is refused while one is
// served), receive (calls), heartbeat (the only sender: queued messages, resends, heartbeat,
// silence time-out). While it runs, the SDK's events are queued for the client instead of
// reaching the host's callbacks; the stop gives the host its callbacks back.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "keypadsdk/remote_outbox.h"
#include "keypadsdk/remote_sdk.h"
#include "keypadsdk/remote_server.h"
#include "platform/net/ipv4_address.h"
#include "platform/net/tcp.h"

namespace keypad {

struct RemoteServiceConfig {
  static constexpr int kDefaultPort = 21334;
  platform::net::Ipv4Address address = platform::net::Ipv4Address::loopback();
  int port = kDefaultPort;  // 0: a free port (tests)
  // Client file paths must lie inside this folder when set.
  std::optional<std::filesystem::path> fileFolder;

  // POLVANE_REMOTE_ADDRESS (dotted IPv4, default 127.0.0.1), POLVANE_REMOTE_PORT (default
  // 21334), POLVANE_REMOTE_FILE_FOLDER (unset: paths as the client gives them). A value that
  // does not parse keeps the default, with a line saying so.
  static RemoteServiceConfig fromEnvironment();
};

class RemoteService {
 public:
  // A full send buffer is waited for this long before the client counts as lost.
  static constexpr std::int64_t kSendStallMs = 3000;
  static constexpr std::size_t kSendChunk = 1500;
  static constexpr std::size_t kReadSize = 2048;

  RemoteService(RemoteSdk& sdk, std::function<bool()> heartbeatEnabled,
                std::size_t queueLimit = RemoteOutbox::kDefaultLimit);
  ~RemoteService();
  RemoteService(const RemoteService&) = delete;
  RemoteService& operator=(const RemoteService&) = delete;

  // 0 when started or already running; -1 when the listener cannot be set up or a thread
  // cannot start (nothing is left open then). Only one service of the process runs at a time.
  int start(const RemoteServiceConfig& config);
  // Ends the threads, closes the sockets and puts the host's callbacks back; the queue stays
  // until the next client registers. Never from one of the service's own threads.
  void stop();

  bool running() const { return running_; }
  bool clientConnected() const { return clientConnected_; }
  int port() const { return listener_.port(); }
  RemoteOutbox& outbox() { return outbox_; }

  // The event hooks' work: each queues one message (3 tries).
  void queueEvent(const CallBackData& message);
  void queueVoice(int keyId, const char* keySn, int sampleRate, int bits, int channels, const unsigned char* data,
                  int len, int endFlag);

 private:
  void acceptLoop();
  void receiveLoop();
  void heartbeatLoop();
  // The current client and its generation (which connection a drop is about).
  std::shared_ptr<platform::net::TcpConnection> currentClient(std::uint64_t& generation);
  // Closes that client (once per connection) and disconnects every base.
  void dropClient(std::uint64_t generation);
  // Whether the client of `generation` is still the one connected (not dropped meanwhile).
  bool stillConnected(std::uint64_t generation);
  bool sendToClient(platform::net::TcpConnection& client, std::span<const std::uint8_t> bytes);
  void installHooks();
  void restoreHooks();

  RemoteSdk& sdk_;
  std::function<bool()> heartbeatEnabled_;
  RemoteOutbox outbox_;
  std::unique_ptr<RemoteServer> server_;
  platform::net::TcpListener listener_;
  std::atomic<bool> running_{false};
  std::atomic<bool> clientConnected_{false};
  std::mutex clientMutex_;  // client_ and generation_
  std::shared_ptr<platform::net::TcpConnection> client_;
  std::uint64_t generation_ = 0;
  std::thread acceptThread_, receiveThread_, heartbeatThread_;
  struct SavedCallbacks;
  std::unique_ptr<SavedCallbacks> saved_;
};

}  // namespace keypad
