#include "msg_hook_library.h"

#include <dlfcn.h>

#include <filesystem>

#include "base/sys_fn.h"

namespace hubdeck {

std::string TMsgHookLibrary::LibraryPath() { return zorv::TZorvSysfn::GetExeDir() + "ZorvMsgHook.so"; }

TMsgHookLibrary::~TMsgHookLibrary() { Button4Click(); }

void TMsgHookLibrary::Button3Click() {
  if (handle_) return;
  const std::string path = LibraryPath();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return;
  // A path with a '/' is loaded from there only: the search path is never consulted.
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_) {
    setupHook_ = reinterpret_cast<THookProc>(::dlsym(handle_, "SetupHook"));
    endHook_ = reinterpret_cast<THookProc>(::dlsym(handle_, "EndHook"));
  }
  if (!handle_ || !setupHook_ || !endHook_) {
    log_(" (Button3Click):启动钩子失败！！！");
    Button4Click();
    return;
  }
  log_(" (Button3Click):启动钩子成功！！！");
  setupHook_();
}

void TMsgHookLibrary::Button4Click() {
  if (!handle_) return;
  if (endHook_ && setupHook_) endHook_();
  ::dlclose(handle_);
  handle_ = nullptr;
  setupHook_ = endHook_ = nullptr;
}

}  // namespace hubdeck
