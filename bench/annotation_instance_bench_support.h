#pragma once
// A running Annotation for the benches of its starts: whether it stands ready to take a later
// start's parameters (its receiver written into the single-instance block).

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/core_testing/child_process.h"

namespace bench_support {

// The single-instance block of Annotation, in the runtime folder's classroom-tools folder.
inline constexpr const char* kAnnotationBlock =
    "{C390B18F-2DB5-4821-92A8-53B0D270B5B4}{C390B18F-2DB5-4821-92A8-53B0D270B5B4}.map";

inline bool receiverRegistered(const std::string& block) {
  std::ifstream in(block, std::ios::binary);
  std::uint32_t receiver = 0;
  return in.read(reinterpret_cast<char*>(&receiver), sizeof receiver) && receiver != 0;
}

// Waits until the instance started with runtime folder `runtime` takes later starts (a start
// before would race it to be first); false when it does not within `limit`.
inline bool waitUntilReceiving(const std::string& runtime, std::chrono::seconds limit) {
  const std::string block = runtime + "/classroom-tools/" + kAnnotationBlock;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!receiverRegistered(block)) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Ends the instance (as a session's end does; killed when it has not within 10 s, so a hung
// one never holds the bench) and removes the folder it ran in.
inline void endInstance(pid_t pid, const std::string& folder) {
  if (pid > 0) platform::testing::EndChild(pid, std::chrono::seconds(10));
  std::error_code ec;
  if (!folder.empty()) std::filesystem::remove_all(folder, ec);
}

}  // namespace bench_support
