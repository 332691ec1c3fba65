#pragma once
// Test support for programs guarded by TZorvOneApp: a test that starts a first instance and
// then a second one must let the first register its receiver before, or the second may win
// the race to be the first instance itself.

#include <sched.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "base/single_instance.h"
#include "platform/clock.h"
#include "platform/win/named_objects.h"

namespace zorv::testing {

// True once a running instance of the program with this GUID has registered the window that
// receives later starts' parameters; false when none did within `timeoutMs` (a bound for a
// broken build, not a measurement).
inline bool WaitForParamsReceiver(const std::string& guid, platform::Millis timeoutMs = 20'000) {
  const platform::Millis deadline = platform::nowMs() + timeoutMs;
  while (platform::nowMs() < deadline) {
    if (auto block = platform::win::NamedMapping::openExisting(guid + guid, TZorvOneApp::kMappingSize)) {
      std::uint32_t receiver = 0;
      std::memcpy(&receiver, block->data(), sizeof receiver);
      if (receiver != 0) return true;
    }
    ::sched_yield();
  }
  return false;
}

}  // namespace zorv::testing
