#pragma once
// Objects that live as long as the library: never destroyed at process exit (threads the exit
// leaves behind, and host threads still inside an export, may use them until the process
// ends), freed when the library is unloaded, once its threads have ended.

#include <functional>

namespace keypad {

// Registers `free` to run when the library is unloaded.
void freeAtUnload(std::function<void()> free);
// Runs what was registered, the latest first; the library's unload runs it last of all.
void freeLibraryObjects();

// `object`, deleted when the library is unloaded.
template <typename T>
T* keptForTheLibrary(T* object) {
  freeAtUnload([object] { delete object; });
  return object;
}

}  // namespace keypad
