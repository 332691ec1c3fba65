#pragma once
// The remote calls as the library carries them out: through its own C exports.

#include "keypadsdk/remote_sdk.h"

namespace keypad {

RemoteSdk& exportsRemoteSdk();

}  // namespace keypad
