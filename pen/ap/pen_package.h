#pragma once
// Pen data packages of an access-point connection: packages carry a 5-bit index and a run of
// records (pen down with the pen clock, page address, absolute and relative points, time
// steps, pen up). They are kept in 32 slots by index and decoded in index order; missing
// indexes are remembered so the access point can be asked to send them again.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ap_frame.h"

namespace quillet::ap {

// One decoded pen action, stamped with the pen's own time.
struct PenSample {
  enum Kind { penDown, coordinate, penUp } kind;
  std::int64_t timeMs = 0;
  std::string pageAddress;  // coordinates only
  int x = 0, y = 0;
  int pressure = 0;  // 10 bits
};

// Where a decoder reports: decoded samples, and the two package-loss log lines.
class PackageListener {
 public:
  virtual void onPenSample(const PenSample& sample) = 0;
  virtual void onPackageGap(int index, int expected) = 0;
  virtual void onPackageLost(int lostIndex) = 0;

 protected:
  ~PackageListener() = default;
};

struct PackageSlot {
  // A slot holds the largest frame the link can carry, so no package is ever cut.
  std::array<std::uint8_t, kMaxFrameSize> buffer{};
  std::size_t length = 0;
  bool filled = false;
};

class PackageDecoder {
 public:
  static constexpr int kSlots = 32;
  static constexpr int kNone = 32;

  explicit PackageDecoder(PackageListener& listener);

  // Empties the slots and forgets the package order (a new connect); the pen time, page
  // address, position and the lost list stay.
  void resetSlots();

  // Stores one package frame (code 0x9F or 0xDF, whole frame) and decodes what is in order.
  void onPackageFrame(std::span<const std::uint8_t> frame);

  // The ResendPackages payload: the next expected index, then the lost indexes.
  std::vector<std::uint8_t> resendPayload() const;

  int lastPackageIndex() const { return lastIndex_; }
  const std::vector<std::uint8_t>& lostPackages() const { return lost_; }
  std::int64_t penTimeMs() const { return penTime_; }

 private:
  bool store(std::span<const std::uint8_t> frame);
  void drain();
  void flushHeld();
  void decode(const PackageSlot& slot);
  void removeLost(int index);

  PackageListener& listener_;
  std::array<PackageSlot, kSlots> slots_{};
  int lastIndex_ = kNone;
  int drainStart_ = kNone;
  std::vector<std::uint8_t> lost_;  // distinct indexes, oldest first (at most 31)
  std::int64_t epochSeconds_;  // the pen epoch, read once
  std::int64_t penTime_ = 0;
  std::string pageAddress_;
  std::uint16_t x_ = 0, y_ = 0;
};

}  // namespace quillet::ap
