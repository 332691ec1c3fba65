#include "keypadsdk/sdk_logger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include <atomic>

#include <log4cpp/Category.hh>
#include <log4cpp/LayoutAppender.hh>
#include <log4cpp/PatternLayout.hh>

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
  ::close(_fd);
  if (_maxBackupIndex > 0) {
    // Failed renames and deletes are ignored: writing goes on in the reopened file.
    std::remove(backupName(_fileName, _maxBackupIndex, _maxBackupIndexWidth).c_str());
    for (unsigned int i = _maxBackupIndex; i > 1; --i)
      std::rename(backupName(_fileName, i - 1, _maxBackupIndexWidth).c_str(),
                  backupName(_fileName, i, _maxBackupIndexWidth).c_str());
    std::rename(_fileName.c_str(), backupName(_fileName, 1, _maxBackupIndexWidth).c_str());
  }
  _fd = ::open(_fileName.c_str(), _flags, _mode);
}

namespace {
// Loggers alive: the boundary log writes through the category only while it has appenders.
std::atomic<int> liveLoggers{0};
}  // namespace

void LogBoundaryError(const char* where, const char* what) noexcept {
  try {
    std::string line = std::string(where) + ": exception: " + what + "\n";
    if (liveLoggers.load() > 0) log4cpp::Category::getInstance(SdkLogger::kCategory).error(line);
    else platform::debugOutput(line);
  } catch (...) {
    // The log itself failed (no memory): nothing is left to tell.
  }
}

SdkLogger::SdkLogger(const std::string& path, bool fileLogOn, std::size_t maxFileSize) : fileLogOn_(fileLogOn) {
  ++liveLoggers;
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
    fileAppender_ = new MyRollingFileAppender("MyRollingFileAppender", path, maxFileSize, 1);
    auto* layout = new log4cpp::PatternLayout;
    layout->setConversionPattern(kPattern);
    fileAppender_->setLayout(layout);
    category.addAppender(fileAppender_);
  }
}

SdkLogger::~SdkLogger() {
  --liveLoggers;
  log4cpp::Category& category = log4cpp::Category::getInstance(kCategory);
  if (debugAppender_) category.removeAppender(debugAppender_);
  if (fileAppender_) category.removeAppender(fileAppender_);
}

void SdkLogger::logLine(const std::string& text) {
  if (!fileLogOn_) return;
  log4cpp::Category::getInstance(kCategory).info(text);
}

}  // namespace keypad
