#pragma once
// The one way a user's file is written: the bytes go to a temporary file in the same folder,
// which is flushed to disk and renamed over the old file. Readers (other programs too) see the
// old file or the new one, never a missing or half-written one, and a failed save leaves the
// old file as it was.

#include <string>
#include <string_view>

namespace platform {

// Replaces (or creates) the file with the bytes; the file gets mode 0600. False when anything
// failed, with the reason in `error` when given; the temporary file is removed then.
bool saveFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace platform
