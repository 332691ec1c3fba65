// ap_demo_host: a minimal host of libQuilletPenAP.so, as a native program loads it: by name,
// from its own folder. Prints every pen event, asks each connected pen for its data, and stops
// the library after the first pen up (or after --seconds).

#include <dlfcn.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "pen/digital_pen_ap.h"
#include "platform/folders.h"

namespace {

std::mutex mutex;
std::condition_variable done;
bool penUp = false;
DigitalPenAP* pen = nullptr;
void (*beginData)(DigitalPenAP*, const char*) = nullptr;

void onConnect(int64_t t, const char* name, int kind) {
  std::printf("host: connect      %s kind %d at %lld\n", name, kind, static_cast<long long>(t));
  beginData(pen, name);
}
void onDisconnect(int64_t, const char* name, int) { std::printf("host: disconnect   %s\n", name); }
void onDown(int64_t t, const char* name, int) {
  std::printf("host: pen down     %s pen time %lld\n", name, static_cast<long long>(t));
}
void onUp(int64_t t, const char* name, int) {
  std::printf("host: pen up       %s pen time %lld\n", name, static_cast<long long>(t));
  std::lock_guard g(mutex);
  penUp = true;
  done.notify_all();
}
void onPoint(int64_t t, const char* name, int, const char* page, int x, int y, int p) {
  std::printf("host: coordinate   %s page %s x %d y %d pressure %d\n", name, page, x, y, p);
}
void onInfo(int64_t, const char* name, int, const char* mac, int battery, int memoryPercent, int memoryBytes,
            const char* hw, const char* sw) {
  std::printf("host: information  %s mac %s battery %d%% memory %d%% (%d bytes) hw %s sw %s\n", name, mac, battery,
              memoryPercent, memoryBytes, hw, sw);
}

template <class F>
F symbol(void* lib, const char* name) {
  return reinterpret_cast<F>(dlsym(lib, name));
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  int seconds = argc > 2 && std::string(argv[1]) == "--seconds" ? std::atoi(argv[2]) : 30;
  const std::string path = platform::folders::exeDir() + "/libQuilletPenAP.so";
  void* lib = dlopen(path.c_str(), RTLD_NOW);
  if (!lib) {
    std::fprintf(stderr, "host: %s\n", dlerror());
    return 1;
  }
  auto create = symbol<DigitalPenAP* (*)()>(lib, "getDigitalPenAPInstance");
  auto destroy = symbol<void (*)(DigitalPenAP**)>(lib, "destoryDigitalPenAP");
  auto start = symbol<int (*)(DigitalPenAP*)>(lib, "startPenAP");
  auto stop = symbol<void (*)(DigitalPenAP*)>(lib, "stopPenAP");
  beginData = symbol<void (*)(DigitalPenAP*, const char*)>(lib, "beginGetPenData");
  pen = create();
  symbol<void (*)(DigitalPenAP*, PenEventHandler)>(lib, "setPenConnectEventHandlerAP")(pen, onConnect);
  symbol<void (*)(DigitalPenAP*, PenEventHandler)>(lib, "setPenDisonnectEventHandlerAP")(pen, onDisconnect);
  symbol<void (*)(DigitalPenAP*, PenEventHandler)>(lib, "setPenDownEventHandlerAP")(pen, onDown);
  symbol<void (*)(DigitalPenAP*, PenEventHandler)>(lib, "setPenUpEventHandlerAP")(pen, onUp);
  symbol<void (*)(DigitalPenAP*, PenCoordinateEventHandler)>(lib, "setPenCoordinateEventHandlerAP")(pen, onPoint);
  symbol<void (*)(DigitalPenAP*, PenInfoEventHandlerAP)>(lib, "setPenInfoEventHandlerAP")(pen, onInfo);
  const int status = start(pen);
  std::printf("host: startPenAP returned %d\n", status);
  std::fflush(stdout);
  if (status != 0) return 1;
  {
    std::unique_lock lock(mutex);
    done.wait_for(lock, std::chrono::seconds(seconds), [] { return penUp; });
  }
  stop(pen);
  destroy(&pen);
  std::printf("host: stopped\n");
  return penUp ? 0 : 1;
}
