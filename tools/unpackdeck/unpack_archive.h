#pragma once
// Unpackdeck's one job: a .zip or .rar archive unpacked into a folder beside it named after the
// archive ("/d/Unit 3.zip" into "/d/Unit 3/"), by the outside unpacker, Debian's bsdtar
// (libarchive reads both formats). The unpacker gets an argument vector, never a command text,
// and keeps its defaults that refuse entries with ".." and make absolute names relative, so
// nothing is written outside the target folder. Existing files there are overwritten.

#include <optional>
#include <string>
#include <vector>

namespace unpackdeck {

constexpr const char* kUnpackdeckGuid = "{DDC02816-5E1B-4965-9D11-762E2C3EDFA3}";
// A sibling unpacking program of the teaching product, ended when a start names no archive.
constexpr const char* kSiblingUnpackerName = "ZorvWinRARZIP.exe";

// Exit codes besides 0.
constexpr int kExitUnpackFailed = 1;     // the unpacker ran and reported failure
constexpr int kExitUnpackerMissing = 2;  // the unpacker could not be started

// $CT_UNPACKER_PROGRAM, else /usr/bin/bsdtar.
std::string UnpackerProgram();
// The archive's folder + its name without the extension + "/".
std::string TargetFolder(const std::string& archive);
// The unpacker's argument vector: extract the archive, folders and all, into the target,
// without restoring owners or special permission bits.
std::vector<std::string> UnpackerArguments(const std::string& archive, const std::string& target);
// Starts the unpacker in Unpackdeck's folder and waits for its end: its exit code, or
// kExitUnpackerMissing when it could not start.
int RunUnpacker(const std::vector<std::string>& argv);

// One start's parameters. Anything but exactly one parameter: end with 0. One parameter,
// trimmed, whose extension is not ".zip" or ".rar" (any case): the sibling unpacker's processes
// are ended and the program keeps running (nullopt). An archive (relative paths taken from the
// current folder): its target folder is made when missing, the unpacker runs, and the program
// ends with 0 when it succeeded, else with the code above.
std::optional<int> UnpackArchive(const std::vector<std::string>& params);

}  // namespace unpackdeck
