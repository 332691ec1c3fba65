#include "unpack_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <filesystem>
#include <memory>

#include "base/str_fn.h"
#include "base/sys_fn.h"
#include "platform/system_info.h"

namespace unpackdeck {

namespace fs = std::filesystem;

namespace {

// The folder to unpack into, with a trailing '/' (made when the first entry is written); empty,
// with `why`, when it cannot be used.
// The way to it is the user's: links on it (a Downloads folder kept elsewhere) are followed,
// resolved here, as libarchive writes through no link at all. The folder itself must be a real
// folder: a link of its name may come from an archive unpacked before, and a name such as
// "..zip" leaves the folder no name of its own.
std::string UsableTarget(const std::string& target, std::string& why) {
  const auto refuse = [&](std::string reason) {
    why = std::move(reason);
    return std::string();
  };
  const fs::path requested = fs::path(target).parent_path();  // the trailing '/' dropped
  const fs::path name = requested.filename();
  if (name.empty() || name == "." || name == "..") return refuse("the archive's name leaves no name for its folder");
  std::error_code ec;
  const fs::path folder = fs::canonical(requested.parent_path(), ec) / name;
  if (ec) return refuse("cannot reach " + requested.parent_path().string() + ": " + ec.message());
  const fs::file_status st = fs::symlink_status(folder, ec);
  if (!ec && fs::exists(st)) {
    if (fs::is_symlink(st)) return refuse("the target folder " + target + " is not used: it is a symbolic link");
    if (!fs::is_directory(st)) return refuse("the target folder " + target + " is not used: it is no folder");
  }
  return folder.string() + "/";
}

// A name in the entry's folder, short whatever the entry's own name is, for its data until the
// data is whole.
std::string TemporaryBeside(const std::string& file, unsigned serial) {
  return (fs::path(file).parent_path() / (".unpackdeck-" + std::to_string(platform::currentProcessId()) + "-" + std::to_string(serial) + ".part")).string();
}

struct WriterFree {
  void operator()(archive* a) const { archive_write_free(a); }
};

// libarchive's own checks on top of the entry filter: no "..", nothing through a symbolic
// link. Owners, special permission bits and other metadata of the archive are not applied;
// the modification times are.
constexpr int kExtractFlags = ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT;

}  // namespace

std::string TargetFolder(const std::string& archive) {
  const fs::path path(archive);
  fs::path folder = path.parent_path() / zorv::TZorvStrfn::FileNameNoExt(archive);
  return folder.string() + "/";
}

std::uint64_t ExpansionCap(std::uint64_t archiveBytes) {
  constexpr std::uint64_t kRatio = 100;
  constexpr std::uint64_t kFloor = 64ull * 1024 * 1024;
  if (archiveBytes > std::numeric_limits<std::uint64_t>::max() / kRatio) return std::numeric_limits<std::uint64_t>::max();
  return std::max(kFloor, archiveBytes * kRatio);
}

std::vector<std::string> Unpack(const std::string& archivePath, ArchiveFormat format, const std::string& target,
                                std::uint64_t maxExpandedBytes) {
  std::vector<std::string> problems;
  // The folder is made once an entry is to be written: an archive that cannot be read, or is
  // damaged before its first entry, leaves no folder behind.
  ArchiveReader reader(format);
  if (!reader.OpenFile(archivePath)) return {reader.Error()};
  std::string why;
  const std::string prefix = UsableTarget(target, why);
  if (prefix.empty()) return {why};

  bool made = false;
  std::uint64_t expanded = 0;  // bytes of file data written so far
  unsigned temporaries = 0;
  std::unique_ptr<archive, WriterFree> disk(archive_write_disk_new());
  archive_write_disk_set_options(disk.get(), kExtractFlags);

  for (;;) {
    const ArchiveReader::Next next = reader.NextEntry();
    if (next == ArchiveReader::Next::End) break;
    if (next == ArchiveReader::Next::Damaged) {
      problems.push_back(reader.Error());
      break;
    }
    const std::string& name = reader.Name();
    if (reader.Refusal()) {
      problems.push_back("\"" + name + "\" is not unpacked: " + *reader.Refusal());
      continue;
    }
    if (!made) {
      std::error_code ec;
      fs::create_directory(prefix, ec);  // a folder there already is used as it is
      if (ec) {
        problems.push_back("cannot create the folder " + target + ": " + ec.message());
        break;
      }
      made = true;
    }
    archive_entry* entry = reader.Entry();
    // Whatever modes the archive gives, the person unpacking can open, change and remove what
    // was unpacked (a folder of mode 000 could not even be emptied).
    archive_entry_set_perm(entry, archive_entry_perm(entry) | (archive_entry_filetype(entry) == AE_IFDIR ? 0700 : 0600));
    // A file's data goes to a temporary name beside it and takes its own name only once all of
    // it was read, checked and written: a damaged entry, a full disk or a stop leaves no file of
    // zeros or half a file under the real name, and a file there before stays as it was.
    const std::string finalPath = prefix + name;
    const bool viaTemporary = archive_entry_filetype(entry) == AE_IFREG && !archive_entry_hardlink(entry);
    const std::string writeTo = viaTemporary ? TemporaryBeside(finalPath, ++temporaries) : finalPath;
    archive_entry_set_pathname(entry, writeTo.c_str());
    if (const char* hardlink = archive_entry_hardlink(entry))
      archive_entry_set_hardlink(entry, (prefix + hardlink).c_str());
    const auto diskError = [&] {
      const char* why = archive_error_string(disk.get());
      const int code = archive_errno(disk.get());
      return "\"" + name + "\" is not unpacked: " + (why ? why : "it cannot be written") +
             (code > 0 ? std::string(" (") + std::strerror(code) + ")" : std::string());
    };
    const auto dropTemporary = [&] {
      std::error_code ignored;
      if (viaTemporary) fs::remove(writeTo, ignored);
    };
    if (const int status = archive_write_header(disk.get(), entry); status < ARCHIVE_WARN) {
      problems.push_back(diskError());
      dropTemporary();
      if (status == ARCHIVE_FATAL) break;  // the writer cannot go on
      continue;
    }
    bool stored = true, tooMuch = false;
    const bool read = reader.ReadData([&](std::int64_t offset, const void* bytes, std::size_t size) {
      if (size > maxExpandedBytes - expanded) return !(tooMuch = true);
      expanded += size;
      // A short write (a full disk, a file too large for it) comes back as a warning: only OK
      // is all of the block written.
      stored = archive_write_data_block(disk.get(), bytes, size, offset) == ARCHIVE_OK;
      return stored;
    });
    const int diskErrno = archive_errno(disk.get());
    if (tooMuch) {
      problems.push_back("\"" + name + "\" is not unpacked: the archive unpacks to more than " +
                         std::to_string(maxExpandedBytes / (1024 * 1024)) + " MB, more than an archive of its size may; unpacking stopped");
    } else if (!stored) {
      problems.push_back(diskError());
    } else if (!read) {
      problems.push_back("\"" + name + "\": " + reader.Error());
    }
    const int finish = archive_write_finish_entry(disk.get());
    const bool finished = finish >= ARCHIVE_WARN;
    if (!finished && stored && read) problems.push_back(diskError());
    if (finish == ARCHIVE_FATAL) {
      // A file whose data could not all be written cannot be finished (libarchive then fails to
      // give it its full length, and would fail so again at the next entry): the next entries
      // go through a new writer. The old one keeps that file's descriptor, one per such file,
      // until the program ends.
      disk.reset(archive_write_disk_new());
      archive_write_disk_set_options(disk.get(), kExtractFlags);
    }
    if (stored && read && finished) {
      std::error_code ec;
      if (viaTemporary) fs::rename(writeTo, finalPath, ec);
      if (ec) {
        problems.push_back("\"" + name + "\" is not unpacked: it cannot take its name (" + ec.message() + ")");
        dropTemporary();
      }
    } else {
      dropTemporary();
    }
    if (tooMuch) break;
    if (!stored && (diskErrno == ENOSPC || diskErrno == EDQUOT)) break;  // nothing more fits
    if (!read && stored) break;  // the archive's data cannot be trusted past a damaged entry
  }
  if (archive_write_close(disk.get()) < ARCHIVE_WARN) {
    const char* why = archive_error_string(disk.get());
    problems.push_back(why ? why : "the unpacked files cannot be finished");
  }
  return problems;
}

std::optional<int> UnpackArchive(const std::vector<std::string>& params) {
  if (params.size() != 1) return 0;
  std::string archive = zorv::TZorvStrfn::Trim(params[0]);
  const std::optional<ArchiveFormat> format = FormatOf(archive);
  if (!format) {
    zorv::TZorvSysfn::KillProcessByName(kSiblingUnpackerName);
    return std::nullopt;
  }
  std::error_code ec;
  archive = fs::absolute(archive, ec).string();
  if (ec) {
    std::fprintf(stderr, "unpackdeck: no current folder for %s: %s\n", params[0].c_str(), ec.message().c_str());
    return kExitUnpackFailed;
  }
  const std::uintmax_t size = fs::file_size(archive, ec);
  const std::vector<std::string> problems = Unpack(archive, *format, TargetFolder(archive), ExpansionCap(ec ? 0 : size));
  for (const std::string& problem : problems) std::fprintf(stderr, "unpackdeck: %s: %s\n", archive.c_str(), problem.c_str());
  return problems.empty() ? 0 : kExitUnpackFailed;
}

}  // namespace unpackdeck
