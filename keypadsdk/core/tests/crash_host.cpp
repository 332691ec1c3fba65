// A host program that loads libPolvaneSDK.so, starts the SDK and then crashes on purpose, for
// the crash report tests: crash_host <segv|bus|fpe|ill|abort|overflow|callback-overflow> <log folder> [off|chain]
//   callback-overflow overflows the stack in the host's log callback, on an SDK thread
//   off    switches crash reports off before the SDK starts
//   chain  installs the host's own SIGSEGV handler first (it prints and exits with 42)
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void hostHandler(int) {
  const char text[] = "host handler\n";
  ssize_t w = write(1, text, sizeof text - 1);
  (void)w;
  _exit(42);
}

__attribute__((noinline)) void crashBySegv() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(page) = 1;
}

__attribute__((noinline)) void crashByBus(const char* folder) {
  // Reading a mapped page beyond the end of an empty file.
  std::string path = std::string(folder) + "/empty.bin";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
  std::printf("%d\n", *static_cast<volatile int*>(page));
}

volatile int neverReached = -1;

__attribute__((noinline)) int overflow(int depth) {
  if (depth == neverReached) return 0;
  volatile char pad[1024];
  pad[0] = static_cast<char>(depth);
  return overflow(depth + 1) + pad[0];
}

__attribute__((noinline)) void crashNow(const char* how, const char* folder) {
  if (!std::strcmp(how, "segv")) crashBySegv();
  if (!std::strcmp(how, "bus")) crashByBus(folder);
  if (!std::strcmp(how, "fpe")) raise(SIGFPE);
  if (!std::strcmp(how, "ill")) __builtin_trap();
  if (!std::strcmp(how, "abort")) std::abort();
  if (!std::strcmp(how, "overflow")) std::printf("%d\n", overflow(0));
}

void overflowInCallback(const char*) { std::printf("%d\n", overflow(0)); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  prctl(PR_SET_DUMPABLE, 0);  // no core files from the tests
  const std::string option = argc > 3 ? argv[3] : "";
  if (option == "chain") signal(SIGSEGV, hostHandler);

  void* lib = dlopen(POLVANE_SDK_PATH, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 3;
  }
  auto setConfig = reinterpret_cast<void (*)(int, const char*)>(dlsym(lib, "SetSDKConfig"));
  auto check = reinterpret_cast<int (*)()>(dlsym(lib, "CheckBaseConnection"));
  if (!setConfig || !check) return 4;
  setConfig(100, (std::string(argv[2]) + "/PolvaneSDKV2.log").c_str());
  if (option == "off") setConfig(1, "");
  check();  // starts the SDK
  std::fflush(stdout);
  if (!std::strcmp(argv[1], "callback-overflow")) {
    auto setLogCallback = reinterpret_cast<void* (*)(void (*)(const char*))>(dlsym(lib, "SetLogEventCallBack"));
    auto setLogOn = reinterpret_cast<int (*)(int)>(dlsym(lib, "SetLogOn"));
    if (!setLogCallback || !setLogOn) return 4;
    setLogCallback(overflowInCallback);
    setLogOn(1);  // the dispatcher logs the new mode through the callback
    for (;;) pause();
  }
  crashNow(argv[1], argv[2]);
  return 0;
}
