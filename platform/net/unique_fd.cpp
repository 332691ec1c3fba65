#include "platform/net/unique_fd.h"

#include <unistd.h>

namespace platform::net {

void UniqueFd::reset(int fd) {
  int old = std::exchange(fd_, fd);
  // close(2) releases the descriptor even when it reports EINTR: never retried.
  if (old >= 0) ::close(old);
}

}  // namespace platform::net
