#include "platform/net/wake_event.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace platform::net {

WakeEvent::WakeEvent() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (!fd_) throw std::system_error(errno, std::generic_category(), "eventfd");
}

void WakeEvent::signal() {
  std::uint64_t one = 1;
  // Only a counter at its maximum refuses a write, and then the descriptor is readable anyway.
  (void)!::write(fd_.get(), &one, sizeof one);
}

void WakeEvent::drain() {
  std::uint64_t count;
  (void)!::read(fd_.get(), &count, sizeof count);
}

}  // namespace platform::net
