#pragma once
// The library's diagnostics: an asynchronous log file "ap_YYYY-MM-DD_HH-MM.txt" (the minute it
// was opened at) in $XDG_STATE_HOME/QuilletPenAP (~/.local/state/QuilletPenAP), a new file at
// each start and every day at 01:00; the newest kApLogFilesKept files are kept. Info and error
// lines; the file is flushed after every error line. When the file cannot be set up, logging
// stays off.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quillet::ap {

enum class LogLevel { info, error };

inline constexpr const char* kApLogFolderName = "QuilletPenAP";
// Files kept in the folder: a start finds at most this many, the new one included.
inline constexpr std::size_t kApLogFilesKept = 10;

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
