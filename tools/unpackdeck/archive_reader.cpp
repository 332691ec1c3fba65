#include "archive_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>

#include "base/str_fn.h"
#include "entry_filter.h"
#include "rar4_headers.h"

namespace unpackdeck {

std::optional<ArchiveFormat> FormatOf(const std::string& path) {
  switch (zorv::TZorvStrfn::IndexOfText(zorv::TZorvStrfn::ExtractFileExt(path), {".zip", ".rar"}, false)) {
    case 0: return ArchiveFormat::Zip;
    case 1: return ArchiveFormat::Rar;
    default: return std::nullopt;
  }
}

ArchiveReader::ArchiveReader(ArchiveFormat format) : format_(format) {
  utf8_ = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  if (utf8_) before_ = ::uselocale(utf8_);
  archive_ = archive_read_new();
  if (format_ == ArchiveFormat::Zip) {
    archive_read_support_format_zip(archive_);
  } else {
    archive_read_support_format_rar(archive_);
    archive_read_support_format_rar5(archive_);
  }
  // Names without the archiver's Unicode mark are in the code page of the Chinese Windows the
  // archives are made on; an entry's own Unicode name (ZIP's UTF-8 flag, RAR's Unicode name)
  // wins over it.
  archive_read_set_options(archive_, "hdrcharset=CP936");
}

ArchiveReader::~ArchiveReader() {
  archive_read_free(archive_);
  if (utf8_) {
    ::uselocale(before_);
    ::freelocale(utf8_);
  }
}

bool ArchiveReader::Fail(const std::string& text) {
  error_ = text;
  return false;
}

bool ArchiveReader::Opened(int status) {
  if (status == ARCHIVE_OK || status == ARCHIVE_WARN) return true;
  const char* why = archive_error_string(archive_);
  return Fail(std::string("it is no ") + (format_ == ArchiveFormat::Zip ? "ZIP" : "RAR") + " archive or it is damaged" +
              (why ? std::string(" (") + why + ")" : std::string()));
}

bool ArchiveReader::OpenFile(const std::string& path) {
  // A path that names no readable file is said as such, not as a damaged archive.
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return Fail("it cannot be read (" + (ec ? ec.message() : "No such file or directory") + ")");
  if (!std::filesystem::is_regular_file(status)) return Fail("it is no file");
  if (format_ == ArchiveFormat::Rar) {
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
      crcs_ = Rar4FileCrcs([file](std::uint64_t offset, void* buffer, std::size_t size) {
        return ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(buffer, 1, size, file) == size;
      });
      std::fclose(file);
    }
  }
  return Opened(archive_read_open_filename(archive_, path.c_str(), 64 * 1024));
}

bool ArchiveReader::OpenMemory(const void* data, std::size_t size) {
  if (format_ == ArchiveFormat::Rar) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    crcs_ = Rar4FileCrcs([bytes, size](std::uint64_t offset, void* buffer, std::size_t n) {
      if (offset > size || n > size - offset) return false;
      std::copy_n(bytes + offset, n, static_cast<unsigned char*>(buffer));
      return true;
    });
  }
  return Opened(archive_read_open_memory(archive_, data, size));
}

ArchiveReader::Next ArchiveReader::NextEntry() {
  if (entry_) ++index_;
  refusal_.reset();
  const int status = archive_read_next_header(archive_, &entry_);
  if (status == ARCHIVE_EOF) return Next::End;
  if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
    const char* why = archive_error_string(archive_);
    Fail(std::string("the archive is damaged") + (why ? std::string(" (") + why + ")" : std::string()));
    return Next::Damaged;
  }
  const char* name = archive_entry_pathname(entry_);
  const char* symlink = archive_entry_symlink(entry_);
  const char* hardlink = archive_entry_hardlink(entry_);
  name_ = name ? name : "";
  // No name at all comes back when it could not be converted from its code page.
  refusal_ = name ? EntryRefusal({name_, archive_entry_filetype(entry_), symlink ? symlink : "", hardlink ? hardlink : ""})
                  : "its name cannot be read";
  return Next::Entry;
}

bool ArchiveReader::ReadData(const Sink& sink) {
  // A RAR 4 file's data is checked against its header's CRC (a RAR 5 or ZIP reader checks its
  // own); an archive whose headers could not be listed has no CRC to check against.
  const bool checkCrc = crcs_ && archive_format(archive_) == ARCHIVE_FORMAT_RAR &&
                        archive_entry_filetype(entry_) == AE_IFREG && index_ < crcs_->size();
  uLong crc = crc32(0, nullptr, 0);
  std::int64_t expectedOffset = 0;
  for (;;) {
    const void* block = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    const int status = archive_read_data_block(archive_, &block, &size, &offset);
    if (status == ARCHIVE_EOF) break;
    // A warning here is damage too (libarchive reports a ZIP's CRC error as one).
    if (status != ARCHIVE_OK) {
      const char* why = archive_error_string(archive_);
      return Fail(std::string("its data is damaged") + (why ? std::string(" (") + why + ")" : std::string()));
    }
    if (checkCrc) {
      // Holes (sparse data) are zeros.
      for (; expectedOffset < offset; ++expectedOffset) crc = crc32(crc, reinterpret_cast<const Bytef*>("\0"), 1);
      crc = crc32(crc, static_cast<const Bytef*>(block), static_cast<uInt>(size));
      expectedOffset = offset + static_cast<std::int64_t>(size);
    }
    if (size > 0 && !sink(offset, block, size)) return false;
  }
  if (checkCrc && crc != (*crcs_)[index_]) return Fail("its data is damaged (CRC error)");
  return true;
}

}  // namespace unpackdeck
