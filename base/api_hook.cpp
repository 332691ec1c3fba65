#include "base/api_hook.h"

#include <cstring>
#include <set>

#include "platform/little_endian.h"

namespace zorv {
namespace {

// PE32 layout (offsets in bytes).
constexpr std::size_t kDosHeaderSize = 64;
constexpr std::size_t kNewHeaderOffset = 60;      // e_lfanew
constexpr std::size_t kOptionalHeader = 24;       // after "PE\0\0" and the 20-byte file header
constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::size_t kRvaCount = 92;             // NumberOfRvaAndSizes, in the optional header
constexpr std::size_t kImportDirectory = 104;     // data directory 1, in the optional header
constexpr std::size_t kDescriptorSize = 20;
constexpr std::size_t kDescriptorName = 12;
constexpr std::size_t kDescriptorFirstThunk = 16;
constexpr std::size_t kEntrySize = 4;
// Module file names longer than this are not real names: the image is refused.
constexpr std::size_t kMaxNameLength = 260;

std::optional<std::uint32_t> ReadU32(std::span<const std::uint8_t> image, std::uint64_t offset) {
  platform::LeReader r(image);
  const std::uint32_t v = r.u32(offset);
  return r.bad() ? std::nullopt : std::optional(v);
}

std::optional<std::uint16_t> ReadU16(std::span<const std::uint8_t> image, std::uint64_t offset) {
  platform::LeReader r(image);
  const std::uint16_t v = r.u16(offset);
  return r.bad() ? std::nullopt : std::optional(v);
}

// A zero-ended 8-bit text at `offset`, wholly inside the image.
std::optional<std::string> ReadName(std::span<const std::uint8_t> image, std::uint64_t offset) {
  if (offset >= image.size()) return std::nullopt;
  const std::size_t room = std::min<std::size_t>(image.size() - offset, kMaxNameLength + 1);
  const auto* start = reinterpret_cast<const char*>(image.data() + offset);
  const void* end = std::memchr(start, 0, room);
  if (!end) return std::nullopt;
  return std::string(start, static_cast<const char*>(end));
}

bool IsImage(std::span<const std::uint8_t> image) {
  return image.size() >= kDosHeaderSize && image[0] == 'M' && image[1] == 'Z';
}

void Replace(TModuleSpace& process, std::uintptr_t module, std::uintptr_t oldAddress, std::uintptr_t newAddress,
             std::set<std::uintptr_t>& visited, TImportWalkResult& result) {
  if (module == 0 || !visited.insert(module).second) return;
  oldAddress = ResolveJumpThunk(process, oldAddress);
  std::span<const std::uint8_t> image = process.ModuleImage(module);
  if (!IsImage(image)) return;
  // Every offset is checked before anything is written, so a broken table changes nothing.
  auto imports = ReadImportDescriptors(image);
  if (!imports) {
    ++result.Refused;
    return;
  }
  for (const TImportDescriptor& d : *imports) {
    Replace(process, process.FindModule(d.ModuleName), oldAddress, newAddress, visited, result);
    if (newAddress > UINT32_MAX) continue;  // a 32-bit entry cannot hold it
    const auto value = static_cast<std::uint32_t>(newAddress);
    for (std::uint32_t offset : d.EntryOffsets) {
      auto entry = ReadU32(process.ModuleImage(module), offset);
      if (!entry || ResolveJumpThunk(process, *entry) != oldAddress) continue;
      if (process.Write(module + offset, &value, sizeof value)) ++result.Replaced;
    }
  }
}

}  // namespace

std::optional<std::vector<TImportDescriptor>> ReadImportDescriptors(std::span<const std::uint8_t> image) {
  if (!IsImage(image)) return std::nullopt;
  const auto header = ReadU32(image, kNewHeaderOffset);
  if (!header || ReadU32(image, *header) != 0x00004550u) return std::nullopt;  // "PE\0\0"
  const std::uint64_t optional = std::uint64_t{*header} + kOptionalHeader;
  if (ReadU16(image, optional) != kPe32Magic) return std::nullopt;
  const auto rvaCount = ReadU32(image, optional + kRvaCount);
  if (!rvaCount) return std::nullopt;
  std::vector<TImportDescriptor> imports;
  if (*rvaCount < 2) return imports;  // no import directory
  const auto directory = ReadU32(image, optional + kImportDirectory);
  if (!directory) return std::nullopt;
  if (*directory == 0) return imports;
  for (std::uint64_t at = *directory;; at += kDescriptorSize) {
    if (at > image.size() || image.size() - at < kDescriptorSize) return std::nullopt;  // no zero descriptor
    const std::uint32_t nameRva = *ReadU32(image, at + kDescriptorName);
    if (nameRva == 0) break;
    auto name = ReadName(image, nameRva);
    if (!name) return std::nullopt;
    TImportDescriptor d{std::move(*name), {}};
    std::uint64_t entry = *ReadU32(image, at + kDescriptorFirstThunk);
    for (;; entry += kEntrySize) {
      auto value = ReadU32(image, entry);
      if (!value) return std::nullopt;  // the address table is not ended inside the image
      if (*value == 0) break;
      d.EntryOffsets.push_back(static_cast<std::uint32_t>(entry));
    }
    imports.push_back(std::move(d));
  }
  return imports;
}

std::uintptr_t ResolveJumpThunk(const TModuleSpace& process, std::uintptr_t address) {
  if (address == 0) return 0;
  std::uint8_t code[6];
  if (!process.Read(address, code, sizeof code) || code[0] != 0xFF || code[1] != 0x25) return address;
  const std::uint32_t cellAddress = platform::LeReader(std::span(code)).u32(2);
  std::uint8_t cell[4];
  if (!process.Read(cellAddress, cell, sizeof cell)) return address;
  return platform::LeReader(std::span(cell)).u32(0);
}

TImportWalkResult ReplaceImportEntries(TModuleSpace& process, std::uintptr_t module, std::uintptr_t oldAddress,
                                       std::uintptr_t newAddress) {
  std::set<std::uintptr_t> visited;
  TImportWalkResult result;
  Replace(process, module, oldAddress, newAddress, visited, result);
  return result;
}

std::unique_ptr<TZorvAPIHook> TZorvAPIHook::InImportTables(TModuleSpace& process, std::uintptr_t target,
                                                           std::uintptr_t hook) {
  std::unique_ptr<TZorvAPIHook> h(new TZorvAPIHook);
  h->FProcess = &process;
  h->FTargetAddress = target;
  h->FHookAddress = hook;
  h->FEnabled = true;
  return h;
}

std::unique_ptr<TZorvAPIHook> TZorvAPIHook::AsCodePatch(TModuleSpace& process, std::uintptr_t target,
                                                        std::uintptr_t hook, const TSavedBytes& saved) {
  std::unique_ptr<TZorvAPIHook> h(new TZorvAPIHook);
  h->FProcess = &process;
  h->FTargetAddress = target;
  h->FHookAddress = hook;
  h->FSavedBytes = saved;
  h->FCodePatchMode = true;
  h->FHooked = true;
  return h;
}

TZorvAPIHook::~TZorvAPIHook() {
  if (!FCodePatchMode) FEnabled = true;
  Unhook();
}

void TZorvAPIHook::Unhook() {
  if (FCodePatchMode) {
    if (FHooked && FProcess && FTargetAddress && FHookAddress) {
      FProcess->Write(FTargetAddress, FSavedBytes.data(), FSavedBytes.size());
      FHooked = false;
    }
  } else if (FEnabled && FProcess && FTargetAddress && FHookAddress) {
    ReplaceImportEntries(*FProcess, FProcess->MainModule(), FHookAddress, FTargetAddress);
  }
}

TZorvAPIHook& TAPIHookList::Add(std::unique_ptr<TZorvAPIHook> hook) {
  FItems.push_back(std::move(hook));
  return *FItems.back();
}

void TAPIHookList::Clear() {
  // Last in, first out: a later hook may sit on top of an earlier one.
  while (!FItems.empty()) FItems.pop_back();
}

TAPIHookList& APIHookList() {
  static TAPIHookList list;
  return list;
}

}  // namespace zorv
