#pragma once
// Taking redirected system functions ("hooks") back out of a process: a hook either patched
// the first 5 bytes of the target function with a jump, or pointed import-table entries of the
// loaded modules at its replacement. Nothing here installs a hook.
//
// The modules are 32-bit PE images seen through TModuleSpace (their bytes, the loader's module
// lookup, and a protected write), so the walk runs on any such images; a Linux process has no
// import tables, so the programs' own hook list stays empty here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zorv {

// A process's memory and loaded modules, as the hook code needs them.
class TModuleSpace {
 public:
  virtual ~TModuleSpace() = default;
  // The program's own module (its base address), where import walks start.
  virtual std::uintptr_t MainModule() const = 0;
  // Base address of the loaded module of that file name (compared ignoring case), 0 when none.
  virtual std::uintptr_t FindModule(const std::string& name) const = 0;
  // The loaded image of a module, from its base address; empty when it cannot be read.
  virtual std::span<const std::uint8_t> ModuleImage(std::uintptr_t module) const = 0;
  // Copies `size` bytes at `address`; false when any of them cannot be read.
  virtual bool Read(std::uintptr_t address, void* out, std::size_t size) const = 0;
  // Makes the bytes writable, writes them and puts their protection back; false on failure.
  virtual bool Write(std::uintptr_t address, const void* data, std::size_t size) = 0;
};

// One entry of an import descriptor: the imported module's name and the entries of its address
// table (offsets in the image).
struct TImportDescriptor {
  std::string ModuleName;
  std::vector<std::uint32_t> EntryOffsets;
};

// The import descriptors of a loaded PE32 image, or nothing when the image is not one or any
// part of its import table (header offsets, descriptors, names, address tables) lies outside
// it or is not ended inside it.
std::optional<std::vector<TImportDescriptor>> ReadImportDescriptors(std::span<const std::uint8_t> image);

// When the code at `address` is an indirect jump through a memory cell (FF 25 <cell>), the
// address stored in the cell; otherwise (or when either cannot be read) the address itself.
std::uintptr_t ResolveJumpThunk(const TModuleSpace& process, std::uintptr_t address);

struct TImportWalkResult {
  int Replaced = 0;  // entries rewritten
  int Refused = 0;   // modules whose image was malformed: nothing read past it, nothing written
};

// Rewrites every import-table entry leading to `oldAddress` (both sides through
// ResolveJumpThunk) to `newAddress`, in `module` and, first, in every module it imports, each
// module once (import cycles end).
TImportWalkResult ReplaceImportEntries(TModuleSpace& process, std::uintptr_t module, std::uintptr_t oldAddress,
                                       std::uintptr_t newAddress);

// One redirected function.
class TZorvAPIHook {
 public:
  static constexpr std::size_t kPatchSize = 5;
  using TSavedBytes = std::array<std::uint8_t, kPatchSize>;

  // An import-table redirection of `target` to `hook` that is in place.
  static std::unique_ptr<TZorvAPIHook> InImportTables(TModuleSpace& process, std::uintptr_t target,
                                                       std::uintptr_t hook);
  // A code patch of `target` (a jump to `hook`); `saved` are the 5 bytes it overwrote.
  static std::unique_ptr<TZorvAPIHook> AsCodePatch(TModuleSpace& process, std::uintptr_t target, std::uintptr_t hook,
                                                    const TSavedBytes& saved);

  // Takes the import-table redirection out of the modules, or puts the saved bytes back.
  ~TZorvAPIHook();
  TZorvAPIHook(const TZorvAPIHook&) = delete;
  TZorvAPIHook& operator=(const TZorvAPIHook&) = delete;

  // Code patch: when hooked, writes the saved bytes back over the target and clears hooked.
  // Import tables: when enabled, points every entry leading to the hook back at the target.
  void Unhook();
  bool Enabled() const { return FEnabled; }
  bool Hooked() const { return FHooked; }

 private:
  TZorvAPIHook() = default;
  bool FEnabled = false;
  bool FHooked = false;
  std::uintptr_t FHookAddress = 0;
  TSavedBytes FSavedBytes{};
  std::uintptr_t FTargetAddress = 0;
  TModuleSpace* FProcess = nullptr;
  bool FCodePatchMode = false;
};

// Owns hooks and takes each out when it is freed.
class TAPIHookList {
 public:
  TZorvAPIHook& Add(std::unique_ptr<TZorvAPIHook> hook);
  std::size_t Count() const { return FItems.size(); }
  void Clear();
  ~TAPIHookList() { Clear(); }

 private:
  std::vector<std::unique_ptr<TZorvAPIHook>> FItems;
};

// The program's hook list: programs install no hook, and on Linux there are no import tables
// to patch, so it stays empty and freeing it at exit does nothing.
TAPIHookList& APIHookList();

}  // namespace zorv
