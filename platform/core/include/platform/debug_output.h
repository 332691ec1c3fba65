#pragma once
// OutputDebugString's stand-in: text for a debugger goes to stderr, or to a sink a test sets.

#include <functional>
#include <string_view>

namespace platform {

void debugOutput(std::string_view text);
// Replaces the destination (an empty function restores stderr).
void setDebugOutputSink(std::function<void(std::string_view)> sink);

}  // namespace platform
