#include "base/api_hook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <map>

namespace zorv {
namespace {

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Builds a loaded PE32 image: headers at 0, import descriptors at 0x100, names at 0x200,
// address tables from 0x300 (one per import, 0x40 bytes apart), free space from 0x800.
struct ImageBuilder {
  struct Import {
    std::string name;
    std::vector<std::uint32_t> entries;
  };
  std::vector<Import> imports;
  std::size_t size = 0x1000;

  std::vector<std::uint8_t> Build() const {
    std::vector<std::uint8_t> b(size, 0);
    b[0] = 'M';
    b[1] = 'Z';
    Put32(b, 60, 0x80);
    Put32(b, 0x80, 0x00004550);
    b[0x80 + 24] = 0x0B;  // PE32 magic 0x10B
    b[0x80 + 25] = 0x01;
    Put32(b, 0x80 + 24 + 92, 16);     // data directories
    Put32(b, 0x80 + 24 + 104, 0x100);  // import directory
    std::size_t name = 0x200;
    for (std::size_t i = 0; i < imports.size(); ++i) {
      const std::size_t d = 0x100 + 20 * i;
      const std::size_t table = 0x300 + 0x40 * i;
      Put32(b, d + 12, static_cast<std::uint32_t>(name));
      Put32(b, d + 16, static_cast<std::uint32_t>(table));
      std::memcpy(&b[name], imports[i].name.c_str(), imports[i].name.size() + 1);
      name += imports[i].name.size() + 1;
      for (std::size_t e = 0; e < imports[i].entries.size(); ++e) Put32(b, table + 4 * e, imports[i].entries[e]);
    }
    return b;
  }
};

// A process made of synthetic modules at fixed base addresses; writes are recorded.
class FakeProcess : public TModuleSpace {
 public:
  std::map<std::uintptr_t, std::vector<std::uint8_t>> modules;
  std::map<std::string, std::uintptr_t> names;  // lower-case file name -> base
  std::uintptr_t main = 0;
  std::vector<std::pair<std::uintptr_t, std::size_t>> writes;

  void Add(std::uintptr_t base, const std::string& name, std::vector<std::uint8_t> image) {
    modules[base] = std::move(image);
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    names[lower] = base;
  }
  std::uintptr_t MainModule() const override { return main; }
  std::uintptr_t FindModule(const std::string& name) const override {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    auto it = names.find(lower);
    return it == names.end() ? 0 : it->second;
  }
  std::span<const std::uint8_t> ModuleImage(std::uintptr_t module) const override {
    auto it = modules.find(module);
    if (it == modules.end()) return {};
    return it->second;
  }
  std::uint8_t* At(std::uintptr_t address, std::size_t size) {
    for (auto& [base, bytes] : modules)
      if (address >= base && address - base <= bytes.size() && bytes.size() - (address - base) >= size)
        return bytes.data() + (address - base);
    return nullptr;
  }
  bool Read(std::uintptr_t address, void* out, std::size_t size) const override {
    auto* p = const_cast<FakeProcess*>(this)->At(address, size);
    if (!p) return false;
    std::memcpy(out, p, size);
    return true;
  }
  bool Write(std::uintptr_t address, const void* data, std::size_t size) override {
    auto* p = At(address, size);
    if (!p) return false;
    std::memcpy(p, data, size);
    writes.emplace_back(address, size);
    return true;
  }
};

constexpr std::uintptr_t kMain = 0x400000, kA = 0x500000, kB = 0x600000;
constexpr std::uint32_t kTarget = 0x600F00;  // the redirected function, in b.dll
constexpr std::uint32_t kHook = 0x402000;    // its replacement, in the program
constexpr std::uint32_t kStub = 0x400800;    // FF 25 <cell>: an indirect jump to the target
constexpr std::uint32_t kCell = 0x400810;
constexpr std::uint32_t kOther = 0x600F80;

TEST(APIHook, ResolveJumpThunk) {
  FakeProcess p;
  auto image = ImageBuilder{}.Build();
  image[0x800] = 0xFF;
  image[0x801] = 0x25;
  Put32(image, 0x802, kCell);
  Put32(image, 0x810, kTarget);
  image[0x820] = 0xFF;
  image[0x821] = 0x25;
  Put32(image, 0x822, 0x12345678);  // the cell cannot be read
  image[0x830] = 0xE9;              // a direct jump is not followed
  p.Add(kMain, "host.exe", image);

  EXPECT_EQ(ResolveJumpThunk(p, kStub), kTarget);
  EXPECT_EQ(ResolveJumpThunk(p, 0), 0u);
  EXPECT_EQ(ResolveJumpThunk(p, kMain + 0x820), kMain + 0x820);
  EXPECT_EQ(ResolveJumpThunk(p, kMain + 0x830), kMain + 0x830);
  EXPECT_EQ(ResolveJumpThunk(p, 0x900000), 0x900000u);          // unreadable code
  EXPECT_EQ(ResolveJumpThunk(p, kMain + 0xFFE), kMain + 0xFFE);  // the 6 bytes run past the image
}

// The program imports a.dll and b.dll; a.dll imports b.dll and the program again (a cycle).
FakeProcess ThreeModules() {
  FakeProcess p;
  p.main = kMain;
  ImageBuilder host{{{"A.DLL", {kHook, kOther}}, {"b.dll", {kOther, kHook}}}};
  auto hostImage = host.Build();
  hostImage[0x800] = 0xFF;  // a stub in the program jumping through a cell to the hook
  hostImage[0x801] = 0x25;
  Put32(hostImage, 0x802, kCell);
  Put32(hostImage, 0x810, kHook);
  p.Add(kMain, "host.exe", hostImage);
  p.Add(kA, "a.dll", ImageBuilder{{{"b.dll", {kStub}}, {"host.exe", {kHook}}}}.Build());
  p.Add(kB, "b.dll", ImageBuilder{{{"missing.dll", {kHook}}}}.Build());
  return p;
}

TEST(APIHook, WalkRewritesOnlyEntriesOfTheOldAddressInEveryModuleOnce) {
  FakeProcess p = ThreeModules();
  TImportWalkResult r = ReplaceImportEntries(p, kMain, kHook, kTarget);
  EXPECT_EQ(r.Replaced, 5);
  EXPECT_EQ(r.Refused, 0);
  // Entries that led to the hook (directly or through the stub) now hold the target.
  EXPECT_EQ(Get32(p.modules[kMain], 0x300), kTarget);
  EXPECT_EQ(Get32(p.modules[kMain], 0x304), kOther);
  EXPECT_EQ(Get32(p.modules[kMain], 0x340), kOther);
  EXPECT_EQ(Get32(p.modules[kMain], 0x344), kTarget);
  EXPECT_EQ(Get32(p.modules[kA], 0x300), kTarget);  // was the stub
  EXPECT_EQ(Get32(p.modules[kA], 0x340), kTarget);
  EXPECT_EQ(Get32(p.modules[kB], 0x300), kTarget);  // an import of a module that is not loaded
  for (const auto& [address, size] : p.writes) EXPECT_EQ(size, 4u);
  // b.dll is reached twice and rewritten once: a second walk finds nothing left.
  EXPECT_EQ(ReplaceImportEntries(p, kMain, kHook, kTarget).Replaced, 0);
  EXPECT_EQ(ReplaceImportEntries(p, 0, kHook, kTarget).Replaced, 0);
}

TEST(APIHook, MalformedImagesAreRefusedWithoutAWrite) {
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
  } cases[] = {
      {"header offset past the end", [](auto& b) { Put32(b, 60, 0xFFFFFFF0); }},
      {"header offset at the last bytes", [](auto& b) { Put32(b, 60, static_cast<std::uint32_t>(b.size() - 2)); }},
      {"no PE signature", [](auto& b) { b[0x80] = 'X'; }},
      {"not PE32", [](auto& b) { b[0x80 + 24] = 0x0C; }},
      {"import directory past the end", [](auto& b) { Put32(b, 0x80 + 24 + 104, 0x7FFFFFFF); }},
      {"descriptors run to the end",
       [](auto& b) {
         const auto at = static_cast<std::uint32_t>(b.size() - 30);  // one descriptor, then no room
         Put32(b, 0x80 + 24 + 104, at);
         Put32(b, at + 12, 0x200);
         Put32(b, at + 16, 0x300);
       }},
      {"name past the end", [](auto& b) { Put32(b, 0x100 + 12, 0xFFFFFFFF); }},
      {"name without an end",
       [](auto& b) {
         Put32(b, 0x100 + 12, static_cast<std::uint32_t>(b.size() - 3));
         std::memset(&b[b.size() - 3], 'x', 3);
       }},
      {"address table past the end", [](auto& b) { Put32(b, 0x100 + 16, 0x80000000); }},
      {"address table without an end",
       [](auto& b) {
         Put32(b, 0x100 + 16, static_cast<std::uint32_t>(b.size() - 8));
         Put32(b, b.size() - 8, kHook);
         Put32(b, b.size() - 4, kHook);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto image = ImageBuilder{{{"b.dll", {kHook}}}}.Build();
    c.spoil(image);
    EXPECT_FALSE(ReadImportDescriptors(image));
    FakeProcess p;
    p.Add(kMain, "host.exe", image);
    TImportWalkResult r = ReplaceImportEntries(p, kMain, kHook, kTarget);
    EXPECT_EQ(r.Refused, 1);
    EXPECT_EQ(r.Replaced, 0);
    EXPECT_TRUE(p.writes.empty());
  }
  // Too short to hold the headers, or not an image: skipped, not refused.
  FakeProcess p;
  p.Add(kMain, "host.exe", std::vector<std::uint8_t>{'M', 'Z', 0, 0});
  p.Add(kA, "a.dll", std::vector<std::uint8_t>(128, 0));
  EXPECT_EQ(ReplaceImportEntries(p, kMain, kHook, kTarget).Refused, 0);
  EXPECT_EQ(ReplaceImportEntries(p, kA, kHook, kTarget).Refused, 0);
  // No import directory at all is a valid image with nothing to do.
  auto bare = ImageBuilder{}.Build();
  Put32(bare, 0x80 + 24 + 104, 0);
  EXPECT_TRUE(ReadImportDescriptors(bare).value().empty());
}

TEST(APIHook, FreeingHooksTakesThemOut) {
  FakeProcess p = ThreeModules();
  TAPIHookList list;
  list.Add(TZorvAPIHook::InImportTables(p, kTarget, kHook));
  // A code patch over the start of the target: the jump written there is replaced by the saved bytes.
  TZorvAPIHook::TSavedBytes saved = {0x55, 0x8B, 0xEC, 0x83, 0xEC};
  std::uint8_t jump[5] = {0xE9, 1, 2, 3, 4};
  p.Write(kTarget, jump, 5);
  TZorvAPIHook& patch = list.Add(TZorvAPIHook::AsCodePatch(p, kTarget, kHook, saved));
  EXPECT_TRUE(patch.Hooked());
  patch.Unhook();
  EXPECT_FALSE(patch.Hooked());
  EXPECT_EQ(std::memcmp(&p.modules[kB][kTarget - kB], saved.data(), 5), 0);
  p.writes.clear();
  patch.Unhook();  // no longer hooked: nothing written
  EXPECT_TRUE(p.writes.empty());

  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(Get32(p.modules[kMain], 0x300), kTarget);
  EXPECT_EQ(Get32(p.modules[kA], 0x340), kTarget);
  EXPECT_EQ(p.writes.size(), 5u);

  EXPECT_EQ(APIHookList().Count(), 0u);  // programs install none
}

}  // namespace
}  // namespace zorv
