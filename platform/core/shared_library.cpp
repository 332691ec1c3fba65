#include "platform/shared_library.h"

#include <dlfcn.h>
#include <link.h>

#include <utility>

namespace platform {
namespace {

std::string loaderError(const char* fallback) {
  const char* e = ::dlerror();
  return e ? e : fallback;
}

}  // namespace

SharedLibrary SharedLibrary::load(const std::string& path) {
  SharedLibrary lib;
  lib.path_ = path;
  if (path.find('/') == std::string::npos) {
    lib.error_ = path + ": not a full path";
    return lib;
  }
  ::dlerror();
  lib.handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib.handle_) lib.error_ = loaderError("cannot load");
  return lib;
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)), error_(std::move(other.error_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
  if (this != &other) {
    unload();
    handle_ = std::exchange(other.handle_, nullptr);
    path_ = std::move(other.path_);
    error_ = std::move(other.error_);
  }
  return *this;
}

void* SharedLibrary::symbol(const char* name) {
  if (!handle_) {
    error_ = path_ + ": not loaded";
    return nullptr;
  }
  ::dlerror();
  void* p = ::dlsym(handle_, name);
  // A symbol may be null by right; only the loader's message tells a missing one apart.
  if (!p) error_ = loaderError("symbol not found");
  return p;
}

void SharedLibrary::unload() {
  if (!handle_) return;
  ::dlclose(std::exchange(handle_, nullptr));
}

bool locateCode(const void* address, CodeLocation& out) {
  Dl_info dl{};
  link_map* lm = nullptr;
  if (::dladdr1(address, &dl, reinterpret_cast<void**>(&lm), RTLD_DL_LINKMAP) == 0 || !lm) return false;
  out.modulePath = dl.dli_fname;
  out.symbolName = dl.dli_sname;
  out.loadBias = lm ? lm->l_addr : 0;
  out.mainProgram = lm && lm->l_name[0] == 0;
  return true;
}

}  // namespace platform
