#include "keypadsdk/buff_pool.h"

#include <algorithm>

#include "keypadsdk/library_lifetime.h"

namespace keypad {

void SharedBuff::clear() {
  std::fill(bytes_.begin(), bytes_.end(), std::uint8_t{0});
  used = 0;
}

namespace BuffPool {

BlockPool::BlockPool() {
  managers_.resize(kGroups);
  for (std::size_t i = 0; i < kGroups; ++i) {
    BlockManager& g = managers_[i];
    g.blockSize = kFirstBlockSize + kFirstBlockSize * i;
    for (std::size_t b = 0; b < kBlocksPerGroup; ++b) g.blocks.push_back(std::make_unique<SharedBuff>(g.blockSize));
    g.inUse.assign(kBlocksPerGroup, false);
  }
}

// A pooled block is marked free by its handle's deleter under the pool's mutex (rather than
// read off a shared use count), so the next owner's zeroing is ordered after the last
// owner's writes.
SharedBuffPtr BlockPool::acquire(std::size_t size) {
  {
    std::lock_guard g(m_);
    for (std::size_t gi = 0; gi < managers_.size(); ++gi) {
      BlockManager& group = managers_[gi];
      if (group.blockSize < size) continue;
      auto free = std::find(group.inUse.begin(), group.inUse.end(), false);
      if (free == group.inUse.end()) continue;
      const auto bi = static_cast<std::size_t>(free - group.inUse.begin());
      *free = true;
      SharedBuff* block = group.blocks[bi].get();
      block->clear();
      return SharedBuffPtr(block, [this, gi, bi](SharedBuff*) { release(gi, bi); });
    }
  }
  // Outside the groups: zeroed by construction.
  return std::make_shared<SharedBuff>(size + 1);
}

void BlockPool::release(std::size_t group, std::size_t index) {
  std::lock_guard g(m_);
  managers_[group].inUse[index] = false;
}

BlockPool& blockPool() {
  // Never destroyed: handles may be dropped by threads that outlive static destruction.
  static auto* pool = keptForTheLibrary(new BlockPool);
  return *pool;
}

}  // namespace BuffPool
}  // namespace keypad
