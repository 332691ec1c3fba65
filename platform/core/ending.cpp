#include "platform/ending.h"

#include <algorithm>
#include <mutex>

#include "platform/quit_signals.h"

namespace platform {
namespace {

std::mutex connectionsLock;
std::vector<int>& connections() {
  static std::vector<int> fds;
  return fds;
}

}  // namespace

std::vector<pollfd> EndingWatches() {
  std::vector<pollfd> fds;
  if (const int quit = QuitSignalFd(); quit >= 0) fds.push_back({quit, POLLIN, 0});
  std::lock_guard g(connectionsLock);
  // Only the peer's closing: what the server sends meanwhile is the loop's to read.
  for (int fd : connections()) fds.push_back({fd, POLLRDHUP, 0});
  return fds;
}

bool EndingSeen(const pollfd* fds, std::size_t count) {
  return std::any_of(fds, fds + count, [](const pollfd& p) { return p.revents != 0; });
}

bool Ending() {
  std::vector<pollfd> fds = EndingWatches();
  return !fds.empty() && ::poll(fds.data(), fds.size(), 0) > 0 && EndingSeen(fds.data(), fds.size());
}

void WatchConnectionForEnding(int fd) {
  std::lock_guard g(connectionsLock);
  if (std::find(connections().begin(), connections().end(), fd) == connections().end()) connections().push_back(fd);
}

void UnwatchConnectionForEnding(int fd) {
  std::lock_guard g(connectionsLock);
  std::erase(connections(), fd);
}

}  // namespace platform
