#pragma once
// Threads of the system: named (as a debugger shows them) and taking part in the clock seam,
// so virtual time waits for them while they run.

#include <functional>
#include <string>
#include <thread>

namespace platform {

// Linux keeps at most 15 characters of a thread name; longer names are shortened to that.
std::string kernelThreadName(const std::string& name);

// Names the calling thread; the full name (up to 127 bytes) stays readable through
// currentThreadName().
void setCurrentThreadName(const std::string& name);
std::string currentThreadName();

// Starts `body` on a new thread named `name` that takes part in the process clock.
std::thread startThread(std::string name, std::function<void()> body);
std::jthread startJThread(std::string name, std::function<void(std::stop_token)> body);

}  // namespace platform
