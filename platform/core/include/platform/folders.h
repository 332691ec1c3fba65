#pragma once
// Where the Windows programs used system folders, we use the XDG folders. Every root can be
// moved by the environment, so tests running in parallel never share state.
// All results are absolute paths without a trailing separator.

#include <string>

namespace platform::folders {

std::string home();          // $HOME, else the password database
std::string appData();       // $XDG_DATA_HOME, else ~/.local/share
std::string config();        // $XDG_CONFIG_HOME, else ~/.config
std::string state();         // $XDG_STATE_HOME, else ~/.local/state (logs, kept between runs)
std::string documents();     // $XDG_DOCUMENTS_DIR, else user-dirs.dirs, else ~/Documents
std::string temp();          // $TMPDIR, else /tmp
std::string exeDir();        // folder of the running program; $CT_EXE_DIR overrides; "" when unknown
std::string exeName();       // file name of the running program ("hubdeck"); "" when unknown
std::string moduleDir(const void* addressInModule);  // folder of the shared object holding the address
// Where the Windows folder and its system folder were: the tree the system's programs live
// under ($CT_SYSTEM_ROOT, else /usr) and the folder of those programs (its bin folder).
std::string systemRoot();
std::string systemPrograms();
// Per-user runtime folder for locks, mappings and sockets: $XDG_RUNTIME_DIR/classroom-tools,
// else /tmp/classroom-tools-<uid>. Created with mode 0700; a folder owned by someone else or
// open to others is refused (std::runtime_error).
std::string runtime();

// A program takes its libraries, pictures and language files from its own folder, never from
// the current one. Called early in main: false when exeDir() cannot tell that folder (no
// /proc, no path the program was started by), after saying so on standard error as
// "<program>: cannot tell where this program lies ..."; the program then ends with 1.
bool requireProgramFolder(const char* program);

// Creates the folder and its missing parents; true when it exists afterwards.
bool ensureDir(const std::string& path);

}  // namespace platform::folders
