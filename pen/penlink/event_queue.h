#pragma once
// The events on their way from the pen libraries' threads to JavaScript: a bounded queue
// (1000 records) between the producing library threads and the one worker that hands records
// to JavaScript. A producer that finds the queue full waits; closing the queue releases every
// waiting producer and the worker.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace penlink {

// One pen event, copied from the library's call (its texts are valid only during the call).
struct PenEventRecord {
  enum Type : std::int32_t {
    coordinate = 0,
    penInfo = 1,
    connect = 2,
    disconnect = 3,
    memoryFillLevel = 4,
    batteryCapacity = 5,
    startError = 6,
    penUp = 50,
    penDown = 60,
  };
  std::int32_t type = 0;
  std::int64_t time = 0;  // for startError: the start result
  std::string pen;
  std::int32_t kind = 0;
  std::string text;        // coordinate, pen up and down: page address, "penUp" or "penDown"
  std::int32_t value = 0;  // pen information: battery; levels: the level
  std::int32_t x = 0;      // pen information: memory percent
  std::int32_t y = 0;      // pen information: memory bytes
  std::uint16_t pressure = 0;
  std::string hardwareVersion;
  std::string softwareVersion;
};

using RecordPtr = std::unique_ptr<PenEventRecord>;

class EventQueue {
 public:
  static constexpr std::size_t kCapacity = 1000;

  // Appends the record, waiting while the queue is full. After close() the record is dropped.
  void PushEvent(RecordPtr record);
  // The oldest record, waiting while the queue is empty; nullptr once the queue is closed.
  RecordPtr take();
  // Releases every waiting producer and the worker; later pushes are dropped.
  void close();
  // Opens the queue again, empty (a new start).
  void reopen();
  std::size_t size();

  // Where the full-queue notice goes (standard output unless a test sets another).
  void setNoticeSink(std::function<void(std::string_view)> sink);

 private:
  std::mutex mutex_;  // guards everything below
  std::condition_variable notEmpty_, notFull_;
  std::deque<RecordPtr> records_;
  bool closed_ = false;
  std::function<void(std::string_view)> notice_;
};

}  // namespace penlink
