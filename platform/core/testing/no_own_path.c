// Preloaded into a program by the tests: the program cannot tell where its own file lies, as
// when /proc is not mounted and the path it was started by is unknown: /proc/self/exe reads as
// missing and the auxiliary vector holds no AT_EXECFN. Every other link and entry reads as usual.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <string.h>
#include <sys/auxv.h>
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

unsigned long getauxval(unsigned long type) {
  if (type == AT_EXECFN) {
    errno = ENOENT;
    return 0;
  }
  unsigned long (*next)(unsigned long) = (unsigned long (*)(unsigned long))dlsym(RTLD_NEXT, "getauxval");
  if (!next) {
    errno = ENOENT;
    return 0;
  }
  return next(type);
}
