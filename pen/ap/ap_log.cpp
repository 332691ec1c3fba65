#include "ap_log.h"

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/details/thread_pool.h>
#include <spdlog/sinks/daily_file_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/folders.h"
#include "platform/system_info.h"

namespace quillet::ap {
namespace {

// "<base>_YYYY-MM-DD_HH-MM.<ext>" after the time at which the file is opened.
struct ApLogFileName {
  static spdlog::filename_t calc_filename(const spdlog::filename_t& filename, const tm& now) {
    spdlog::filename_t base, ext;
    std::tie(base, ext) = spdlog::details::file_helper::split_by_extension(filename);
    return fmt::format("{}_{:04d}-{:02d}-{:02d}_{:02d}-{:02d}{}", base, now.tm_year + 1900, now.tm_mon + 1,
                       now.tm_mday, now.tm_hour, now.tm_min, ext);
  }
};

struct LogState {
  std::mutex mutex;  // guards everything below
  bool opened = false;
  bool enabled = false;
  std::shared_ptr<spdlog::details::thread_pool> pool;
  std::shared_ptr<spdlog::logger> logger;
  std::function<void(LogLevel, std::string_view)> observer;
};

LogState& state() {
  static LogState* s = new LogState;  // outlives every library thread at process exit
  return *s;
}

std::string logFolder() {
  std::string root;
  try {
    root = platform::folders::state();
  } catch (...) {
    root.clear();
  }
  if (root.empty()) return {};
  std::string folder = root + "/" + kApLogFolderName;
  return platform::folders::ensureDir(folder) ? folder : std::string();
}

// Each start of a host begins a file of its own: the oldest go once more than the bound are
// there, before the new one is made.
void pruneOldLogs(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> logs;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("ap_", 0) == 0 && it->path().extension() == ".txt" && it->is_regular_file(ec)) logs.push_back(it->path());
  }
  if (logs.size() < kApLogFilesKept) return;
  std::sort(logs.begin(), logs.end());  // the names sort by the time they were opened at
  for (std::size_t i = 0; i + kApLogFilesKept <= logs.size(); ++i) fs::remove(logs[i], ec);
}

void write(LogLevel level, const char* format, va_list args, std::size_t bufferSize) {
  std::vector<char> text(bufferSize);
  std::vsnprintf(text.data(), text.size(), format, args);
  std::string_view line(text.data());
  std::shared_ptr<spdlog::logger> logger;
  std::function<void(LogLevel, std::string_view)> observer;
  {
    auto& s = state();
    std::lock_guard g(s.mutex);
    if (s.enabled) logger = s.logger;
    observer = s.observer;
  }
  if (logger) {
    if (level == LogLevel::info)
      logger->info(line);
    else
      logger->error(line);
  }
  if (observer) observer(level, line);
}

}  // namespace

void openApLog() {
  auto& s = state();
  std::lock_guard g(s.mutex);
  if (s.opened) return;
  s.opened = true;
  try {
    // Without an application-data folder the base name is "/ap" alone, as the original did.
    const std::string folder = logFolder();
    if (!folder.empty()) pruneOldLogs(folder);
    std::string base = folder + "/ap.txt";
    s.pool = std::make_shared<spdlog::details::thread_pool>(8192, 1);
    auto sink = std::make_shared<spdlog::sinks::daily_file_sink<std::mutex, ApLogFileName>>(base, 1, 0);
    s.logger = std::make_shared<spdlog::async_logger>("ap_logger", sink, s.pool);
    s.logger->set_level(spdlog::level::info);
    s.logger->flush_on(spdlog::level::err);
    s.enabled = true;
  } catch (const std::exception&) {
    s.logger.reset();
    s.pool.reset();
    s.enabled = false;
  }
}

void closeApLog() {
  auto& s = state();
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<spdlog::details::thread_pool> pool;
  {
    std::lock_guard g(s.mutex);
    s.enabled = false;
    logger.swap(s.logger);
    pool.swap(s.pool);
    s.opened = false;
  }
  if (logger) logger->flush();
  pool.reset();  // joins the writer thread after it has written what was queued
  logger.reset();
}

void LogInfo(const char* format, ...) {
  va_list args;
  va_start(args, format);
  write(LogLevel::info, format, args, 5120);
  va_end(args);
}

void LogError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  write(LogLevel::error, format, args, 512);
  va_end(args);
}

void LogBoundaryError(const char* where, const char* what) noexcept {
  try {
    LogError("[%d][%s] exception: %s", platform::currentThreadId(), where, what);
  } catch (...) {
    // The log itself failed (no memory): nothing is left to tell.
  }
}

void setApLogObserver(std::function<void(LogLevel, std::string_view)> observer) {
  auto& s = state();
  std::lock_guard g(s.mutex);
  s.observer = std::move(observer);
}

}  // namespace quillet::ap
