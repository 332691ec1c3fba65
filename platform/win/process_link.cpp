#include "process_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "message_queue.h"
#include "platform/debug_output.h"
#include "platform/thread.h"
#include "window_registry.h"

namespace platform::win::detail {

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

namespace {

// kWithdraw names an earlier kSend of the same connection by its id.
enum FrameKind : std::uint32_t { kSend = 1, kPost = 2, kReply = 3, kWithdraw = 4 };
enum Verdict : std::uint32_t { kNotHandled = 0, kHandled = 1, kWithdrawn = 2 };

// A socket path longer than sun_path allows (a deep runtime folder) is reached through the
// process's descriptor of the runtime folder instead: /proc/self/fd/<n>/<name>.
bool socketAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::string p = path;
  if (p.size() >= sizeof addr.sun_path) {
    static std::mutex m;
    static std::map<std::string, int> dirFds;  // kept open for the life of the process
    auto slash = p.rfind('/');
    std::string dir = p.substr(0, slash);
    std::lock_guard g(m);
    int& fd = dirFds[dir];
    if (fd <= 0) fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    p = "/proc/self/fd/" + std::to_string(fd) + p.substr(slash);
  }
  if (p.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
  return true;
}

}  // namespace

struct ProcessLink::Connection {
  explicit Connection(net::UniqueFd socket) : link(std::move(socket)), fd(link.get()) {}
  const net::UniqueFd link;
  const int fd;  // link's descriptor, the key of conns_
  std::uint64_t owner = 0;  // outgoing: the token of the process we connected to
  std::mutex writeM;
  bool closed = false;  // guarded by ProcessLink::m_
  // Incoming sends not answered yet, by request id: where they wait, so a withdrawal can find
  // them. Guarded by ProcessLink::m_.
  struct Waiting {
    std::weak_ptr<ThreadQueue> queue;
    std::uint64_t key;
  };
  std::map<std::uint64_t, Waiting> waiting;

  bool write(const Frame& f) {
    std::lock_guard g(writeM);
    for (;;) {
      ssize_t n = ::send(fd, &f, sizeof f, MSG_NOSIGNAL);
      if (n == static_cast<ssize_t>(sizeof f)) return true;
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
  }
};

struct ProcessLink::Pending {
  std::shared_ptr<ThreadQueue> waiter;  // its mutex guards the fields below
  std::shared_ptr<Connection> conn;
  bool done = false;
  std::uint32_t verdict = kNotHandled;
  LRESULT result = 0;
};

ProcessLink& ProcessLink::instance() {
  static ProcessLink* link = new ProcessLink();  // the I/O thread uses it until the process ends
  return *link;
}

ProcessLink::ProcessLink() = default;

void ProcessLink::wakeIo() { wake_.signal(); }

void ProcessLink::startIoLocked() {
  if (ioStarted_) return;
  ioStarted_ = true;
  // Not a clock participant: it only waits for descriptors, never for time.
  std::thread([this] {
    setCurrentThreadName("WindowLink");
    run();
  }).detach();
}

void ProcessLink::ensureListening() {
  std::lock_guard g(m_);
  WindowRegistry& reg = WindowRegistry::instance();
  std::string path = reg.socketPath(reg.selfToken());
  if (listenFd_ && path != listenPath_) {
    // The runtime folder moved (tests): listen in the new one.
    listenFd_.reset();
  }
  if (!listenFd_) {
    sockaddr_un addr;
    if (path.empty() || !socketAddress(path, addr)) throw std::runtime_error("window link: socket path too long: " + path);
    net::UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd) throw std::runtime_error("window link: socket failed");
    ::unlink(path.c_str());
    // The runtime folder is private (0700); the socket itself is made owner-only too.
    mode_t old = ::umask(077);
    int b = ::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::umask(old);
    if (b != 0 || ::listen(fd.get(), 128) != 0) throw std::runtime_error("window link: cannot listen on " + path);
    listenFd_ = std::move(fd);
    listenPath_ = path;
  }
  startIoLocked();
  wakeIo();
}

std::shared_ptr<ProcessLink::Connection> ProcessLink::connectTo(std::uint64_t owner, Millis deadline) {
  {
    std::lock_guard g(m_);
    auto it = out_.find(owner);
    if (it != out_.end()) return it->second;
  }
  WindowRegistry& reg = WindowRegistry::instance();
  sockaddr_un addr;
  if (!socketAddress(reg.socketPath(owner), addr)) return nullptr;
  net::UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
  if (!fd) return nullptr;
  for (;;) {
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) break;
    // A full backlog answers EAGAIN: the owner is busy accepting; try again until the deadline.
    if ((errno == EAGAIN || errno == EINTR) && nowMs() < deadline) {
      sleepMs(1);
      continue;
    }
    return nullptr;
  }
  auto c = std::make_shared<Connection>(std::move(fd));
  c->owner = owner;
  {
    std::lock_guard g(m_);
    auto it = out_.find(owner);
    if (it != out_.end()) return it->second;  // another thread connected meanwhile
    out_[owner] = c;
    conns_[c->fd] = c;
    startIoLocked();
  }
  wakeIo();
  return c;
}

std::optional<std::uint64_t> ProcessLink::connectedOwner(HWND window) {
  std::lock_guard g(m_);
  auto it = owners_.find(window);
  if (it == owners_.end()) return std::nullopt;
  auto out = out_.find(it->second);
  if (out == out_.end() || out->second->closed) {
    owners_.erase(it);
    return std::nullopt;
  }
  return it->second;
}

SendOutcome ProcessLink::send(std::uint64_t owner, HWND window, UINT msg, WPARAM wParam, LPARAM lParam,
                              Millis timeoutMs, Millis withdrawWaitMs, LRESULT* result) {
  Millis deadline = timeoutMs == kInfinite ? kInfinite : nowMs() + std::max<Millis>(timeoutMs, 0);
  auto conn = connectTo(owner, deadline);
  if (!conn) return SendOutcome::NotHandled;
  auto p = std::make_shared<Pending>();
  p->waiter = ThreadQueue::current();
  p->conn = conn;
  std::uint64_t id;
  {
    std::lock_guard g(m_);
    if (conn->closed) return SendOutcome::NotHandled;
    id = nextId_++;
    pending_[id] = p;
    owners_[window] = owner;
  }
  struct Forget {  // the answer is no longer awaited, whichever way the call ends
    ProcessLink& link;
    std::uint64_t id;
    ~Forget() {
      std::lock_guard g(link.m_);
      link.pending_.erase(id);
    }
  } forget{*this, id};
  Frame f{kSend, window, msg, 0, id, static_cast<std::int64_t>(wParam), static_cast<std::int64_t>(lParam)};
  if (!conn->write(f)) {
    drop(conn);
    return SendOutcome::NotHandled;
  }
  auto answered = [&] { return p->done; };
  bool done = p->waiter->waitRunningSent(deadline, answered);
  if (!done && withdrawWaitMs >= 0) {
    // The withdrawal follows the request on the same connection, so the owner meets it after
    // the request, whether it was running, stopped or busy meanwhile.
    if (conn->write(Frame{kWithdraw, window, msg, 0, id, 0, 0}))
      done = p->waiter->waitRunningSent(nowMs() + withdrawWaitMs, answered);
    else
      drop(conn);
  }
  std::lock_guard g(p->waiter->mutex());
  if (!p->done) return SendOutcome::Unanswered;
  switch (p->verdict) {
    case kHandled:
      if (result) *result = p->result;
      return SendOutcome::Handled;
    case kWithdrawn:
      return SendOutcome::Withdrawn;
    default:
      return SendOutcome::NotHandled;
  }
}

bool ProcessLink::post(std::uint64_t owner, HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto conn = connectTo(owner, nowMs() + kDefaultSendTimeoutMs);
  if (!conn) return false;
  Frame f{kPost, window, msg, 0, 0, static_cast<std::int64_t>(wParam), static_cast<std::int64_t>(lParam)};
  if (conn->write(f)) return true;
  drop(conn);
  return false;
}

void ProcessLink::drop(const std::shared_ptr<Connection>& c) {
  std::vector<std::shared_ptr<Pending>> failed;
  {
    std::lock_guard g(m_);
    if (c->closed) return;
    c->closed = true;
    conns_.erase(c->fd);
    auto it = out_.find(c->owner);
    if (it != out_.end() && it->second == c) {
      out_.erase(it);
      std::erase_if(owners_, [&](const auto& w) { return w.second == c->owner; });
    }
    for (auto& [id, p] : pending_)
      if (p->conn == c) failed.push_back(p);
  }
  ::shutdown(c->fd, SHUT_RDWR);  // the descriptor closes with the last reference
  for (auto& p : failed) {
    std::lock_guard g(p->waiter->mutex());
    p->done = true;
    p->verdict = kNotHandled;
    p->waiter->notify();
  }
}

void ProcessLink::readFrom(const std::shared_ptr<Connection>& c) {
  // Everything waiting on the connection is read first: a request and its withdrawal that
  // arrived together (the owner was stopped or slow to read) never reach the window.
  std::vector<Frame> frames;
  bool ended = false;
  for (;;) {
    Frame f;
    ssize_t n = ::recv(c->fd, &f, sizeof f, MSG_DONTWAIT | MSG_TRUNC);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) {
      ended = true;
      break;
    }
    if (n != static_cast<ssize_t>(sizeof f)) continue;  // not one of our frames: skipped
    frames.push_back(f);
  }
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const Frame& f = frames[i];
    switch (f.kind) {
      case kSend: {
        bool withdrawn = std::any_of(frames.begin() + static_cast<std::ptrdiff_t>(i) + 1, frames.end(),
                                     [&](const Frame& w) { return w.kind == kWithdraw && w.id == f.id; });
        if (withdrawn)
          c->write(Frame{kReply, f.window, 0, kWithdrawn, f.id, 0, 0});
        else
          takeSend(c, f);
        break;
      }
      case kWithdraw:
        takeWithdraw(c, f);
        break;
      case kPost: {
        auto q = ownerQueue(f.window);
        if (q) q->post(QueuedMessage{f.window, f.msg, static_cast<WPARAM>(f.wParam), static_cast<LPARAM>(f.lParam), {}});
        break;
      }
      case kReply: {
        std::shared_ptr<Pending> p;
        {
          std::lock_guard g(m_);
          auto it = pending_.find(f.id);
          if (it == pending_.end() || it->second->conn != c) break;  // late, or not ours to answer
          p = it->second;
        }
        std::lock_guard g(p->waiter->mutex());
        p->done = true;
        p->verdict = f.handled;
        p->result = static_cast<LRESULT>(f.lParam);
        p->waiter->notify();
        break;
      }
      default:
        break;
    }
  }
  if (ended) drop(c);
}

void ProcessLink::takeSend(const std::shared_ptr<Connection>& c, const Frame& f) {
  std::weak_ptr<Connection> weak = c;
  std::uint64_t id = f.id;
  HWND window = f.window;
  SendDone done = [this, weak, id, window](bool handled, LRESULT r) {
    auto conn = weak.lock();
    if (!conn) return;
    {
      std::lock_guard g(m_);
      conn->waiting.erase(id);
    }
    conn->write(Frame{kReply, window, 0, handled ? kHandled : kNotHandled, id, 0, static_cast<std::int64_t>(r)});
  };
  auto q = ownerQueue(window);
  if (!q) {
    done(false, 0);
    return;
  }
  std::uint64_t key = ThreadQueue::newWithdrawKey();
  {
    std::lock_guard g(m_);
    c->waiting[id] = {q, key};
  }
  if (!q->send(QueuedMessage{window, f.msg, static_cast<WPARAM>(f.wParam), static_cast<LPARAM>(f.lParam), done, key}))
    done(false, 0);
}

void ProcessLink::takeWithdraw(const std::shared_ptr<Connection>& c, const Frame& f) {
  std::shared_ptr<ThreadQueue> q;
  std::uint64_t key = 0;
  {
    std::lock_guard g(m_);
    auto it = c->waiting.find(f.id);
    if (it == c->waiting.end()) return;  // answered already: the answer is on its way
    q = it->second.queue.lock();
    key = it->second.key;
  }
  // Taken by the owner meanwhile: its answer follows when the handler ends.
  if (!q || !q->withdraw(key)) return;
  {
    std::lock_guard g(m_);
    c->waiting.erase(f.id);
  }
  c->write(Frame{kReply, f.window, 0, kWithdrawn, f.id, 0, 0});
}

void ProcessLink::run() {
  for (;;) {
    std::vector<pollfd> pfds{{wake_.fd(), POLLIN, 0}};
    std::vector<std::shared_ptr<Connection>> watched;
    int listenFd;
    {
      std::lock_guard g(m_);
      listenFd = listenFd_.get();
      for (auto& [fd, c] : conns_) watched.push_back(c);
    }
    if (listenFd >= 0) pfds.push_back({listenFd, POLLIN, 0});
    std::size_t first = pfds.size();
    for (auto& c : watched) pfds.push_back({c->fd, POLLIN, 0});
    if (::poll(pfds.data(), pfds.size(), -1) < 0) continue;
    if (pfds[0].revents & POLLIN) wake_.drain();
    if (listenFd >= 0 && (pfds[1].revents & POLLIN)) {
      for (;;) {
        net::UniqueFd fd(::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC));
        if (!fd) break;
        // Only programs of the same user may talk to our windows.
        ucred cred{};
        socklen_t len = sizeof cred;
        if (::getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid()) continue;
        auto c = std::make_shared<Connection>(std::move(fd));
        std::lock_guard g(m_);
        conns_[c->fd] = c;
      }
    }
    for (std::size_t i = first; i < pfds.size(); ++i)
      if (pfds[i].revents & (POLLIN | POLLHUP | POLLERR)) readFrom(watched[i - first]);
  }
}

}  // namespace platform::win::detail
