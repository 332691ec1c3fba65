#include "platform/win/named_objects.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/virtual_clock.h"
#include "platform/win_testing/runtime_fixture.h"

namespace platform::win {
namespace {

using NamedObjects = testing::FreshRuntime;

TEST_F(NamedObjects, NamesBecomeFilesOfTheRuntimeFolder) {
  std::string dir = runtimeBase() + "/classroom-tools/";
  EXPECT_EQ(namedObjectPath("{6D1417A3}", ".map"), dir + "{6D1417A3}.map");
  EXPECT_EQ(namedObjectPath("Local\\Shared", ".map"), dir + "Shared.map");
  EXPECT_EQ(namedObjectPath("a/../b\\c", ".mutex"), dir + "a_.._b_c.mutex");
  EXPECT_EQ(namedObjectPath("", ".map"), "");
  EXPECT_EQ(namedObjectPath("..", ".map"), "");
  EXPECT_EQ(namedObjectPath(std::string(201, 'x'), ".map"), "");
}

TEST_F(NamedObjects, MappingIsSharedWhileHeldAndFreshAfterwards) {
  auto first = NamedMapping::createOrOpen("Block", 64);
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->existed());
  std::memcpy(first->data(), "hello", 6);
  auto second = NamedMapping::createOrOpen("Block", 64);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->existed());
  EXPECT_STREQ(static_cast<char*>(second->data()), "hello");
  EXPECT_FALSE(NamedMapping::openExisting("Block", 128)) << "larger than the existing block";
  EXPECT_TRUE(NamedMapping::openExisting("Block", 64));
  first.reset();
  second.reset();
  EXPECT_FALSE(NamedMapping::openExisting("Block", 64)) << "no one holds it any more";
  auto again = NamedMapping::createOrOpen("Block", 64);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->existed());
  EXPECT_EQ(static_cast<char*>(again->data())[0], 0);
}

TEST_F(NamedObjects, MutexExcludesOtherHoldersAndTimesOut) {
  VirtualClock vc;
  ScopedClock use(vc);
  NamedMutex a("{GUID}"), b("{GUID}");
  ASSERT_TRUE(a.valid());
  EXPECT_TRUE(a.lock(0));
  EXPECT_FALSE(b.lock(300));
  EXPECT_EQ(nowMs(), 300);
  a.unlock();
  EXPECT_TRUE(b.lock(0));
  EXPECT_TRUE(b.owned());
  EXPECT_FALSE(NamedMutex("").valid());
}

}  // namespace
}  // namespace platform::win
