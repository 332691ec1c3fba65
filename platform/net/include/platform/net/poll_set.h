#pragma once
// Waiting for descriptors. Time-outs run on the clock seam (platform::clock()), so a wait of
// minutes passes at once on a virtual clock; only threads that take no part in the clock (an
// I/O thread waiting on descriptors alone) use waitReal.

#include <cstddef>
#include <vector>

#include "platform/clock.h"

namespace platform::net {

class PollSet {
 public:
  enum Interest : short { kRead = 1, kWrite = 2 };

  void clear() { entries_.clear(); }
  // Watches `fd`; returns its index for the questions below.
  std::size_t add(int fd, short interest = kRead);
  std::size_t size() const { return entries_.size(); }

  // Waits until a descriptor is ready or `timeoutMs` (kInfinite or negative: no limit) passed.
  // Returns the number of ready descriptors, 0 on time-out, -1 on an error (errno is kept).
  int wait(Millis timeoutMs);
  int waitReal(Millis timeoutMs);

  bool readable(std::size_t i) const;
  bool writable(std::size_t i) const;
  // Hung up, failed or not open: a read will tell which.
  bool broken(std::size_t i) const;
  // Readable or broken: something for a reader to look at.
  bool readReady(std::size_t i) const { return readable(i) || broken(i); }

 private:
  struct Entry {
    int fd;
    short events;
    short revents;
  };
  int waitOn(Clock& clock, Millis timeoutMs);
  std::vector<Entry> entries_;
};

// For a crash handler: poll(2) on real time, with no allocation, lock or clock seam.
// 1 readable (or ended), 0 time-out, -1 error.
int waitReadableInSignalHandler(int fd, int timeoutMs);

// One descriptor: 1 ready, 0 time-out, -1 error.
int waitReadable(int fd, Millis timeoutMs);
int waitWritable(int fd, Millis timeoutMs);

}  // namespace platform::net
