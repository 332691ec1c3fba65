#pragma once
// Window messages between processes. Each process that owns windows listens on a Unix-domain
// socket (SOCK_SEQPACKET, one frame per packet) in the per-user runtime folder; senders connect
// to the owner of the target window. Only the integer values of a message travel. One I/O
// thread per process reads every connection: requests are handed to the target window's
// thread queue, whose handler answers on the same connection; answers wake the waiting sender
// through its own queue, so a sender still runs messages sent to its windows while it waits.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/net/unique_fd.h"
#include "platform/net/wake_event.h"
#include "platform/win/windows.h"

namespace platform::win::detail {

struct Frame;  // one packet of the wire

class ProcessLink {
 public:
  static ProcessLink& instance();

  // Starts listening (idempotent); windows of this process are reachable from then on.
  void ensureListening();
  // Sends to a window of the process holding `owner`. With `withdrawWaitMs` >= 0 a message
  // still unanswered at the time-out is withdrawn (see SendMessageOrWithdraw); otherwise a
  // time-out gives Unanswered and the owner may still run it.
  SendOutcome send(std::uint64_t owner, HWND window, UINT msg, WPARAM wParam, LPARAM lParam, Millis timeoutMs,
                   Millis withdrawWaitMs, LRESULT* result);
  static constexpr Millis kNoWithdraw = -1;
  bool post(std::uint64_t owner, HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
  // The owner of `window` when this process sent to it before and the connection to that
  // owner is still open. A handle never changes owner and is never handed out again, and an
  // open connection shows the owner lives: such sends skip the registry and its liveness
  // probe. A window destroyed meanwhile is answered as not handled by its owner.
  std::optional<std::uint64_t> connectedOwner(HWND window);

  struct Connection;
  struct Pending;

 private:
  ProcessLink();
  std::shared_ptr<Connection> connectTo(std::uint64_t owner, Millis deadline);
  void run();
  void readFrom(const std::shared_ptr<Connection>& c);
  void takeSend(const std::shared_ptr<Connection>& c, const Frame& f);
  void takeWithdraw(const std::shared_ptr<Connection>& c, const Frame& f);
  void drop(const std::shared_ptr<Connection>& c);
  void wakeIo();
  void startIoLocked();  // the I/O thread, once; with m_ held

  std::mutex m_;  // guards everything below
  net::UniqueFd listenFd_;
  std::string listenPath_;
  net::WakeEvent wake_;
  bool ioStarted_ = false;
  std::map<int, std::shared_ptr<Connection>> conns_;            // every open connection by fd
  std::map<std::uint64_t, std::shared_ptr<Connection>> out_;    // outgoing, by owner token
  std::map<std::uint64_t, std::shared_ptr<Pending>> pending_;  // sends awaiting their answer
  std::unordered_map<HWND, std::uint64_t> owners_;  // windows sent to, while out_ holds their owner
  std::uint64_t nextId_ = 1;
};

}  // namespace platform::win::detail
