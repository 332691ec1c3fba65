#pragma once
// What the programs ask of the system they run on: the machine, the environment, whether a
// file may be run, who is running.

#include <string>

namespace platform {

// The machine's hardware name as the kernel reports it ("x86_64", "i686", "aarch64"); empty
// when unknown.
std::string machineArchitecture();

// The value of the environment variable; empty when it is not set.
std::string environmentValue(const std::string& name);
// The value of the first environment variable whose name equals `name` ignoring ASCII case,
// as Windows looks variables up; empty when there is none.
std::string environmentValueIgnoringCase(const std::string& name);

// Whether `path` is a regular file (after links) this user may execute.
bool isExecutableFile(const std::string& path);

// The calling process's number, and the calling thread's number as the kernel counts threads
// (what logs show; GetCurrentProcessId and GetCurrentThreadId on Windows).
int currentProcessId();
int currentThreadId();

}  // namespace platform
