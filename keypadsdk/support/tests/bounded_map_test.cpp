#include "keypadsdk/bounded_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keypad {
namespace {

// Runs a script of steps on a map of capacity 3; "+k" uses k (made as 0, then counted up),
// "?k" looks k up without using it, "-k" erases k. Returns the keys held afterwards, in order.
std::vector<std::string> run(const std::vector<std::string>& steps) {
  BoundedMap<std::string, int> map(3);
  for (const auto& s : steps) {
    const std::string key = s.substr(1);
    if (s[0] == '+') ++map.use(key, [] { return 0; });
    if (s[0] == '?') map.find(key);
    if (s[0] == '-') map.erase(key);
  }
  std::vector<std::string> held;
  for (const char* k : {"a", "b", "c", "d", "e"})
    if (map.find(k)) held.push_back(k);
  EXPECT_EQ(map.size(), held.size());
  return held;
}

TEST(BoundedMap, ANewKeyBeyondTheCapacityForgetsTheOneUsedLongestAgo) {
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    std::vector<std::string> held;
  } cases[] = {
      {"within the capacity", {"+a", "+b", "+c"}, {"a", "b", "c"}},
      {"the oldest goes", {"+a", "+b", "+c", "+d"}, {"b", "c", "d"}},
      {"a use keeps a key", {"+a", "+b", "+c", "+a", "+d"}, {"a", "c", "d"}},
      {"a look-up is no use", {"+a", "+b", "+c", "?a", "+d"}, {"b", "c", "d"}},
      {"an erased key frees its place", {"+a", "+b", "+c", "-b", "+d"}, {"a", "c", "d"}},
      {"erasing a missing key does nothing", {"+a", "-z"}, {"a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run(c.steps), c.held);
  }
}

TEST(BoundedMap, ValuesStayWhileUsedAndEraseIfForgetsByValue) {
  BoundedMap<int, int> map(2);
  map.use(1, [] { return 10; });
  EXPECT_EQ(map.use(1, [] { return 99; }), 10) << "made once";
  map.use(2, [] { return 20; });
  map.eraseIf([](int v) { return v > 15; });
  EXPECT_EQ(map.size(), 1u);
  ASSERT_NE(map.find(1), nullptr);
  EXPECT_EQ(map.find(2), nullptr);
  map.clear();
  EXPECT_EQ(map.size(), 0u);
}

}  // namespace
}  // namespace keypad
