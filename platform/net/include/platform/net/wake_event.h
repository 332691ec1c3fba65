#pragma once
// A descriptor another thread can make readable, to wake a thread waiting in a PollSet.

#include "platform/net/unique_fd.h"

namespace platform::net {

class WakeEvent {
 public:
  WakeEvent();  // throws std::system_error when no descriptor can be had
  int fd() const { return fd_.get(); }
  void signal();
  // Takes every signal given so far (the descriptor is no longer readable).
  void drain();

 private:
  UniqueFd fd_;
};

}  // namespace platform::net
