#include "client_registry.h"

#include <algorithm>

#include "tcp_client.h"

namespace quillet::ap {
namespace {
constexpr platform::Millis kStopWaitMs = 4 * 100;  // four looks, 100 ms apart
}

void ClientRegistry::add(TcpClient* client) {
  std::lock_guard g(mutex_);
  if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
}

void ClientRegistry::remove(TcpClient* client) {
  {
    std::lock_guard g(mutex_);
    clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
  }
  changed_.notifyAll();
}

bool ClientRegistry::empty() {
  std::lock_guard g(mutex_);
  return clients_.empty();
}

void ClientRegistry::dataStoppedChanged() {
  { std::lock_guard g(mutex_); }  // a waiter between its check and its wait sees the change
  changed_.notifyAll();
}

bool ClientRegistry::StopAll() {
  std::unique_lock lock(mutex_);
  for (TcpClient* c : clients_) c->StopData();
  auto allStopped = [this] {
    return std::all_of(clients_.begin(), clients_.end(), [](TcpClient* c) { return c->dataStopped(); });
  };
  return changed_.waitFor(lock, kStopWaitMs, allStopped);
}

void ClientRegistry::CloseAll() {
  std::lock_guard g(mutex_);
  for (TcpClient* c : clients_) c->closeSocket();
}

TcpClient* ClientRegistry::find(const std::string& pen) {
  for (TcpClient* c : clients_)
    if (c->penName() == pen) return c;
  return nullptr;
}

void ClientRegistry::getPenInfo(const std::string& pen) {
  std::lock_guard g(mutex_);
  if (TcpClient* c = find(pen)) c->GetPenInfo();
}

void ClientRegistry::clearPenMemory(const std::string& pen) {
  std::lock_guard g(mutex_);
  if (TcpClient* c = find(pen)) c->ClearMemory();
}

void ClientRegistry::beginGetPenData(const std::string& pen) {
  std::lock_guard g(mutex_);
  TcpClient* c = find(pen);
  if (c && c->penTypeText().rfind("TD", 0) == 0 && c->model() != 0) c->BeginData();
}

void ClientRegistry::setPenRTC(const std::string& pen, std::int64_t timeMs) {
  std::lock_guard g(mutex_);
  if (TcpClient* c = find(pen)) c->SetPenRtc(timeMs);
}

void ClientRegistry::getPenRTC(const std::string& pen) {
  std::lock_guard g(mutex_);
  if (TcpClient* c = find(pen)) c->GetPenRtc();  // a failed send closes the connection
}

bool ClientRegistry::CloseDumplicatedConnection(const std::string& pen, int clientIndex) {
  std::lock_guard g(mutex_);
  for (TcpClient* c : clients_) {
    if (c->penName() == pen && c->clientIndex() != clientIndex) {
      c->closeSocket();
      return true;
    }
  }
  return false;
}

}  // namespace quillet::ap
