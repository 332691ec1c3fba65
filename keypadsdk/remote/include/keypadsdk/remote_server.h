#pragma once
// The receiving side of the remote service: the frame reader, the call handlers and the
// replies. Runs on the service's receive thread, one message at a time.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "keypadsdk/remote_frame.h"
#include "keypadsdk/remote_messages.h"
#include "keypadsdk/remote_outbox.h"
#include "keypadsdk/remote_sdk.h"

namespace keypad {

// One remote call: its name (matched by exact bytes) and what it runs. `execute` returns 1
// for success (reply "OK"), anything else for "data error".
class CPolvaneTcpCall {
 public:
  using Execute = std::function<int(const CallData&)>;
  CPolvaneTcpCall(std::string name, Execute execute) : name_(std::move(name)), execute_(std::move(execute)) {}
  bool matches(const std::string& name) const { return name == name_; }
  int execute(const CallData& call) const { return execute_(call); }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  Execute execute_;
};

class RemoteServer {
 public:
  struct Options {
    // When set, the file paths a client names (firmware files, data tables) must lie inside
    // this folder; others are answered "data error".
    std::optional<std::filesystem::path> fileFolder;
    // The clock of `acknowledge` (the receive thread's time).
    std::function<std::int64_t()> now;
  };

  RemoteServer(RemoteSdk& sdk, RemoteOutbox& outbox, Options options);

  // A chunk of received bytes; every completed body goes to onRemoteMessage.
  void readFrames(const std::uint8_t* chunk, std::size_t count);
  // A new client: whatever the last one left half sent is forgotten.
  void newConnection() { reader_.reset(); }
  void onRemoteMessage(std::span<const std::uint8_t> body);

  // A client acknowledgement (clientAck) or a successful call: the client was heard; the
  // first removes its event, the second queues the "OK" reply.
  void acknowledge(bool clientAck, const CallData& call);
  // A failed call or a body that does not parse (packetId 0): the "data error" reply.
  void rejectCall(std::int64_t packetId);

  const std::vector<CPolvaneTcpCall>& calls() const { return calls_; }

 private:
  void queueReply(std::int64_t packetId, const char* info);
  // A client's file path, or nullopt when it lies outside the allowed folder.
  std::optional<std::string> allowedPath(const std::string& path) const;
  std::vector<CPolvaneTcpCall> makeCalls();

  RemoteSdk& sdk_;
  RemoteOutbox& outbox_;
  Options options_;
  RemoteFrameReader reader_;
  std::vector<CPolvaneTcpCall> calls_;
};

}  // namespace keypad
