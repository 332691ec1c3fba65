#pragma once
// Zeroed byte blocks that several owners share and that go back to reuse when the last owner
// lets go. Voice records, firmware buffers and the remote service's frames take their blocks
// here, so a stream of small records needs no fresh allocation of its bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace keypad {

// One block: `capacity` bytes, of which the owner marks `used` as filled (0 when handed out).
class SharedBuff {
 public:
  explicit SharedBuff(std::size_t capacity) : bytes_(capacity) {}
  SharedBuff(const SharedBuff&) = delete;
  SharedBuff& operator=(const SharedBuff&) = delete;

  std::uint8_t* data() { return bytes_.data(); }
  const std::uint8_t* data() const { return bytes_.data(); }
  std::size_t capacity() const { return bytes_.size(); }
  // The filled part, [0, used).
  std::span<const std::uint8_t> usedBytes() const { return {bytes_.data(), used}; }
  // Every byte of the capacity set to zero, `used` to 0.
  void clear();

  std::size_t used = 0;

 private:
  std::vector<std::uint8_t> bytes_;
};
using SharedBuffPtr = std::shared_ptr<SharedBuff>;

namespace BuffPool {

// A group of blocks of one size, kept for the pool's life.
struct BlockManager {
  std::size_t blockSize = 0;
  std::vector<std::unique_ptr<SharedBuff>> blocks;
  std::vector<bool> inUse;  // one flag per block, under the pool's mutex
};

class BlockPool {
 public:
  // Two groups of 20 blocks, of 640 and 1280 bytes.
  BlockPool();
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  // A zeroed block of at least `size` bytes, safe from any thread: the first free block of the
  // first group large enough, else a new block of size + 1 bytes outside the groups (freed
  // with its last handle). A pooled block is free again when its last handle goes; the pool
  // must outlive the handles it gave (the process pool lives until the library is unloaded).
  SharedBuffPtr acquire(std::size_t size);

  static constexpr std::size_t kGroups = 2;
  static constexpr std::size_t kBlocksPerGroup = 20;
  static constexpr std::size_t kFirstBlockSize = 640;

 private:
  void release(std::size_t group, std::size_t index);

  std::mutex m_;
  std::vector<BlockManager> managers_;
};

// The library's one pool, made on first use (concurrent first calls make one).
BlockPool& blockPool();

}  // namespace BuffPool
}  // namespace keypad
