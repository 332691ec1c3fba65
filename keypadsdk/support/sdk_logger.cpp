#include "keypadsdk/sdk_logger.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include <log4cpp/Category.hh>
#include <log4cpp/LayoutAppender.hh>
#include <log4cpp/PatternLayout.hh>

#include "keypadsdk/library_lifetime.h"
#include "keypadsdk/sdk_config.h"
#include "platform/debug_output.h"

namespace keypad {

// The debugger-output appender: inside a host the text reaches the debugger stand-in only
// when the SDK's debug setting asks for it.
class DebugOutputAppender : public log4cpp::LayoutAppender {
 public:
  explicit DebugOutputAppender(const std::string& name) : LayoutAppender(name) {}
  void close() override {}

 protected:
  void _append(const log4cpp::LoggingEvent& event) override {
    if (sdkConfig().mDebug) platform::debugOutput(_getLayout().format(event));
  }
};

namespace {

unsigned short digitsOf(unsigned int n) {
  unsigned short w = 1;
  while (n >= 10) {
    n /= 10;
    ++w;
  }
  return w;
}

std::string backupName(const std::string& path, unsigned int i, unsigned short width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*u", static_cast<int>(width), i);
  return path + "." + buf;
}

}  // namespace

MyRollingFileAppender::MyRollingFileAppender(const std::string& name, const std::string& fileName,
                                             std::size_t maxFileSize, unsigned int maxBackupIndex)
    : RollingFileAppender(name, fileName, maxFileSize, maxBackupIndex, true, 0644) {
  setMaxBackupIndex(maxBackupIndex);
}

void MyRollingFileAppender::setMaxBackupIndex(unsigned int maxBackups) {
  _maxBackupIndex = maxBackups;
  _maxBackupIndexWidth = maxBackups == 0 ? 1 : digitsOf(maxBackups);
}

unsigned int MyRollingFileAppender::getMaxBackupIndex() const { return _maxBackupIndex; }

void MyRollingFileAppender::setMaximumFileSize(std::size_t maxFileSize) { _maxFileSize = maxFileSize; }

std::size_t MyRollingFileAppender::getMaxFileSize() const { return _maxFileSize; }

void MyRollingFileAppender::rollOver() {
  if (_maxBackupIndex > 0) {
    // Failed renames and deletes are ignored: writing goes on in the reopened file.
    std::remove(backupName(_fileName, _maxBackupIndex, _maxBackupIndexWidth).c_str());
    for (unsigned int i = _maxBackupIndex; i > 1; --i)
      std::rename(backupName(_fileName, i - 1, _maxBackupIndexWidth).c_str(),
                  backupName(_fileName, i, _maxBackupIndexWidth).c_str());
    std::rename(_fileName.c_str(), backupName(_fileName, 1, _maxBackupIndexWidth).c_str());
  }
  // A new file under the name; the old one is closed once it is open.
  reopen();
}

namespace {

// Writes through the category pass this gate: they are counted, and none starts once the last
// open logger is closed, so nothing touches the logging library after that (its own teardown
// at process exit finds no writer and no appender of ours).
struct LogGate {
  std::mutex m;
  std::condition_variable drained;
  int openLoggers = 0;
  int writers = 0;
};

LogGate& gate() {
  static auto* g = keptForTheLibrary(new LogGate);  // never destroyed: lines may come until the process ends
  return *g;
}

// Runs `write` on the category unless no logger is open (or `closed`, when given, is set);
// false when it did not run.
template <typename Write>
bool throughCategory(const bool* closed, Write&& write) {
  LogGate& g = gate();
  {
    std::lock_guard l(g.m);
    if (g.openLoggers == 0 || (closed && *closed)) return false;
    ++g.writers;
  }
  struct Leave {
    LogGate& g;
    ~Leave() {
      std::lock_guard l(g.m);
      if (--g.writers == 0) g.drained.notify_all();
    }
  } leave{g};
  write(log4cpp::Category::getInstance(SdkLogger::kCategory));
  return true;
}

}  // namespace

void LogBoundaryError(const char* where, const char* what) noexcept {
  try {
    std::string line = std::string(where) + ": exception: " + what + "\n";
    if (!throughCategory(nullptr, [&](log4cpp::Category& c) { c.error(line); })) platform::debugOutput(line);
  } catch (...) {
    // The log itself failed (no memory): nothing is left to tell.
  }
}

SdkLogger::SdkLogger(const std::string& path, bool fileLogOn, std::size_t maxFileSize) : fileLogOn_(fileLogOn) {
  log4cpp::Category& category = log4cpp::Category::getInstance(kCategory);
  try {
    debugAppender_ = new DebugOutputAppender("OutputDebugString");
    auto* layout = new log4cpp::PatternLayout;
    layout->setConversionPattern(kPattern);
    debugAppender_->setLayout(layout);
    category.addAppender(debugAppender_);  // the category owns it from here
  } catch (...) {
    std::cout << "can't create osAppender!!!\n";
    debugAppender_ = nullptr;
  }
  if (fileLogOn_) {
    errno = 0;
    fileAppender_ = new MyRollingFileAppender("MyRollingFileAppender", path, maxFileSize, 1);
    const int openError = errno;
    auto* layout = new log4cpp::PatternLayout;
    layout->setConversionPattern(kPattern);
    fileAppender_->setLayout(layout);
    // Said once, where the host's person looks: log lines would otherwise vanish unseen.
    if (!fileAppender_->isOpen())
      std::fprintf(stderr, "PolvaneSDK: the log file %s cannot be opened (%s): nothing is logged to it\n", path.c_str(),
                   std::strerror(openError));
    category.addAppender(fileAppender_);
  }
  std::lock_guard l(gate().m);
  ++gate().openLoggers;
}

SdkLogger::~SdkLogger() { close(); }

void SdkLogger::close() {
  LogGate& g = gate();
  {
    std::unique_lock l(g.m);
    if (closed_) return;
    closed_ = true;
    --g.openLoggers;
    // Lines are short writes; a writer held longer (a thread stopped inside the process's
    // exit) is not waited for: log4cpp itself serialises the appenders' removal.
    g.drained.wait_for(l, std::chrono::seconds(1), [&] { return g.writers == 0; });
  }
  log4cpp::Category& category = log4cpp::Category::getInstance(kCategory);
  if (debugAppender_) category.removeAppender(debugAppender_);
  if (fileAppender_) category.removeAppender(fileAppender_);
  debugAppender_ = nullptr;
  fileAppender_ = nullptr;
}

void SdkLogger::logLine(const std::string& text) {
  if (!fileLogOn_) return;
  throughCategory(&closed_, [&](log4cpp::Category& c) { c.info(text); });
}

}  // namespace keypad
