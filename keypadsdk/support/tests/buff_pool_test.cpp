#include "keypadsdk/buff_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace keypad::BuffPool {
namespace {

bool allZero(const SharedBuff& b) {
  return std::all_of(b.data(), b.data() + b.capacity(), [](std::uint8_t v) { return v == 0; });
}

TEST(BuffPool, HandsOutTheFirstFreeBlockLargeEnoughElseAFreshOne) {
  struct Case {
    const char* name;
    std::size_t held640, held1280;  // pooled blocks kept by others first
    std::size_t size;
    std::size_t capacity;
  };
  const Case cases[] = {
      {"small request from the first group", 0, 0, 60, 640},
      {"exactly the first size", 0, 0, 640, 640},
      {"one more than the first size", 0, 0, 641, 1280},
      {"second group", 0, 0, 1000, 1280},
      {"larger than every group", 0, 0, 2000, 2001},
      {"first group held: second group", 20, 0, 60, 1280},
      {"every pooled block held: fresh", 20, 20, 60, 61},
      {"zero bytes", 0, 0, 0, 640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlockPool pool;
    std::vector<SharedBuffPtr> held;
    for (std::size_t i = 0; i < c.held640; ++i) held.push_back(pool.acquire(640));
    for (std::size_t i = 0; i < c.held1280; ++i) held.push_back(pool.acquire(1280));
    SharedBuffPtr b = pool.acquire(c.size);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->capacity(), c.capacity);
    EXPECT_EQ(b->used, 0u);
    EXPECT_TRUE(allZero(*b));
  }
}

TEST(BuffPool, AReleasedBlockComesBackZeroedAndAFreshOneIsFreed) {
  BlockPool pool;
  SharedBuffPtr first = pool.acquire(60);
  SharedBuff* address = first.get();
  std::fill(first->data(), first->data() + first->capacity(), std::uint8_t{0xAB});
  first->used = 17;
  SharedBuffPtr second = pool.acquire(60);
  EXPECT_NE(second.get(), address) << "a held block is never handed out twice";
  SharedBuffPtr copy = first;  // a second owner keeps the block in use
  first.reset();
  EXPECT_NE(pool.acquire(60).get(), address);
  copy.reset();
  SharedBuffPtr again = pool.acquire(60);
  EXPECT_EQ(again.get(), address);
  EXPECT_EQ(again->used, 0u);
  EXPECT_TRUE(allZero(*again));

  std::weak_ptr<SharedBuff> fresh = pool.acquire(2000);
  EXPECT_TRUE(fresh.expired()) << "a block outside the groups goes with its last handle";
}

TEST(BuffPool, ConcurrentOwnersNeverShareABlock) {
  BlockPool pool;
  std::mutex m;
  std::set<const SharedBuff*> owned;
  std::atomic<int> shared{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        SharedBuffPtr b = pool.acquire(static_cast<std::size_t>((i * 37 + t * 101) % 1500));
        {
          std::lock_guard g(m);
          if (!owned.insert(b.get()).second) ++shared;
        }
        const auto mark = static_cast<std::uint8_t>(t + 1);
        std::fill(b->data(), b->data() + b->capacity(), mark);
        if (!std::all_of(b->data(), b->data() + b->capacity(), [&](std::uint8_t v) { return v == mark; })) ++shared;
        {
          std::lock_guard g(m);
          owned.erase(b.get());
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(shared, 0);
}

}  // namespace
}  // namespace keypad::BuffPool
