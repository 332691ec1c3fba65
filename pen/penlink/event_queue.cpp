#include "event_queue.h"

#include <cstdio>

namespace penlink {
namespace {
constexpr const char* kQueueFullNotice = "队列已满，请等待";
}

void EventQueue::PushEvent(RecordPtr record) {
  std::unique_lock lock(mutex_);
  while (records_.size() >= kCapacity && !closed_) {
    if (notice_) {
      notice_(kQueueFullNotice);
    } else {
      std::fputs(kQueueFullNotice, stdout);
      std::fputs("\n", stdout);
      std::fflush(stdout);
    }
    notFull_.wait(lock);
  }
  if (closed_) return;
  records_.push_back(std::move(record));
  notEmpty_.notify_one();
}

RecordPtr EventQueue::take() {
  std::unique_lock lock(mutex_);
  notEmpty_.wait(lock, [this] { return !records_.empty() || closed_; });
  if (closed_) return nullptr;
  RecordPtr r = std::move(records_.front());
  records_.pop_front();
  notFull_.notify_one();
  return r;
}

void EventQueue::close() {
  std::lock_guard g(mutex_);
  closed_ = true;
  records_.clear();  // records not yet handed on are not delivered
  notEmpty_.notify_all();
  notFull_.notify_all();
}

void EventQueue::reopen() {
  std::lock_guard g(mutex_);
  records_.clear();
  closed_ = false;
}

std::size_t EventQueue::size() {
  std::lock_guard g(mutex_);
  return records_.size();
}

void EventQueue::setNoticeSink(std::function<void(std::string_view)> sink) {
  std::lock_guard g(mutex_);
  notice_ = std::move(sink);
}

}  // namespace penlink
