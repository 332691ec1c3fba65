#include "unpack_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "base/str_fn.h"
#include "base/sys_fn.h"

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

std::vector<std::string> Unpack(const std::string& archivePath, ArchiveFormat format, const std::string& target) {
  std::vector<std::string> problems;
  // The folder is made once an entry is to be written: an archive that cannot be read, or is
  // damaged before its first entry, leaves no folder behind.
  ArchiveReader reader(format);
  if (!reader.OpenFile(archivePath)) return {reader.Error()};
  std::string why;
  const std::string prefix = UsableTarget(target, why);
  if (prefix.empty()) return {why};

  bool made = false;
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
    archive_entry_set_pathname(entry, (prefix + name).c_str());
    if (const char* hardlink = archive_entry_hardlink(entry))
      archive_entry_set_hardlink(entry, (prefix + hardlink).c_str());
    const auto diskError = [&] {
      const char* why = archive_error_string(disk.get());
      return "\"" + name + "\" is not unpacked: " + (why ? why : "it cannot be written");
    };
    if (const int status = archive_write_header(disk.get(), entry); status < ARCHIVE_WARN) {
      problems.push_back(diskError());
      if (status == ARCHIVE_FATAL) break;  // the writer cannot go on
      continue;
    }
    bool written = true;
    const bool read = reader.ReadData([&](std::int64_t offset, const void* bytes, std::size_t size) {
      written = archive_write_data_block(disk.get(), bytes, size, offset) >= ARCHIVE_WARN;
      return written;
    });
    if (!written) problems.push_back(diskError());
    else if (!read) problems.push_back("\"" + name + "\": " + reader.Error());
    if (archive_write_finish_entry(disk.get()) < ARCHIVE_WARN && written && read) problems.push_back(diskError());
    if (!read && written) break;  // the archive's data cannot be trusted past a damaged entry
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
  const std::vector<std::string> problems = Unpack(archive, *format, TargetFolder(archive));
  for (const std::string& problem : problems) std::fprintf(stderr, "unpackdeck: %s: %s\n", archive.c_str(), problem.c_str());
  return problems.empty() ? 0 : kExitUnpackFailed;
}

}  // namespace unpackdeck
