#pragma once
// Files of the per-user runtime folder: created 0600, never through a symbolic link, and
// refused when another user owns them or others may use them.

#include <string>

namespace platform::win::detail {

// Opens the file read-write (created when missing; `extraFlags` adds open(2) flags such as
// O_EXCL); -1 when it cannot be opened or is not a private regular file of this user.
int openPrivateFile(const std::string& path, int extraFlags = 0);

}  // namespace platform::win::detail
