#include "process_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "message_queue.h"
#include "platform/debug_output.h"
#include "platform/main_loop.h"
#include "platform/thread.h"
#include "window_registry.h"

namespace platform::win::detail {

bool sendFrame(int fd, const Frame& f, Millis timeoutMs) {
  const Millis deadline = nowMs() + timeoutMs;
  for (;;) {
    const ssize_t n = ::send(fd, &f, sizeof f, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n == static_cast<ssize_t>(sizeof f)) return true;
    if (n < 0 && errno == EINTR) continue;
    if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
    const Millis left = deadline - nowMs();
    if (left <= 0) return false;
    pollfd writable{fd, POLLOUT, 0};
    clock().poll(&writable, 1, left);
  }
}

namespace {

// True when the descriptor is of the folder now at `dir` (not of one removed since).
bool isFolderAt(int fd, const std::string& dir) {
  struct stat held{}, named{};
  return ::fstat(fd, &held) == 0 && ::stat(dir.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

// A socket path longer than sun_path allows (a deep runtime folder) is reached through the
// process's descriptor of the runtime folder instead: /proc/self/fd/<n>/<name>.
bool socketAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::string p = path;
  if (p.size() >= sizeof addr.sun_path) {
    static std::mutex m;
    // Kept open for the life of the process, also those of a folder made anew since (a logout
    // and a login): another thread may still be using the address made with one.
    static std::map<std::string, int> dirFds;
    auto slash = p.rfind('/');
    std::string dir = p.substr(0, slash);
    std::lock_guard g(m);
    int& fd = dirFds[dir];
    if (fd <= 0 || !isFolderAt(fd, dir)) fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    p = "/proc/self/fd/" + std::to_string(fd) + p.substr(slash);
  }
  if (p.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
  return true;
}

namespace {

// The calling thread's loop watches the incoming connections while this lives (see
// ProcessLink::serveOnThisThread).
struct WindowThread {
  std::atomic<int>* count = nullptr;
  int fd = -1;
  ~WindowThread() {
    if (!count) return;
    MainLoop::unwatchThreadFd(fd);
    --*count;
  }
};
thread_local WindowThread tlsWindowThread;

}  // namespace

struct ProcessLink::Connection {
  Connection(net::UniqueFd socket, const WindowRegistry* folder)
      : link(std::move(socket)), fd(link.get()), registry(folder) {}
  const net::UniqueFd link;
  const int fd;  // link's descriptor, the key of conns_
  // The registry of the folder whose socket accepted the connection: its frames name that
  // folder's windows, wherever the process is when they are read. Registries live as long as
  // the process.
  const WindowRegistry* const registry;
  std::mutex readM;  // one reader at a time, so frames are taken in their order
  std::atomic<std::uint64_t> reads{0};  // times a reader took the connection
  std::mutex writeM;
  bool closed = false;  // guarded by ProcessLink::m_
  // Incoming sends not answered yet, by request id: where they wait, so a withdrawal can find
  // them. Guarded by ProcessLink::m_.
  struct Waiting {
    std::weak_ptr<ThreadQueue> queue;
    std::uint64_t key;
  };
  std::map<std::uint64_t, Waiting> waiting;

  // A sender that leaves its answers unread for the send time-out is cut off: the I/O side
  // then sees the connection end and drops it.
  bool write(const Frame& f) {
    std::lock_guard g(writeM);
    if (sendFrame(fd, f, kDefaultSendTimeoutMs)) return true;
    ::shutdown(fd, SHUT_RDWR);
    return false;
  }
};

ProcessLink& ProcessLink::instance() {
  static ProcessLink* link = new ProcessLink();  // the I/O thread uses it until the process ends
  return *link;
}

ProcessLink::ProcessLink() : epoll_(::epoll_create1(EPOLL_CLOEXEC)) {
  if (!epoll_) throw std::runtime_error("window link: epoll_create1 failed");
}

void ProcessLink::startIoLocked() {
  if (ioStarted_) return;
  ioStarted_ = true;
  // Not a clock participant: it only waits for descriptors, and its fallback is real time.
  std::thread([this] {
    setCurrentThreadName("WindowLink");
    run();
  }).detach();
}

void ProcessLink::ensureListening() {
  {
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
      listenRegistry_ = &reg;
    }
    startIoLocked();
  }
  wake_.signal();
  serveOnThisThread();
}

void ProcessLink::serveOnThisThread() {
  if (tlsWindowThread.count) return;
  tlsWindowThread.count = &windowThreads_;
  tlsWindowThread.fd = epoll_.get();
  ++windowThreads_;
  MainLoop::watchThreadFd(epoll_.get(), [this] {
    serveIncoming();
    ThreadQueue::current()->runQueued();
  });
}

int ProcessLink::windowThreadFd() const { return tlsWindowThread.count ? epoll_.get() : -1; }

void ProcessLink::serveIfWindowThread() {
  if (tlsWindowThread.count) serveIncoming();
}

std::shared_ptr<ProcessLink::Connection> ProcessLink::incoming(int fd) {
  std::lock_guard g(m_);
  auto it = conns_.find(fd);
  return it == conns_.end() ? nullptr : it->second;
}

void ProcessLink::serveIncoming() {
  epoll_event ready[32];
  int n = ::epoll_wait(epoll_.get(), ready, 32, 0);
  for (int i = 0; i < n; ++i)
    if (auto c = incoming(ready[i].data.fd)) serveConnection(c);
}

void ProcessLink::serveConnection(const std::shared_ptr<Connection>& c) {
  // Another thread reading it takes what waits there.
  std::unique_lock reading(c->readM, std::try_to_lock);
  if (!reading) return;
  ++c->reads;
  readFrom(c);
}

void ProcessLink::drop(const std::shared_ptr<Connection>& c) {
  {
    std::lock_guard g(m_);
    if (c->closed) return;
    c->closed = true;
    conns_.erase(c->fd);
  }
  ::epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, c->fd, nullptr);
  ::shutdown(c->fd, SHUT_RDWR);  // the descriptor closes with the last reference
}

void ProcessLink::readFrom(const std::shared_ptr<Connection>& c) {
  // Everything waiting on the connection is read first: a request and its withdrawal that
  // arrived together (the owner was stopped or slow to read) never reach the window.
  std::vector<Frame> frames;
  bool ended = false;
  for (;;) {
    // Several frames per call; fewer than asked for means none waits any more.
    constexpr unsigned kBatch = 16;
    Frame batch[kBatch];
    iovec iov[kBatch];
    mmsghdr msgs[kBatch] = {};
    for (unsigned i = 0; i < kBatch; ++i) {
      iov[i] = {&batch[i], sizeof batch[i]};
      msgs[i].msg_hdr.msg_iov = &iov[i];
      msgs[i].msg_hdr.msg_iovlen = 1;
    }
    int n = ::recvmmsg(c->fd, msgs, kBatch, MSG_DONTWAIT | MSG_TRUNC, nullptr);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) {
      ended = true;
      break;
    }
    for (int i = 0; i < n && !ended; ++i) {
      if (msgs[i].msg_len == 0)
        ended = true;  // the sender closed its end
      else if (msgs[i].msg_len == sizeof(Frame))
        frames.push_back(batch[i]);  // anything else is not one of our frames: skipped
    }
    if (ended || static_cast<unsigned>(n) < kBatch) break;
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
        auto q = ownerQueue(f.window, c->registry);
        if (q)
          q->post(QueuedMessage{f.window, f.msg, static_cast<WPARAM>(f.wParam), static_cast<LPARAM>(f.lParam), {}, 0, {},
                                c->registry});
        break;
      }
      default:  // answers come back on the sender's own connection, never here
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
  auto q = ownerQueue(window, c->registry);
  if (!q) {
    done(false, 0);
    return;
  }
  if (auto r = answerOnArrival(window, f.msg, static_cast<WPARAM>(f.wParam), static_cast<LPARAM>(f.lParam), c->registry)) {
    done(true, *r);
    return;
  }
  std::uint64_t key = ThreadQueue::newWithdrawKey();
  {
    std::lock_guard g(m_);
    c->waiting[id] = {q, key};
  }
  if (!q->send(QueuedMessage{window, f.msg, static_cast<WPARAM>(f.wParam), static_cast<LPARAM>(f.lParam), done, key, {},
                             c->registry}))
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

void ProcessLink::acceptWaiting(int listenFd) {
  // Under the lock, so the socket is still the one listening and its folder the one taken.
  std::lock_guard g(m_);
  if (listenFd_.get() != listenFd) return;  // the process listens in another folder now
  for (;;) {
    net::UniqueFd fd(::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC));
    if (!fd) break;
    // Only programs of the same user may talk to our windows.
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid()) continue;
    auto c = std::make_shared<Connection>(std::move(fd), listenRegistry_);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = c->fd;
    conns_[c->fd] = c;
    ::epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, c->fd, &ev);
  }
}

void ProcessLink::run() {
  using Clock = std::chrono::steady_clock;
  // Connections found readable while window threads watch them, with their read count then:
  // one still unread when the fallback time is up is read here.
  std::map<int, std::uint64_t> unread;
  Clock::time_point fallbackAt;
  for (;;) {
    int listenFd;
    {
      std::lock_guard g(m_);
      listenFd = listenFd_.get();
    }
    // While connections wait for their window threads, only the fallback time wakes us for them.
    pollfd pfds[3] = {{wake_.fd(), POLLIN, 0}, {listenFd, POLLIN, 0}, {unread.empty() ? epoll_.get() : -1, POLLIN, 0}};
    int timeout = -1;
    if (!unread.empty()) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(fallbackAt - Clock::now()).count();
      timeout = static_cast<int>(std::max<decltype(left)>(left, 0));
    }
    if (::poll(pfds, 3, timeout) < 0) continue;
    if (pfds[0].revents & POLLIN) wake_.drain();
    if (listenFd >= 0 && (pfds[1].revents & POLLIN)) acceptWaiting(listenFd);
    if (!unread.empty()) {
      if (Clock::now() < fallbackAt) continue;
      for (auto [fd, reads] : unread) {
        auto c = incoming(fd);
        if (c && c->reads == reads) serveConnection(c);
      }
      unread.clear();
      continue;
    }
    if (!(pfds[2].revents & POLLIN)) continue;
    if (windowThreads_ == 0) {
      serveIncoming();
      continue;
    }
    epoll_event ready[32];
    int n = ::epoll_wait(epoll_.get(), ready, 32, 0);
    for (int i = 0; i < n; ++i)
      if (auto c = incoming(ready[i].data.fd)) unread[c->fd] = c->reads;
    fallbackAt = Clock::now() + std::chrono::milliseconds(kFallbackMs);
  }
}

}  // namespace platform::win::detail
