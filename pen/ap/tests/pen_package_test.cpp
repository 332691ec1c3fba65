#include <gtest/gtest.h>

#include "fake_access_point.h"
#include "pen_epoch.h"
#include "pen_package.h"

namespace quillet::ap {
namespace {

using testing::PackageBuilder;

struct Listener : PackageListener {
  std::vector<PenSample> samples;
  std::vector<std::pair<int, int>> gaps;
  std::vector<int> lost;
  void onPenSample(const PenSample& s) override { samples.push_back(s); }
  void onPackageGap(int index, int expected) override { gaps.emplace_back(index, expected); }
  void onPackageLost(int index) override { lost.push_back(index); }
  // The x of each coordinate, in order: packages below carry their index as x.
  std::vector<int> xs() const {
    std::vector<int> v;
    for (auto& s : samples)
      if (s.kind == PenSample::coordinate) v.push_back(s.x);
    return v;
  }
};

std::vector<std::uint8_t> point(int index, bool resend = false) {
  return PackageBuilder().absolute(static_cast<std::uint16_t>(index), 0, 0).frame(index & 31, resend);
}

TEST(PackageDecoder, PackagesInOrderAreDecodedAsTheyArrive) {
  Listener l;
  PackageDecoder d(l);
  for (int i = 0; i < 3; ++i) {
    d.onPackageFrame(point(i));
    EXPECT_EQ(l.xs().size(), static_cast<std::size_t>(i + 1));
  }
  EXPECT_EQ(d.lastPackageIndex(), 2);
  EXPECT_TRUE(l.gaps.empty());
}

TEST(PackageDecoder, MissingPackageHoldsBackTheOnesBehindItUntilItArrives) {
  Listener l;
  PackageDecoder d(l);
  d.onPackageFrame(point(0));
  d.onPackageFrame(point(1));
  d.onPackageFrame(point(3));
  EXPECT_EQ(l.gaps, (std::vector<std::pair<int, int>>{{3, 2}}));
  EXPECT_EQ(l.lost, std::vector<int>{2});
  EXPECT_EQ(d.lostPackages(), std::vector<std::uint8_t>{2});
  EXPECT_EQ(l.xs(), (std::vector<int>{0, 1}));
  EXPECT_EQ(d.resendPayload(), (std::vector<std::uint8_t>{4, 2}));
  d.onPackageFrame(point(2));
  EXPECT_EQ(l.xs(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(d.lostPackages().empty());
  EXPECT_EQ(d.lastPackageIndex(), 3);
}

TEST(PackageDecoder, IndexWrapsAfterThirtyOne) {
  Listener l;
  PackageDecoder d(l);
  for (int i = 0; i < 33; ++i) d.onPackageFrame(point(i));
  EXPECT_EQ(l.xs().size(), 33u);
  EXPECT_TRUE(l.gaps.empty());
  EXPECT_EQ(d.lastPackageIndex(), 0);
}

TEST(PackageDecoder, PackageFarBehindIsIgnored) {
  Listener l;
  PackageDecoder d(l);
  for (int i = 0; i < 3; ++i) d.onPackageFrame(point(i));
  d.onPackageFrame(point(20));  // 17 ahead of the expected 3: old
  EXPECT_EQ(l.xs().size(), 3u);
  EXPECT_TRUE(l.gaps.empty());
  d.onPackageFrame(point(1));  // a repeat of a decoded package
  EXPECT_EQ(l.xs().size(), 3u);
}

TEST(PackageDecoder, HeldPackagesAreDecodedInOrderBeforeTheirSlotIsReused) {
  Listener l;
  PackageDecoder d(l);
  d.onPackageFrame(point(0));
  // 1 never comes: 2..31 wait behind it. When index 1 comes round again (package 33) the
  // waiting packages come out first, in order, and nothing is overwritten or reordered.
  for (int i = 2; i <= 40; ++i) d.onPackageFrame(point(i));
  std::vector<int> xs = l.xs();
  ASSERT_FALSE(xs.empty());
  EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
  EXPECT_EQ(std::count(xs.begin(), xs.end(), 1), 0);
  EXPECT_EQ(xs.size(), 40u);  // 0 and 2..40: only the package that never came is missing
}

TEST(PackageDecoder, ShortPackageIsIgnored) {
  Listener l;
  PackageDecoder d(l);
  d.onPackageFrame(buildFrame(rplPackage, std::vector<std::uint8_t>{0x04, 0x00}));
  EXPECT_EQ(d.lastPackageIndex(), PackageDecoder::kNone);
}

TEST(PackageRecords, PenDownTimeCountsFromThePenEpoch) {
  Listener l;
  PackageDecoder d(l);
  d.onPackageFrame(PackageBuilder().penDown(0, 125).frame(0));
  ASSERT_EQ(l.samples.size(), 1u);
  EXPECT_EQ(l.samples[0].kind, PenSample::penDown);
  EXPECT_EQ(l.samples[0].timeMs, penEpochSeconds() * 1000 + 500);
}

TEST(PackageRecords, PointsCarryPagePressureAndTimeSteps) {
  Listener l;
  PackageDecoder d(l);
  d.onPackageFrame(PackageBuilder()
                       .penDown(10, 0)
                       .page(1, 2, 3, 4)
                       .absolute(100, 200, 0x3FF, 2)
                       .timeStep(5)
                       .relative(-1, 2, 7, 1)
                       .penUp()
                       .frame(0));
  ASSERT_EQ(l.samples.size(), 4u);
  const std::int64_t down = (penEpochSeconds() + 10) * 1000;
  EXPECT_EQ(l.samples[1].pageAddress, "1.2.3.4");
  EXPECT_EQ(l.samples[1].pressure, 0x3FF);
  EXPECT_EQ(l.samples[1].timeMs, down + 8);  // step bits 7-2 hold 2: b1 & 0xFC = 8 ms
  EXPECT_EQ(l.samples[2].x, 99);
  EXPECT_EQ(l.samples[2].y, 202);
  EXPECT_EQ(l.samples[2].timeMs, down + 8 + 20 + 4);
  EXPECT_EQ(l.samples[3].kind, PenSample::penUp);
  EXPECT_EQ(l.samples[3].timeMs, down + 32);
}

TEST(PackageRecords, PageAddressUsesTwelveBitFields) {
  Listener l;
  PackageDecoder d(l);
  d.onPackageFrame(PackageBuilder().page(65535, 513, 4095, 4094).absolute(0, 0, 0).frame(0));
  ASSERT_EQ(l.samples.size(), 1u);
  EXPECT_EQ(l.samples[0].pageAddress, "65535.513.4095.4094");
}

TEST(PackageRecords, RelativeMoveWrapsSixteenBits) {
  Listener l;
  PackageDecoder d(l);
  d.onPackageFrame(PackageBuilder().absolute(0, 5, 0).relative(-1, 0, 0).frame(0));
  ASSERT_EQ(l.samples.size(), 2u);
  EXPECT_EQ(l.samples[1].x, 65535);
}

TEST(PackageRecords, EndRecordAndZeroCountEndTheWalk) {
  Listener l;
  PackageDecoder d(l);
  const std::uint8_t none[] = {0};
  d.onPackageFrame(PackageBuilder().raw(0x00, none).absolute(1, 1, 0).frame(0));
  EXPECT_TRUE(l.samples.empty());
  const std::uint8_t empty[] = {0};
  d.onPackageFrame(PackageBuilder().absolute(1, 1, 0).raw(0x04, empty).absolute(2, 2, 0).frame(1));
  EXPECT_EQ(l.xs(), std::vector<int>{1});
}

TEST(PackageRecords, ItemsRunningPastThePackageAreNotRead) {
  Listener l;
  PackageDecoder d(l);
  // The second record claims 31 absolute points but the package ends after one.
  const std::uint8_t item[] = {0, 0, 9, 0, 9, 0};
  d.onPackageFrame(PackageBuilder().absolute(1, 1, 0).raw(31 << 3 | 4, item).frame(0));
  EXPECT_EQ(l.xs(), (std::vector<int>{1, 9}));  // the one whole item is read, nothing past it
}

TEST(PackageRecords, LongestPackageIsKeptWhole) {
  Listener l;
  PackageDecoder d(l);
  PackageBuilder b;
  for (int i = 0; i < 40; ++i) b.relative(1, 0, 0);  // 40 × 5 + 2 = 202 bytes
  for (int i = 0; i < 10; ++i) b.timeStep(1);       // 232 bytes: past 220
  b.penUp();
  auto frame = b.frame(0);
  ASSERT_GT(frame.size(), 220u);
  d.onPackageFrame(frame);
  EXPECT_EQ(l.samples.size(), 41u);
  EXPECT_EQ(l.samples.back().kind, PenSample::penUp);
}

}  // namespace
}  // namespace quillet::ap
