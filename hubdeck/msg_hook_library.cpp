#include "msg_hook_library.h"

#include <filesystem>

#include "base/sys_fn.h"

namespace hubdeck {

std::string TMsgHookLibrary::LibraryPath() { return zorv::TZorvSysfn::GetExeDir() + "ZorvMsgHook.so"; }

TMsgHookLibrary::~TMsgHookLibrary() { Button4Click(); }

void TMsgHookLibrary::Button3Click() {
  if (library_.loaded()) return;
  const std::string path = LibraryPath();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return;
  // A path with a '/' is loaded from there only: the search path is never consulted.
  library_ = platform::SharedLibrary::load(path);
  if (library_.loaded()) {
    setupHook_ = library_.function<THookProc>("SetupHook");
    endHook_ = library_.function<THookProc>("EndHook");
  }
  if (!library_.loaded() || !setupHook_ || !endHook_) {
    log_(" (Button3Click):启动钩子失败！！！");
    // The loader's own words say which file or symbol was wrong.
    if (!library_.error().empty()) log_(" (Button3Click):" + library_.error());
    Button4Click();
    return;
  }
  log_(" (Button3Click):启动钩子成功！！！");
  setupHook_();
}

void TMsgHookLibrary::Button4Click() {
  if (!library_.loaded()) return;
  if (endHook_ && setupHook_) endHook_();
  library_.unload();
  setupHook_ = endHook_ = nullptr;
}

}  // namespace hubdeck
