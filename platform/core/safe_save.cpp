#include "platform/safe_save.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <streambuf>

namespace platform {
namespace {

namespace fs = std::filesystem;

// An output buffer onto a descriptor that remembers the first failed write: the stream goes
// bad there and writes nothing more, and the save reports that error.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type ch) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(ch);
      pbump(1);
    }
    return traits_type::not_eof(ch);
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  bool drain() {
    if (error_) return false;
    const char* p = pbase();
    std::size_t left = static_cast<std::size_t>(pptr() - pbase());
    while (left > 0) {
      const ssize_t n = ::write(fd_, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : EIO;
        return false;
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return true;
  }

  int fd_;
  int error_ = 0;
  std::array<char, 64 * 1024> buffer_;
};

constexpr std::size_t kSuffixLength = 8;

// The name of a save's temporary files before their random suffix: hidden, and named so that
// no program's pattern for its own files matches a leftover of a crash. Short enough for the
// longest file names.
std::string temporaryPrefix(const fs::path& file) { return "." + file.filename().string().substr(0, 200) + ".save-"; }

// The temporary file of one save: created next to the file (a rename works within one file
// system only), removed again unless it became the file. It is locked while the save runs, so
// the next save tells a leftover of a killed one (the kernel dropped its lock) from a save
// still running.
class TemporaryFile {
 public:
  TemporaryFile(const fs::path& file, mode_t mode) {
    const std::string name = temporaryPrefix(file);
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      path_ = file.parent_path() / (name + randomSuffix());
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) error_ = errno;
    if (fd_ >= 0) ::flock(fd_, LOCK_EX | LOCK_NB);
  }
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && error_ == 0) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  int error() const { return error_; }
  const fs::path& path() const { return path_; }
  // The descriptor is closed; false (errno set) when the close reports a late write error.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  void committed() { committed_ = true; }

 private:
  static std::string randomSuffix() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::array<unsigned char, kSuffixLength> bytes{};
    if (::getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
      // Only the name's uniqueness rests on this, and O_EXCL guards it.
      static unsigned counter = 0;
      const unsigned seed = static_cast<unsigned>(::getpid()) * 7919u + ++counter;
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(seed >> (i * 3));
    }
    std::string out;
    for (unsigned char b : bytes) out += kLetters[b % (sizeof kLetters - 1)];
    return out;
  }

  fs::path path_;
  int fd_ = -1;
  int error_ = 0;
  bool committed_ = false;
};

// Temporary files of earlier saves of the same file that a killed program left: those no
// running save holds locked are removed.
void removeLeftovers(const fs::path& file) {
  const std::string prefix = temporaryPrefix(file);
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + kSuffixLength || name.compare(0, prefix.size(), prefix) != 0) continue;
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st{};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(it->path().c_str());
    ::close(fd);
  }
}

[[noreturn]] void fail(int error, const fs::path& file, const std::string& why = {}) {
  throw ESaveError(error, "cannot save " + file.string() + (why.empty() ? "" : " (" + why + ")"));
}

// The file a save replaces: the target of a symbolic link, so the link survives.
fs::path resolveLink(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(file, ec))) return file;
  fs::path target = fs::weakly_canonical(file, ec);
  return ec ? file : target;
}

}  // namespace

void SaveFileSafely(const fs::path& requested, const std::function<void(std::ostream&)>& writer, mode_t newFileMode) {
  const fs::path file = resolveLink(requested);
  struct stat old{};
  const bool exists = ::stat(file.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) fail(EISDIR, requested);
  if (exists && !S_ISREG(old.st_mode)) fail(EINVAL, requested, "a FIFO, socket or device, not a regular file");
  // Writing in place would fail on a file the user may not write, or one marked read-only
  // (no write bit at all, which binds the administrator too): the rename must not bypass that.
  if (exists && ((old.st_mode & 0222) == 0 || ::access(file.c_str(), W_OK) != 0))
    fail(EACCES, requested, "the file is read-only");

  removeLeftovers(file);
  TemporaryFile temp(file.parent_path().empty() ? fs::path(".") / file : file, newFileMode);
  if (temp.fd() < 0) fail(temp.error(), requested);
  if (exists && ::fchmod(temp.fd(), old.st_mode & 07777) != 0) fail(errno, requested);

  DescriptorBuffer buffer(temp.fd());
  {
    std::ostream out(&buffer);
    writer(out);
    out.flush();
    if (!out) fail(buffer.error() ? buffer.error() : EIO, requested);
  }
  if (::fsync(temp.fd()) != 0) fail(errno, requested);
  if (!temp.close()) fail(errno, requested);
  if (::rename(temp.path().c_str(), file.c_str()) != 0) fail(errno, requested);
  temp.committed();

  // The rename is durable once the folder is on disk too. Some file systems refuse to sync a
  // folder; the file is saved all the same.
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace platform
