#pragma once
// How the running program's own path is found (folders::exeDir and exeName read it).

#include <string>
#include <string_view>

namespace platform::folders {

// The program's full path: /proc's link, else the path the kernel started it by (AT_EXECFN)
// joined to the folder it started in when relative; "" when neither tells. Never the current
// folder: the programs load libraries from their own folder.
std::string programPathFrom(std::string_view procLink, std::string_view execFn, std::string_view startFolder);

}  // namespace platform::folders
