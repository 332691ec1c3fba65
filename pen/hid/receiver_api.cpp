#include "receiver_api.h"

#include <mutex>

#include "platform/folders.h"
#include "platform/shared_library.h"

namespace quillet::hid {
namespace {

struct Loaded {
  std::mutex mutex;  // guards everything below
  platform::SharedLibrary library;
  ReceiverApi api;
  std::string folderOverride;
};

Loaded& loaded() {
  static Loaded* l = new Loaded;  // used by receiver threads until the process ends
  return *l;
}

template <class F>
bool bind(platform::SharedLibrary& library, const char* name, F& slot) {
  slot = library.function<F>(name);
  return slot != nullptr;
}

// The folder of the module that holds this code (libQuilletPen.so, or a test program).
std::string ownFolder() { return platform::folders::moduleDir(reinterpret_cast<const void*>(&GetReceiverApi)); }

}  // namespace

const ReceiverApi* GetReceiverApi() {
  auto& l = loaded();
  std::lock_guard g(l.mutex);
  if (l.library.loaded()) return &l.api;
  const std::string folder = l.folderOverride.empty() ? ownFolder() : l.folderOverride;
  auto library = platform::SharedLibrary::load(folder + "/" + kReceiverLibraryName);
  if (!library.loaded()) return nullptr;
  ReceiverApi api;
  const bool complete = bind(library, "upstart", api.upstart) && bind(library, "upstop", api.upstop) &&
                        bind(library, "upSetPenHoverMode", api.upSetPenHoverMode) &&
                        bind(library, "upGetPenInfo", api.upGetPenInfo) &&
                        bind(library, "upApiRegisterPenEvent", api.upApiRegisterPenEvent) &&
                        bind(library, "upClearOfflineData", api.upClearOfflineData) &&
                        bind(library, "upSendBatteryAndStoreCommand", api.upSendBatteryAndStoreCommand);
  if (!complete) return nullptr;  // unloaded again
  l.library = std::move(library);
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
  l.library.leaveLoaded();  // its threads may still run; a later use loads it again
  l.api = {};
}

}  // namespace quillet::hid
