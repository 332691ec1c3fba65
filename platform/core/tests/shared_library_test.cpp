#include "platform/shared_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

bool isLoaded(const std::string& path) {
  void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h) ::dlclose(h);
  return h != nullptr;
}

TEST(CoreSharedLibrary, LoadsByFullPathFindsSymbolsAndUnloadsOnce) {
  const std::string path = CT_TEST_PLUGIN;
  {
    SharedLibrary lib = SharedLibrary::load(path);
    ASSERT_TRUE(lib.loaded()) << lib.error();
    auto answer = lib.function<int (*)()>("sharedLibraryAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(lib.symbol("noSuchSymbol"), nullptr);
    EXPECT_NE(lib.error().find("noSuchSymbol"), std::string::npos) << lib.error();

    SharedLibrary moved = std::move(lib);
    EXPECT_FALSE(lib.loaded());
    EXPECT_TRUE(moved.loaded());
    lib.unload();  // the moved-from object holds nothing: the library stays
    EXPECT_TRUE(isLoaded(path));
    moved.unload();
    moved.unload();
    EXPECT_FALSE(isLoaded(path));
  }
  {
    SharedLibrary kept = SharedLibrary::load(path);
    kept.leaveLoaded();
  }
  EXPECT_TRUE(isLoaded(path));
}

TEST(CoreSharedLibrary, RefusalsKeepTheReason) {
  struct Case {
    std::string path;
    std::string inError;
  } cases[] = {
      {"libm.so.6", "not a full path"},  // never through the search path
      {"/nonexistent/libnothing.so", "/nonexistent/libnothing.so"},
      {"/etc/hostname", "/etc/hostname"},  // not a library
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    SharedLibrary lib = SharedLibrary::load(c.path);
    EXPECT_FALSE(lib.loaded());
    EXPECT_NE(lib.error().find(c.inError), std::string::npos) << lib.error();
    EXPECT_EQ(lib.symbol("anything"), nullptr);
  }
}

TEST(CoreSharedLibrary, LocatesTheModuleOfCode) {
  CodeLocation here;
  ASSERT_TRUE(locateCode(reinterpret_cast<const void*>(&isLoaded), here));
  EXPECT_TRUE(here.mainProgram);
  SharedLibrary lib = SharedLibrary::load(CT_TEST_PLUGIN);
  CodeLocation there;
  ASSERT_TRUE(locateCode(lib.symbol("sharedLibraryAnswer"), there));
  EXPECT_FALSE(there.mainProgram);
  EXPECT_STREQ(there.modulePath, CT_TEST_PLUGIN);
  EXPECT_STREQ(there.symbolName, "sharedLibraryAnswer");
}

}  // namespace
}  // namespace platform
