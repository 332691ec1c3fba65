#include "platform/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::size_t limit, std::string* why,
                                           ReadFailure* failure) {
  if (failure) *failure = ReadFailure::None;
  const auto fail = [&](std::string reason, ReadFailure kind = ReadFailure::Failed) -> std::optional<std::string> {
    if (why) *why = std::move(reason);
    if (failure) *failure = kind;
    return std::nullopt;
  };
  // Opened without blocking, so a FIFO of that name cannot hold the program up in open(2).
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(std::strerror(errno), errno == ENOENT ? ReadFailure::Missing : ReadFailure::Failed);
  struct Close {
    int fd;
    ~Close() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail("it is a folder", ReadFailure::NotRegular);
  if (!S_ISREG(st.st_mode)) return fail("it is not a regular file", ReadFailure::NotRegular);
  const auto tooLarge = [&] { return fail("it is larger than " + std::to_string(limit) + " bytes", ReadFailure::TooLarge); };
  if (static_cast<std::size_t>(st.st_size) > limit) return tooLarge();
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    // A file that grows while it is read is bounded all the same.
    if (static_cast<std::size_t>(n) > limit - bytes.size()) return tooLarge();
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

}  // namespace platform
