// Preloaded into a program by the tests: the program cannot read where its own file lies
// (/proc/self/exe), as when /proc is not mounted. Every other link reads as usual.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <string.h>
#include <unistd.h>

ssize_t readlink(const char* path, char* buf, size_t size) {
  if (path && strcmp(path, "/proc/self/exe") == 0) {
    errno = ENOENT;
    return -1;
  }
  ssize_t (*next)(const char*, char*, size_t) = (ssize_t(*)(const char*, char*, size_t))dlsym(RTLD_NEXT, "readlink");
  if (!next) {
    errno = ENOSYS;
    return -1;
  }
  return next(path, buf, size);
}
