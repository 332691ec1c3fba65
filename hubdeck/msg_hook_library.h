#pragma once
// The outside window-activation hook library that the log view's hidden debug buttons load
// and unload. It is taken only from Hubdeck's own folder and loaded by its full path, never
// through the library search path, so no library planted elsewhere can be loaded in its place.

#include <string>

#include "hub_log.h"
#include "platform/shared_library.h"

namespace hubdeck {

class TMsgHookLibrary {
 public:
  explicit TMsgHookLibrary(TLog log) : log_(std::move(log)) {}
  ~TMsgHookLibrary();  // ends the hook and unloads the library when loaded
  TMsgHookLibrary(const TMsgHookLibrary&) = delete;
  TMsgHookLibrary& operator=(const TMsgHookLibrary&) = delete;

  // Hubdeck's folder + "ZorvMsgHook.so".
  static std::string LibraryPath();
  // "SetUpHook": when the library exists, loads it, takes its SetupHook and EndHook, logs
  // whether that worked and starts the hook. Nothing when it is loaded already.
  void Button3Click();
  // "EndHook": ends the hook and unloads the library.
  void Button4Click();
  bool Loaded() const { return library_.loaded(); }

 private:
  using THookProc = void (*)();
  TLog log_;
  platform::SharedLibrary library_;
  THookProc setupHook_ = nullptr;
  THookProc endHook_ = nullptr;
};

}  // namespace hubdeck
