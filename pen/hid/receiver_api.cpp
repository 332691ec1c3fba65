#include "receiver_api.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/folders.h"

namespace quillet::hid {
namespace {

struct Loaded {
  std::mutex mutex;  // guards everything below
  void* handle = nullptr;
  ReceiverApi api;
  std::string folderOverride;
};

Loaded& loaded() {
  static Loaded* l = new Loaded;  // used by receiver threads until the process ends
  return *l;
}

template <class F>
bool bind(void* handle, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(handle, name));
  return slot != nullptr;
}

// The folder of the module that holds this code (libQuilletPen.so, or a test program).
std::string ownFolder() { return platform::folders::moduleDir(reinterpret_cast<const void*>(&GetReceiverApi)); }

}  // namespace

const ReceiverApi* GetReceiverApi() {
  auto& l = loaded();
  std::lock_guard g(l.mutex);
  if (l.handle) return &l.api;
  const std::string folder = l.folderOverride.empty() ? ownFolder() : l.folderOverride;
  void* handle = dlopen((folder + "/" + kReceiverLibraryName).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  ReceiverApi api;
  const bool complete = bind(handle, "upstart", api.upstart) && bind(handle, "upstop", api.upstop) &&
                        bind(handle, "upSetPenHoverMode", api.upSetPenHoverMode) &&
                        bind(handle, "upGetPenInfo", api.upGetPenInfo) &&
                        bind(handle, "upApiRegisterPenEvent", api.upApiRegisterPenEvent) &&
                        bind(handle, "upClearOfflineData", api.upClearOfflineData) &&
                        bind(handle, "upSendBatteryAndStoreCommand", api.upSendBatteryAndStoreCommand);
  if (!complete) {
    dlclose(handle);
    return nullptr;
  }
  l.handle = handle;
  l.api = api;
  return &l.api;
}

void setReceiverFolderForTests(const std::string& folder) {
  auto& l = loaded();
  std::lock_guard g(l.mutex);
  l.folderOverride = folder;
}

void unloadReceiverApiForTests() {
  auto& l = loaded();
  std::lock_guard g(l.mutex);
  l.handle = nullptr;  // left loaded: its threads may still run; a later use loads it again
  l.api = {};
}

}  // namespace quillet::hid
