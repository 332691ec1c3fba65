#pragma once
// The live access-point connections of a library object, so pen commands reach the connection
// that serves a pen. A connection is listed from its acceptance until its thread ends.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace quillet::ap {

class TcpClient;

class ClientRegistry {
 public:
  void add(TcpClient* client);
  void remove(TcpClient* client);
  bool empty();

  // Sends StopData on every connection, then waits up to 400 ms for each to confirm.
  bool StopAll();
  // Closes the socket of every listed connection (their threads then end).
  void CloseAll();

  void getPenInfo(const std::string& pen);
  void clearPenMemory(const std::string& pen);
  void beginGetPenData(const std::string& pen);
  void setPenRTC(const std::string& pen, std::int64_t timeMs);
  void getPenRTC(const std::string& pen);
  // Closes the first other connection (index differs) that serves the pen; true when found.
  bool CloseDumplicatedConnection(const std::string& pen, int clientIndex);

  // A connection's data-stopped flag changed (wakes StopAll).
  void dataStoppedChanged();

 private:
  TcpClient* find(const std::string& pen);  // registry lock held

  std::mutex mutex_;  // guards clients_; taken after a PenLink's delivery lock
  platform::ClockCondition changed_;
  std::vector<TcpClient*> clients_;
};

}  // namespace quillet::ap
