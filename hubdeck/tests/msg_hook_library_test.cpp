#include "msg_hook_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "hub_fixture.h"

namespace hubdeck {
namespace {

namespace fs = std::filesystem;
using testing::HubFixture;

class MsgHookLibrary : public HubFixture {};

TEST_F(MsgHookLibrary, LoadedFromHubdecksFolderOnlyAndUnloadedAgain) {
  TMsgHookLibrary hook(Logger());
  EXPECT_EQ(TMsgHookLibrary::LibraryPath(), (tmp_ / "app/Hubdeck/ZorvMsgHook.so").string());
  hook.Button3Click();
  EXPECT_FALSE(hook.Loaded()) << "no library beside Hubdeck: nothing is looked for elsewhere";
  EXPECT_TRUE(logged.empty());

  fs::copy_file(MSG_HOOK_STUB_PATH, tmp_ / "app/Hubdeck/ZorvMsgHook.so");
  hook.Button3Click();
  ASSERT_TRUE(hook.Loaded());
  EXPECT_TRUE(Logged(" (Button3Click):启动钩子成功！！！"));
  // The same loaded image: its counters show the calls.
  void* self = ::dlopen((tmp_ / "app/Hubdeck/ZorvMsgHook.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(self, nullptr);
  int* setups = static_cast<int*>(::dlsym(self, "SetupHookCalls"));
  int* ends = static_cast<int*>(::dlsym(self, "EndHookCalls"));
  EXPECT_EQ(*setups, 1);
  EXPECT_EQ(*ends, 0);
  hook.Button3Click();
  EXPECT_EQ(*setups, 1) << "loaded once";
  hook.Button4Click();
  EXPECT_EQ(*ends, 1);
  EXPECT_FALSE(hook.Loaded());
  ::dlclose(self);
}

TEST_F(MsgHookLibrary, ALibraryWithoutTheHookFunctionsIsReportedAndUnloaded) {
  WriteFile(tmp_ / "app/Hubdeck/ZorvMsgHook.so", "not a shared object");
  TMsgHookLibrary hook(Logger());
  hook.Button3Click();
  EXPECT_FALSE(hook.Loaded());
  EXPECT_TRUE(Logged(" (Button3Click):启动钩子失败！！！"));
}

}  // namespace
}  // namespace hubdeck
