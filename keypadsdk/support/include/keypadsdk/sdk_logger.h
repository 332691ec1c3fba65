#pragma once
// The SDK's log: a log4cpp category "PolvaneSDK" with a debugger-output appender and, when
// file logging was on at creation, a rolling file of 10 MiB with one backup.

#include <cstddef>
#include <string>

#include <log4cpp/RollingFileAppender.hh>

namespace keypad {

// Rolls the log over by renaming: "<log>.N-1" -> "<log>.N" ... "<log>" -> "<log>.1".
class MyRollingFileAppender : public log4cpp::RollingFileAppender {
 public:
  MyRollingFileAppender(const std::string& name, const std::string& fileName, std::size_t maxFileSize,
                        unsigned int maxBackupIndex);
  void setMaxBackupIndex(unsigned int maxBackups) override;
  unsigned int getMaxBackupIndex() const override;
  void setMaximumFileSize(std::size_t maxFileSize) override;
  std::size_t getMaxFileSize() const override;
  void rollOver() override;
  // Whether the log file is open for writing (the host's folder may not be writable).
  bool isOpen() const { return _fd >= 0; }
};

class SdkLogger {
 public:
  static constexpr std::size_t kMaxFileSize = 10 * 1024 * 1024;
  static constexpr const char* kCategory = "PolvaneSDK";
  static constexpr const char* kPattern = "[%c]%d %p %t:%m";

  // `fileLogOn` is taken once: turning file logging on later writes nothing.
  SdkLogger(const std::string& path, bool fileLogOn, std::size_t maxFileSize = kMaxFileSize);
  ~SdkLogger();
  SdkLogger(const SdkLogger&) = delete;
  SdkLogger& operator=(const SdkLogger&) = delete;

  // Logs `text` (the caller ends it with a line feed) at INFO when file logging is on and the
  // logger is not closed.
  void logLine(const std::string& text);
  // Ends the logging: waits for lines being written, then takes the appenders away. Later
  // lines are dropped; the object itself may stay (the SDK keeps it for the life of the
  // process, so a host thread still inside an export at exit logs nothing, safely).
  void close();

 private:
  bool fileLogOn_;
  bool closed_ = false;  // under the logging gate (sdk_logger.cpp)
  class DebugOutputAppender* debugAppender_ = nullptr;
  MyRollingFileAppender* fileAppender_ = nullptr;
};

// The SDK's guard at its C boundary writes here: an ERROR line of the SDK's log naming the
// export or thread and what went wrong (the debugger output while no logger exists). Never
// throws.
void LogBoundaryError(const char* where, const char* what) noexcept;

}  // namespace keypad
