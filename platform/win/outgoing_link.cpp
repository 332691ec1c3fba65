// The sending side of window messages between processes: each thread's own connections to the
// owners it sends or posts to. Only that thread writes them and reads their answers, while it
// waits in SendMessage, so an answer wakes the sender directly.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "message_queue.h"
#include "process_link.h"
#include "window_registry.h"

namespace platform::win::detail {
namespace {

// The calling thread's connection to one owner.
struct OutgoingLink {
  net::UniqueFd socket;
  std::uint64_t owner = 0;
  bool closed = false;
};

// A send of this thread waiting for its answer.
struct Awaited {
  std::shared_ptr<OutgoingLink> link;
  bool done = false;
  std::uint32_t verdict = kNotHandled;
  LRESULT result = 0;
};

struct ThreadLinks {
  std::map<std::uint64_t, std::shared_ptr<OutgoingLink>> byOwner;
  std::unordered_map<HWND, std::uint64_t> owners;  // windows sent to, while byOwner holds their owner
  const WindowRegistry* ownersRegistry = nullptr;  // the registry whose handles `owners` holds
  // Sends waiting for their answers; a nested send (a handler run while waiting) may read the
  // answer of an outer one.
  std::map<std::uint64_t, Awaited> awaited;
  std::uint64_t nextId = 1;
};
thread_local ThreadLinks tlsLinks;

// The owner is gone or the connection failed: every send on it ends as not handled.
void close(const std::shared_ptr<OutgoingLink>& link) {
  if (link->closed) return;
  link->closed = true;
  ThreadLinks& t = tlsLinks;
  auto it = t.byOwner.find(link->owner);
  if (it != t.byOwner.end() && it->second == link) {
    t.byOwner.erase(it);
    std::erase_if(t.owners, [&](const auto& w) { return w.second == link->owner; });
  }
  for (auto& [id, a] : t.awaited)
    if (a.link == link && !a.done) {
      a.done = true;
      a.verdict = kNotHandled;
    }
}

// An owner that does not take what it is sent within the send time-out is given up.
bool write(const std::shared_ptr<OutgoingLink>& link, const Frame& f) {
  if (sendFrame(link->socket.get(), f, kDefaultSendTimeoutMs)) return true;
  close(link);
  return false;
}

// Takes the answers waiting on the connection up to the first one a send awaits (the waiting
// thread looks again when there are more); those no send awaits any more (it timed out) are
// dropped.
void readAnswers(const std::shared_ptr<OutgoingLink>& link) {
  for (;;) {
    Frame f;
    ssize_t n = ::recv(link->socket.get(), &f, sizeof f, MSG_DONTWAIT | MSG_TRUNC);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
      close(link);
      return;
    }
    if (n != static_cast<ssize_t>(sizeof f) || f.kind != kReply) continue;  // not an answer: skipped
    auto it = tlsLinks.awaited.find(f.id);
    if (it == tlsLinks.awaited.end() || it->second.link != link || it->second.done) continue;
    it->second.done = true;
    it->second.verdict = f.handled;
    it->second.result = static_cast<LRESULT>(f.lParam);
    return;
  }
}

// Connections whose owner ended are closed when the thread connects anew, so a long-lived
// sender does not gather one descriptor per program it once talked to.
void closeEnded() {
  std::vector<std::shared_ptr<OutgoingLink>> links;
  std::vector<pollfd> pfds;
  for (const auto& [owner, link] : tlsLinks.byOwner) {
    links.push_back(link);
    pfds.push_back({link->socket.get(), 0, 0});
  }
  if (pfds.empty() || ::poll(pfds.data(), pfds.size(), 0) <= 0) return;
  for (std::size_t i = 0; i < pfds.size(); ++i)
    if (pfds[i].revents & (POLLHUP | POLLERR)) close(links[i]);
}

std::shared_ptr<OutgoingLink> connectTo(std::uint64_t owner, Millis deadline) {
  ThreadLinks& t = tlsLinks;
  if (auto it = t.byOwner.find(owner); it != t.byOwner.end()) return it->second;
  closeEnded();
  sockaddr_un addr;
  if (!socketAddress(WindowRegistry::instance().socketPath(owner), addr)) return nullptr;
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
  auto link = std::make_shared<OutgoingLink>();
  link->socket = std::move(fd);
  link->owner = owner;
  t.byOwner[owner] = link;
  return link;
}

// The owners of the windows sent to. Handles are unique within one registry only: a process
// moved to another runtime folder (tests do) meets the same handles again, of other owners.
std::unordered_map<HWND, std::uint64_t>& knownOwners() {
  ThreadLinks& t = tlsLinks;
  const WindowRegistry* current = &WindowRegistry::instance();
  if (t.ownersRegistry != current) {
    t.owners.clear();
    t.ownersRegistry = current;
  }
  return t.owners;
}

}  // namespace

std::optional<std::uint64_t> ProcessLink::connectedOwner(HWND window) {
  const auto& owners = knownOwners();
  auto it = owners.find(window);
  if (it == owners.end()) return std::nullopt;
  return it->second;
}

SendOutcome ProcessLink::send(std::uint64_t owner, HWND window, UINT msg, WPARAM wParam, LPARAM lParam,
                              Millis timeoutMs, Millis withdrawWaitMs, LRESULT* result) {
  Millis deadline = timeoutMs == kInfinite ? kInfinite : nowMs() + std::max<Millis>(timeoutMs, 0);
  auto link = connectTo(owner, deadline);
  if (!link) return SendOutcome::NotHandled;
  ThreadLinks& t = tlsLinks;
  std::uint64_t id = t.nextId++;
  t.awaited[id] = Awaited{link};
  struct Forget {  // the answer is no longer awaited, whichever way the call ends
    std::uint64_t id;
    ~Forget() { tlsLinks.awaited.erase(id); }
  } forget{id};
  if (!write(link, Frame{kSend, window, msg, 0, id, static_cast<std::int64_t>(wParam), static_cast<std::int64_t>(lParam)}))
    return SendOutcome::NotHandled;
  knownOwners()[window] = owner;

  // While waiting, the thread reads its answers, runs what is sent to its windows and, when
  // it owns windows, reads the requests other programs send them.
  auto answered = [id] { return tlsLinks.awaited.at(id).done; };
  std::vector<ThreadQueue::WaitFd> fds{{link->socket.get(), [link] { readAnswers(link); }}};
  if (int incoming = windowThreadFd(); incoming >= 0) fds.push_back({incoming, [this] { serveIncoming(); }});
  auto queue = ThreadQueue::current();
  bool done = queue->waitRunningSent(deadline, answered, fds);
  if (!done && withdrawWaitMs >= 0) {
    // The withdrawal follows the request on the same connection, so the owner meets it after
    // the request, whether it was running, stopped or busy meanwhile.
    if (write(link, Frame{kWithdraw, window, msg, 0, id, 0, 0}))
      done = queue->waitRunningSent(nowMs() + withdrawWaitMs, answered, fds);
    else
      done = answered();
  }
  const Awaited& a = t.awaited.at(id);
  if (!a.done) return SendOutcome::Unanswered;
  switch (a.verdict) {
    case kHandled:
      if (result) *result = a.result;
      return SendOutcome::Handled;
    case kWithdrawn:
      return SendOutcome::Withdrawn;
    default:
      return SendOutcome::NotHandled;
  }
}

bool ProcessLink::post(std::uint64_t owner, HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto link = connectTo(owner, nowMs() + kDefaultSendTimeoutMs);
  return link && write(link, Frame{kPost, window, msg, 0, 0, static_cast<std::int64_t>(wParam),
                                   static_cast<std::int64_t>(lParam)});
}

}  // namespace platform::win::detail
