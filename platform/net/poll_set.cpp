#include "platform/net/poll_set.h"

#include <poll.h>

namespace platform::net {

std::size_t PollSet::add(int fd, short interest) {
  short events = 0;
  if (interest & kRead) events |= POLLIN;
  if (interest & kWrite) events |= POLLOUT;
  entries_.push_back({fd, events, 0});
  return entries_.size() - 1;
}

int PollSet::waitOn(Clock& clock, Millis timeoutMs) {
  std::vector<pollfd> fds;
  fds.reserve(entries_.size());
  for (const Entry& e : entries_) fds.push_back({e.fd, e.events, 0});
  int r = clock.poll(fds.data(), fds.size(), timeoutMs == kInfinite ? -1 : timeoutMs);
  for (std::size_t i = 0; i < fds.size(); ++i) entries_[i].revents = r > 0 ? fds[i].revents : 0;
  return r;
}

int PollSet::wait(Millis timeoutMs) { return waitOn(platform::clock(), timeoutMs); }
int PollSet::waitReal(Millis timeoutMs) { return waitOn(platform::realClock(), timeoutMs); }

bool PollSet::readable(std::size_t i) const { return i < entries_.size() && (entries_[i].revents & POLLIN); }
bool PollSet::writable(std::size_t i) const { return i < entries_.size() && (entries_[i].revents & POLLOUT); }
bool PollSet::broken(std::size_t i) const {
  return i < entries_.size() && (entries_[i].revents & (POLLHUP | POLLERR | POLLNVAL));
}

int waitReadableInSignalHandler(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, timeoutMs);
}

namespace {
int waitOne(int fd, short interest, Millis timeoutMs) {
  PollSet set;
  set.add(fd, interest);
  int r = set.wait(timeoutMs);
  return r > 0 ? 1 : r;
}
}  // namespace

int waitReadable(int fd, Millis timeoutMs) { return waitOne(fd, PollSet::kRead, timeoutMs); }
int waitWritable(int fd, Millis timeoutMs) { return waitOne(fd, PollSet::kWrite, timeoutMs); }

}  // namespace platform::net
