#pragma once
// The library's diagnostics: an asynchronous daily log file "ap_YYYY-MM-DD_HH-MM.txt" in
// <application data>/ap_logs, a new file every day at 01:00. Info and error lines; the file
// is flushed after every error line. When the file cannot be set up, logging stays off.

#include <functional>
#include <string>
#include <string_view>

namespace quillet::ap {

enum class LogLevel { info, error };

// Opens the log (once per process; later calls do nothing).
void openApLog();
// Flushes and closes the log file (the library's unload).
void closeApLog();

// printf-style lines; info texts are cut at 5119 characters, error texts at 511.
void LogInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The library's guard at its C boundary writes here: an error line naming the export or
// thread and what went wrong. Never throws.
void LogBoundaryError(const char* where, const char* what) noexcept;

// Every line also goes to this observer while one is set (tests read the log through it).
void setApLogObserver(std::function<void(LogLevel, std::string_view)> observer);

}  // namespace quillet::ap
