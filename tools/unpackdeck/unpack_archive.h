#pragma once
// Unpackdeck's one job: a .zip or .rar archive unpacked into a folder beside it named after the
// archive ("/d/Unit 3.zip" into "/d/Unit 3/"), through libarchive. Archives are downloaded
// from anywhere, so nothing of one is written outside the target folder: only files, folders
// and links that stay inside are made, never through a symbolic link. Links on the way to the
// target folder are the user's and followed; a target folder that is itself a symbolic link, or
// an archive name that leaves no folder name ("..zip"), is refused. Existing files there are
// overwritten.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive_reader.h"

namespace unpackdeck {

constexpr const char* kUnpackdeckGuid = "{DDC02816-5E1B-4965-9D11-762E2C3EDFA3}";
// A sibling unpacking program of the teaching product, ended when a start names no archive.
constexpr const char* kSiblingUnpackerName = "ZorvWinRARZIP.exe";

// Exit code when the unpack failed or was incomplete: a damaged archive, refused entries, a
// target folder that cannot be made or is refused.
constexpr int kExitUnpackFailed = 1;

// The archive's folder + its name without the extension + "/".
std::string TargetFolder(const std::string& archive);

// How many bytes of files an archive of that size may unpack to: 100 times its size, at least
// 64 MB. More is a "zip bomb" (a 1 MB archive of zeros unpacks to 1 GB) or no archive for
// lessons.
std::uint64_t ExpansionCap(std::uint64_t archiveBytes);

// Unpacks the archive (an absolute path) into the target folder (made when missing): what
// went wrong, one text per problem, empty when every entry was written. A file takes its name
// only once all its data was read, checked and written (a damaged entry, a full disk or a file
// past `maxExpandedBytes` leaves nothing under its name); entries already written stay when a
// later one fails. Unpacking stops at the first file that would pass `maxExpandedBytes` in all,
// and when the disk is full.
std::vector<std::string> Unpack(const std::string& archive, ArchiveFormat format, const std::string& target,
                                std::uint64_t maxExpandedBytes);

// One start's parameters. Anything but exactly one parameter: end with 0. One parameter,
// trimmed, whose extension is not ".zip" or ".rar" (any case): the sibling unpacker's processes
// are ended and the program keeps running (nullopt). An archive (relative paths taken from the
// current folder) is unpacked: 0 when all went well, else kExitUnpackFailed with the reasons
// on standard error.
std::optional<int> UnpackArchive(const std::vector<std::string>& params);

}  // namespace unpackdeck
