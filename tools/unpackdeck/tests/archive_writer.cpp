#include "archive_writer.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <zlib.h>

#include <fstream>

#include "platform/little_endian.h"

namespace unpackdeck::testing {
namespace {

using platform::PutLe16;
using platform::PutLe32;
using Bytes = std::vector<std::uint8_t>;

// 2024-01-01 00:00:00 as MS-DOS date (high word) and time (low word).
constexpr std::uint32_t kDosDateTime = ((2024 - 1980) << 25) | (1 << 21) | (1 << 16);

std::uint32_t Crc(const ArchiveEntry& e) {
  const auto crc = static_cast<std::uint32_t>(
      ::crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
  return e.badCrc ? crc ^ 0x1 : crc;
}

mode_t ModeOf(const ArchiveEntry& e) { return e.mode ? e.mode : S_IFREG | 0644; }

void Append(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

void Save(const std::filesystem::path& file, const Bytes& bytes) {
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// A RAR 4 block: its CRC is the low half of the CRC-32 of the header after the CRC field.
void PutRarBlock(Bytes& out, const Bytes& headerAfterCrc) {
  const std::uint32_t crc = static_cast<std::uint32_t>(
      ::crc32(0, headerAfterCrc.data(), static_cast<uInt>(headerAfterCrc.size())));
  PutLe16(out, crc & 0xFFFF);
  out.insert(out.end(), headerAfterCrc.begin(), headerAfterCrc.end());
}

// The entry's data as the ZIP holds it: stored, or raw deflate.
std::string Packed(const ArchiveEntry& e) {
  if (!e.deflated) return e.data;
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string packed(deflateBound(&z, static_cast<uLong>(e.data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(e.data.data()));
  z.avail_in = static_cast<uInt>(e.data.size());
  z.next_out = reinterpret_cast<Bytef*>(packed.data());
  z.avail_out = static_cast<uInt>(packed.size());
  deflate(&z, Z_FINISH);
  packed.resize(z.total_out);
  deflateEnd(&z);
  return packed;
}

}  // namespace

void WriteZip(const std::filesystem::path& file, const std::vector<ArchiveEntry>& entries) {
  constexpr std::uint16_t kUtf8Names = 0x0800;
  Bytes out, central;
  for (const ArchiveEntry& e : entries) {
    const std::uint16_t flags = e.unicodeName ? kUtf8Names : 0;
    const auto offset = static_cast<std::uint32_t>(out.size());
    const auto size = static_cast<std::uint32_t>(e.data.size());
    const std::string packed = Packed(e);
    const auto packedSize = static_cast<std::uint32_t>(packed.size());
    const std::uint16_t method = e.deflated ? 8 : 0;
    PutLe32(out, 0x04034B50);
    PutLe16(out, 20);
    PutLe16(out, flags);
    PutLe16(out, method);
    PutLe32(out, kDosDateTime);
    PutLe32(out, Crc(e));
    PutLe32(out, packedSize);
    PutLe32(out, size);
    PutLe16(out, static_cast<std::uint16_t>(e.name.size()));
    PutLe16(out, 0);
    Append(out, e.name);
    Append(out, packed);

    PutLe32(central, 0x02014B50);
    PutLe16(central, e.mode ? (3 << 8) | 20 : 20);  // made on Unix when the entry has a mode
    PutLe16(central, 20);
    PutLe16(central, flags);
    PutLe16(central, method);
    PutLe32(central, kDosDateTime);
    PutLe32(central, Crc(e));
    PutLe32(central, packedSize);
    PutLe32(central, size);
    PutLe16(central, static_cast<std::uint16_t>(e.name.size()));
    for (int i = 0; i < 4; ++i) PutLe16(central, 0);  // extra, comment, disk, internal attributes
    PutLe32(central, static_cast<std::uint32_t>(e.mode) << 16);  // external attributes: the Unix mode
    PutLe32(central, offset);
    Append(central, e.name);
  }
  const auto centralOffset = static_cast<std::uint32_t>(out.size());
  out.insert(out.end(), central.begin(), central.end());
  PutLe32(out, 0x06054B50);
  PutLe16(out, 0);
  PutLe16(out, 0);
  PutLe16(out, static_cast<std::uint16_t>(entries.size()));
  PutLe16(out, static_cast<std::uint16_t>(entries.size()));
  PutLe32(out, static_cast<std::uint32_t>(central.size()));
  PutLe32(out, centralOffset);
  PutLe16(out, 0);
  Save(file, out);
}

void WriteRar4(const std::filesystem::path& file, const std::vector<ArchiveEntry>& entries) {
  Bytes out{0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};  // the marker block
  Bytes main{0x73};                                     // archive header: no flags
  PutLe16(main, 0);
  PutLe16(main, 13);
  PutLe16(main, 0);
  PutLe32(main, 0);
  PutRarBlock(out, main);
  for (const ArchiveEntry& e : entries) {
    constexpr std::uint16_t kHasDataSize = 0x8000;
    const auto size = static_cast<std::uint32_t>(e.data.size());
    Bytes head{0x74};
    PutLe16(head, kHasDataSize);
    PutLe16(head, static_cast<std::uint16_t>(32 + e.name.size()));
    PutLe32(head, size);  // packed size
    PutLe32(head, size);  // unpacked size
    head.push_back(3);    // written on Unix: names use '/'
    PutLe32(head, Crc(e));
    PutLe32(head, kDosDateTime);
    head.push_back(20);    // needs RAR 2.0 to unpack
    head.push_back(0x30);  // stored
    PutLe16(head, static_cast<std::uint16_t>(e.name.size()));
    PutLe32(head, ModeOf(e));
    Append(head, e.name);
    PutRarBlock(out, head);
    Append(out, e.data);
  }
  Bytes end{0x7B};
  PutLe16(end, 0x4000);
  PutLe16(end, 7);
  PutRarBlock(out, end);
  Save(file, out);
}

void WriteTar(const std::filesystem::path& file, const std::vector<ArchiveEntry>& entries) {
  archive* tar = archive_write_new();
  archive_write_set_format_pax_restricted(tar);
  archive_write_open_filename(tar, file.c_str());
  for (const ArchiveEntry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_mode(entry, ModeOf(e));
    if (S_ISCHR(ModeOf(e)) || S_ISBLK(ModeOf(e))) archive_entry_set_rdev(entry, makedev(1, 3));
    if (S_ISREG(ModeOf(e))) archive_entry_set_size(entry, static_cast<la_int64_t>(e.data.size()));
    archive_write_header(tar, entry);
    if (S_ISREG(ModeOf(e))) archive_write_data(tar, e.data.data(), e.data.size());
    archive_entry_free(entry);
  }
  archive_write_close(tar);
  archive_write_free(tar);
}

}  // namespace unpackdeck::testing
