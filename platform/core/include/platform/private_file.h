#pragma once
// Files only their user may read or write: created 0600, never through a symbolic link, and
// refused when another user owns them or others may use them. The runtime folder's records
// and the pictures a document passes through the shared temporary folder are such files.

#include <string>

namespace platform {

// Opens the file read-write (created when missing; `extraFlags` adds open(2) flags such as
// O_EXCL); -1 when it cannot be opened or is not a private regular file of this user.
int openPrivateFile(const std::string& path, int extraFlags = 0);

// Writes `content` into a file made new at `path` (never an existing file or a link planted
// under the name). Throws std::runtime_error naming the file when it cannot.
void writeNewPrivateFile(const std::string& path, const std::string& content);

}  // namespace platform
