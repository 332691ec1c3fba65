#pragma once
// Reading a user's file whole (settings, INI and language files, documents, pictures): the
// counterpart of safe_save.h. Only a regular file is read: a FIFO, device, socket or folder of
// that name (or a link to one, such as /dev/zero) is refused before a byte is read, so none
// can hold the program up or fill its memory; and a file larger than the reader's bound is
// refused too.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Bound of the text files a person keeps (settings, INI, string lists): far above any real one.
inline constexpr std::size_t kMaxUserTextFileBytes = std::size_t{16} << 20;
// Bound of the XML documents a program keeps for a person (stroke pages, document records):
// far above any real one (a page of a whole lesson's strokes is a few megabytes).
inline constexpr std::size_t kMaxUserDocumentFileBytes = std::size_t{256} << 20;

enum class ReadFailure { None, Missing, NotRegular, TooLarge, Failed };

// The file's bytes, or nullopt with the reason in `why` and its kind in `failure` (each when
// given): it is missing, is no regular file, holds more than `limit` bytes, or cannot be opened
// or read.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::size_t limit,
                                           std::string* why = nullptr, ReadFailure* failure = nullptr);

}  // namespace platform
