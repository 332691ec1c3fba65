#pragma once
// Reading a .zip or .rar archive with libarchive, entry by entry, as Unpackdeck unpacks it:
// only the format the extension names, entry names in UTF-8 (names an archiver did not mark as
// Unicode are the Chinese Windows code page's, CP936, as on the systems that made them), each
// entry checked by the entry filter, and every RAR 4 file's data checked against its CRC.

#include <locale.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct archive;
struct archive_entry;

namespace unpackdeck {

enum class ArchiveFormat { Zip, Rar };

// The format an archive's extension names (".zip", ".rar", any case), nullopt for others.
std::optional<ArchiveFormat> FormatOf(const std::string& path);

class ArchiveReader {
 public:
  explicit ArchiveReader(ArchiveFormat format);
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // Open the archive; false with Error() when it cannot be read as its format.
  bool OpenFile(const std::string& path);
  // The bytes must outlive the reader.
  bool OpenMemory(const void* data, std::size_t size);

  enum class Next { Entry, End, Damaged };
  // The next entry's header (Damaged with Error() when the archive breaks off).
  Next NextEntry();
  archive_entry* Entry() const { return entry_; }
  // The entry's name in UTF-8.
  const std::string& Name() const { return name_; }
  // Why the entry is not to be written, nullopt when it may be.
  const std::optional<std::string>& Refusal() const { return refusal_; }

  // Hands the entry's data to `sink` block by block (offset, bytes, size); false with Error()
  // when the data is damaged (also a RAR 4 CRC that does not match) or the sink said false.
  using Sink = std::function<bool(std::int64_t offset, const void* bytes, std::size_t size)>;
  bool ReadData(const Sink& sink);

  const std::string& Error() const { return error_; }

 private:
  bool Opened(int status);
  bool Fail(const std::string& text);

  ArchiveFormat format_;
  archive* archive_ = nullptr;
  archive_entry* entry_ = nullptr;
  std::string name_;
  std::optional<std::string> refusal_;
  std::string error_;
  // RAR 4: the CRC of each file header in order; the entry's index among them.
  std::optional<std::vector<std::uint32_t>> crcs_;
  std::size_t index_ = 0;
  // Names convert to the thread's locale's code set: UTF-8 while the reader lives.
  locale_t utf8_ = nullptr;
  locale_t before_ = nullptr;
};

}  // namespace unpackdeck
