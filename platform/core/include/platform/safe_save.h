#pragma once
// Saving a user's file so that no failure loses it: documents, stroke files, records, settings,
// INI and language files, pictures and the registry all go through SaveFileSafely. Writing in
// place truncates the old file first, so a crash or a full disk half-way left the user with
// nothing; here the old file is replaced only once the new one is wholly on disk.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <system_error>

namespace platform {

// A save that did not happen: the file was left as it was. code() is the system's error.
class ESaveError : public std::system_error {
 public:
  ESaveError(int error, const std::string& what) : std::system_error(error, std::generic_category(), what) {}
};

// Writes `file` anew: `writer` fills a stream onto a temporary file in the same folder, which
// is flushed to disk and renamed over `file`; the folder is flushed after, so the rename
// survives a power cut. Readers see the old file or the new one, never a part.
//
// On any failure (the temporary file cannot be made, the writer throws, a write fails half-way
// such as on a full disk, the flush or the rename fails) the temporary file is removed, `file`
// stays byte for byte as it was, and the error is reported: the writer's own exception as it
// was thrown, ESaveError for the system's errors ("cannot save <file>: <reason>").
//
// A save that was killed half-way leaves its hidden temporary file (".<name>.save-" and a
// random suffix); the next save of the same file removes those no running save holds.
//
// The folder must exist. A file that is no regular file, or that could not be written in place
// (the user lacks write permission, or it has no write bit at all: read-only), is refused with
// the file as it was. An existing file keeps its permission bits; a new one gets
// `newFileMode` less the umask. A symbolic link is followed: its target is replaced and the
// link stays a link.
void SaveFileSafely(const std::filesystem::path& file, const std::function<void(std::ostream&)>& writer,
                    mode_t newFileMode = 0666);

}  // namespace platform
