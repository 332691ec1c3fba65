#pragma once
// Shared libraries loaded at run time: by full path only (the library search path is never
// consulted, so nothing planted elsewhere is loaded in its place), symbols looked up by name,
// unloaded exactly once. The loader's own message is kept for the log.

#include <cstdint>
#include <string>

namespace platform {

class SharedLibrary {
 public:
  SharedLibrary() = default;
  // Loads `path` with every symbol bound now. A path without '/' is refused. Check loaded()
  // and error() afterwards.
  static SharedLibrary load(const std::string& path);
  ~SharedLibrary() { unload(); }
  SharedLibrary(SharedLibrary&& other) noexcept;
  SharedLibrary& operator=(SharedLibrary&& other) noexcept;
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  const std::string& path() const { return path_; }
  // Why the last load or lookup failed, in the loader's words.
  const std::string& error() const { return error_; }

  // The address of `name`, or nullptr (error() tells why).
  void* symbol(const char* name);
  template <typename F>
  F function(const char* name) {
    return reinterpret_cast<F>(symbol(name));
  }

  void unload();
  // Forgets the library without unloading it: its code stays mapped for the life of the
  // process (for libraries whose own threads may still run).
  void leaveLoaded() { handle_ = nullptr; }

 private:
  void* handle_ = nullptr;
  std::string path_;
  std::string error_;
};

// The loaded module that holds `address`, for crash reports: safe to call from a signal
// handler as far as the loader's lookup is (no allocation here). Texts belong to the loader.
struct CodeLocation {
  const char* modulePath = nullptr;   // nullptr or "" for the program itself on some loaders
  const char* symbolName = nullptr;   // the exported symbol that holds the address, if one does
  std::uintptr_t loadBias = 0;        // what to subtract to get the file's own address
  bool mainProgram = false;           // the module is the program (the loader has no name for it)
};
bool locateCode(const void* address, CodeLocation& out);

}  // namespace platform
