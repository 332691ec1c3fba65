#include "office_file_list.h"

#include "platform/main_loop.h"
#include "platform/thread.h"
#include "platform/class_info.h"

namespace hubdeck {

std::recursive_mutex& OfficeListLock() {
  static std::recursive_mutex lock;
  return lock;
}

int IndexOfOfficeFile(const TOfficeFileList& list, const std::string& fileName) {
  std::lock_guard g(OfficeListLock());
  for (std::size_t i = 0; i < list.size(); ++i)
    if (platform::SameText(list[i].FileName, fileName)) return static_cast<int>(i);
  return -1;
}

TDeleteOfficeFileListWorks::~TDeleteOfficeFileListWorks() { Stop(); }

void TDeleteOfficeFileListWorks::Start(std::string fileName, platform::Millis delayMs, OnDone onDone) {
  JoinFinished();
  std::lock_guard g(m_);
  if (stopping_) return;
  Work& work = works_.emplace_back();
  work.thread = platform::startThread("DeleteOfficeFile", [this, &work, fileName = std::move(fileName), delayMs,
                                                           onDone = std::move(onDone)] {
    Run(work, fileName, delayMs, onDone);
  });
}

void TDeleteOfficeFileListWorks::Run(Work& work, const std::string& fileName, platform::Millis delayMs,
                                     const OnDone& onDone) {
  bool stop = false;
  {
    std::unique_lock l(m_);
    if (delayMs > 0) changed_.waitFor(l, delayMs, [&] { return stopping_; });
    stop = stopping_;
  }
  if (!stop) {
    {
      std::lock_guard g(OfficeListLock());
      for (std::size_t i = list_.size(); i-- > 0;)
        if (platform::SameText(list_[i].FileName, fileName)) {
          list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
    }
    try {
      // A stop withdraws the call while it waits, so Stop() on the loop thread joins at once.
      if (loop_) loop_->runOnMainAndWait([&] { onDone(fileName); }, stopSource_.get_token());
      else onDone(fileName);
    } catch (const std::exception&) {
      // The on-done call logs its own errors; nothing may escape a thread.
    }
  }
  std::lock_guard g(m_);
  work.finished = true;
  changed_.notifyAll();
}

void TDeleteOfficeFileListWorks::Stop() {
  {
    std::lock_guard g(m_);
    stopping_ = true;
  }
  stopSource_.request_stop();
  changed_.notifyAll();
  {
    std::unique_lock l(m_);
    for (Work& work : works_) changed_.wait(l, [&] { return work.finished; });
  }
  JoinFinished();
}

bool TDeleteOfficeFileListWorks::Busy() {
  std::lock_guard g(m_);
  for (const Work& work : works_)
    if (!work.finished) return true;
  return false;
}

void TDeleteOfficeFileListWorks::JoinFinished() {
  std::list<Work> done;
  {
    std::lock_guard g(m_);
    for (auto it = works_.begin(); it != works_.end();) {
      auto next = std::next(it);
      if (it->finished) done.splice(done.end(), works_, it);
      it = next;
    }
  }
  for (Work& work : done)
    if (work.thread.joinable()) work.thread.join();
}

}  // namespace hubdeck
