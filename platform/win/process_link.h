#pragma once
// Window messages between processes. Each process that owns windows listens on a Unix-domain
// socket (SOCK_SEQPACKET, one frame per packet) in the per-user runtime folder. Only the
// integer values of a message travel.
//
// Sending: each thread keeps its own connection to each owner it sends to (outgoing_link.cpp)
// and reads the answers itself while it waits, running what is sent to its own windows
// meanwhile: no other thread stands between a sender and its answer.
//
// Receiving: the I/O thread accepts connections and puts them into one epoll set. Every thread
// that owns windows watches that set in its main loop (and while it waits in SendMessage), so
// the window's own thread reads a request, queues it to the target window's thread and runs it
// without a hop. The I/O thread reads a request itself only when no window thread took it
// within kFallbackMs (the window threads are busy, or run no loop), and then hands it over.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/net/unique_fd.h"
#include "platform/net/wake_event.h"
#include "platform/win/windows.h"

struct sockaddr_un;

namespace platform::win::detail {

class WindowRegistry;

// The one frame of the wire, the same for requests and answers.
struct Frame {
  std::uint32_t kind;
  std::uint32_t window;
  std::uint32_t msg;
  std::uint32_t handled;  // answers: a Verdict
  std::uint64_t id;       // matches an answer (or a withdrawal) to its request
  std::int64_t wParam;
  std::int64_t lParam;  // the result, in answers
};
static_assert(sizeof(Frame) == 40);

// kWithdraw names an earlier kSend of the same connection by its id. Requests, posts and
// withdrawals go from a sender's connection to the owner; answers come back on it.
enum FrameKind : std::uint32_t { kSend = 1, kPost = 2, kReply = 3, kWithdraw = 4 };
enum Verdict : std::uint32_t { kNotHandled = 0, kHandled = 1, kWithdrawn = 2 };

// The address of a socket in the runtime folder; false when it cannot be expressed.
bool socketAddress(const std::string& path, sockaddr_un& addr);

// Writes one frame without blocking for longer than `timeoutMs` (on the process clock): a peer
// that does not read what it is sent must not hold the writer. False when the frame could not
// be written in time or the connection failed; the caller then drops the connection.
bool sendFrame(int fd, const Frame& f, Millis timeoutMs);

class ProcessLink {
 public:
  static ProcessLink& instance();

  // Starts listening (idempotent) and has the calling thread's loop read requests: windows
  // of this thread are reachable from other processes from then on.
  void ensureListening();
  // Sends to a window of the process holding `owner`. With `withdrawWaitMs` >= 0 a message
  // still unanswered at the time-out is withdrawn (see SendMessageOrWithdraw); otherwise a
  // time-out gives Unanswered and the owner may still run it.
  SendOutcome send(std::uint64_t owner, HWND window, UINT msg, WPARAM wParam, LPARAM lParam, Millis timeoutMs,
                   Millis withdrawWaitMs, LRESULT* result);
  static constexpr Millis kNoWithdraw = -1;
  bool post(std::uint64_t owner, HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
  // The owner of `window` when the calling thread sent to it before and its connection to
  // that owner is still open. A handle never changes owner and is never handed out again (in one
  // runtime folder), and a dead owner's connection fails the next write: such sends skip the
  // registry and its liveness probe. A window destroyed meanwhile is answered as not handled by
  // its owner.
  std::optional<std::uint64_t> connectedOwner(HWND window);
  // Reads the requests waiting on incoming connections and queues them to their windows'
  // threads, when the calling thread owns windows (PumpMessages; the loop does it by itself).
  void serveIfWindowThread();

  // How long a request may wait for a window thread to read it before the I/O thread does.
  static constexpr int kFallbackMs = 2;

  struct Connection;

 private:
  ProcessLink();
  void run();
  void serveIncoming();
  void serveConnection(const std::shared_ptr<Connection>& c);
  std::shared_ptr<Connection> incoming(int fd);
  void readFrom(const std::shared_ptr<Connection>& c);
  void takeSend(const std::shared_ptr<Connection>& c, const Frame& f);
  void takeWithdraw(const std::shared_ptr<Connection>& c, const Frame& f);
  void drop(const std::shared_ptr<Connection>& c);
  void acceptWaiting(int listenFd);  // the I/O thread: takes the connections waiting there
  void serveOnThisThread();
  int windowThreadFd() const;  // epoll_ when the calling thread owns windows, else -1
  void startIoLocked();  // the I/O thread, once; with m_ held

  const net::UniqueFd epoll_;  // every incoming connection, for the window threads' loops
  net::WakeEvent wake_;
  std::atomic<int> windowThreads_{0};  // threads whose loops watch epoll_

  std::mutex m_;  // guards everything below
  net::UniqueFd listenFd_;
  std::string listenPath_;
  const WindowRegistry* listenRegistry_ = nullptr;  // the registry of listenPath_'s folder
  bool ioStarted_ = false;
  std::map<int, std::shared_ptr<Connection>> conns_;  // every open incoming connection by fd
};

}  // namespace platform::win::detail
