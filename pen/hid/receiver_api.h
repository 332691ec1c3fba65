#pragma once
// The USB receiver's library, loaded by name from QuilletPen's own folder on first use and
// kept for the life of the process. When it cannot be loaded (or lacks one of its seven
// functions) nothing is kept and the next use tries again.

#include <string>

#include "pen/quillet_pen_inter.h"

namespace quillet::hid {

struct ReceiverApi {
  upstartFn upstart = nullptr;
  upstopFn upstop = nullptr;
  upSetPenHoverModeFn upSetPenHoverMode = nullptr;
  upGetPenInfoFn upGetPenInfo = nullptr;
  upApiRegisterPenEventFn upApiRegisterPenEvent = nullptr;
  upClearOfflineDataFn upClearOfflineData = nullptr;
  upSendBatteryAndStoreCommandFn upSendBatteryAndStoreCommand = nullptr;
};

constexpr const char* kReceiverLibraryName = "libQuilletPenInter.so";

// The loaded table, or nullptr when the library cannot be loaded.
const ReceiverApi* GetReceiverApi();

// Tests: look for the receiver library in `folder` instead of QuilletPen's own folder (an
// empty text restores that), and forget a loaded library so the next use loads again.
void setReceiverFolderForTests(const std::string& folder);
void unloadReceiverApiForTests();

}  // namespace quillet::hid
