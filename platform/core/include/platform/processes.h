#pragma once
// Other processes of the same user, found by their executable or their parents.

#include <string>

namespace platform {

// Ends (SIGKILL) every process of this user whose executable's file name or whole path is
// `exeName` (a path also through links), ignoring ASCII case. Each match is pinned through a
// process descriptor and ended only when its start time is still the one it had when it
// matched, so a process number taken over meanwhile by another program is left alone. True
// when at least one process was ended.
bool killOwnProcessesByName(const std::string& exeName);

// Whether process `pid` is `ancestor` itself or was started by it, directly or through
// processes in between (a launcher script whose program starts the one that shows a window).
// False when `pid` is gone or its chain leaves `ancestor` out.
bool isProcessOrDescendant(int pid, int ancestor);

// Replaces this process with the program at `path` (same process number, environment and open
// descriptors), giving it `argv` with `path` as its first item. SIGTERM, SIGINT and SIGHUP go over
// blocked, so one that comes while the program loads waits for its KeepQuitSignals. Returns
// only when that failed: the reason (the mask as it was).
std::string replaceProcess(const std::string& path, char** argv);

}  // namespace platform
