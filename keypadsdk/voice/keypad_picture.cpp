// Pictures of camera keypads: numbered 48-byte parts (0x9B, 0x9C records) collected into a
// buffer by part number until the size the header part announced has arrived, then written
// as a .jpg into the dated picture folder.
#include <algorithm>
#include <cstring>

#include "keypadsdk/keypad_media_files.h"
#include "keypadsdk/polvane_keypad.h"
#include "keypadsdk/sdk_config.h"
#include "keypadsdk/thread_utils.h"

namespace keypad {

namespace {

constexpr std::size_t kInitialPictureBytes = 2 * 1024 * 1024;
constexpr int kPartBytes = 48;
constexpr int kHeaderPictureBytes = 33;  // picture bytes in the header part
constexpr std::uint8_t kHeaderMarker[10] = {0xFF, 0xFF, 0xAA, 0xAA, 0x55, 0x55, 0xAA, 0xAA, 0xFF, 0xFF};
constexpr int kMaxPartNumber = 0xFFFF;

// Where part n's bytes start, counted from the header part `first`.
std::size_t partOffset(int n, int first) {
  return n == first ? 0 : kHeaderPictureBytes + static_cast<std::size_t>(kPartBytes) * static_cast<std::size_t>(n - first - 1);
}

}  // namespace

void CPolvaneKeypad::resetPicture() {
  if (picture_.size() < kInitialPictureBytes) picture_.assign(kInitialPictureBytes, 0);
  else std::fill(picture_.begin(), picture_.end(), 0);
  const std::size_t flags = std::max(partFlags_.size(), kInitialPictureBytes / kPartBytes);
  partFlags_.assign(flags, 0);
  total_ = 0;
  received_ = 0;
  first_ = 1;
}

int CPolvaneKeypad::onMediaPacket(std::span<const std::uint8_t> record) {
  if (record.size() < kRecordBytes) return 0;
  std::lock_guard g(lock_);
  return mediaPacket(record.data(), false);
}

int CPolvaneKeypad::onMediaPacket2(std::span<const std::uint8_t> record) {
  if (record.size() < kRecordBytes) return 0;
  std::lock_guard g(lock_);
  return mediaPacket(record.data(), true);
}

int CPolvaneKeypad::mediaPacket(const std::uint8_t* r, bool everyChange) {
  touchReceiveTime();
  writePieceDump(r);
  ++stats_.srcSegCount;
  if (sdkConfig().writeSrcAudioData) debugWrite(srcFile_, "_src.dat", r + 10, kPartBytes);
  const int n = r[8] << 8 | r[9];
  const int flag = r[5] & 0x80;
  if (flag != photoFlag_) {
    log("sn=%s keypad photo flag changed, last=%d, now=%d, no=%d\n", sn_.c_str(), photoFlag_, flag, n);
    resetPicture();
    photoFlag_ = flag;
  }
  const bool complete = addPicturePart(n, r + 10);
  // Whole percent of the announced size; the last part may carry bytes beyond it.
  const int percent = total_ == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(100, std::uint64_t{received_} * 100 / total_));
  if (sdkConfig().mDebug) log("sn=%s got pack no=%d, per=%d\n", sn_.c_str(), n, percent);
  if (everyChange ? percent != lastPercent_ : percent - lastPercent_ >= 1) {
    keyEvent(301, std::to_string(percent));
    lastPercent_ = percent;
  }
  if (complete) onPictureDataLocked(false);
  return 0;
}

bool CPolvaneKeypad::addPicturePart(int n, const std::uint8_t* part) {
  if (std::memcmp(part, kHeaderMarker, sizeof kHeaderMarker) == 0) {
    const std::uint32_t size = std::uint32_t{part[11]} << 24 | std::uint32_t{part[12]} << 16 | std::uint32_t{part[13]} << 8 | part[14];
    // Part numbers have 16 bits: no picture is larger than the parts after its header carry.
    const std::uint32_t most = kHeaderPictureBytes + static_cast<std::uint32_t>(kPartBytes) * static_cast<std::uint32_t>(kMaxPartNumber - n);
    if (size > most) {
      log("sn=%s picture size %u is more than the %u bytes its parts can carry, header ignored\n", sn_.c_str(), size, most);
      return false;
    }
    // Parts that came before the header were placed as if the header were part `first_`: they
    // move to their places behind this header, in a buffer large enough for the announced
    // size. Parts in front of the header, and one stored under its number, are dropped.
    const std::size_t capacity = std::max<std::size_t>(picture_.size(), std::size_t{size} + 96);
    // One flag per part number up to the picture's last part, wherever its header lies.
    const std::size_t lastPart = static_cast<std::size_t>(n) + (std::size_t{size} + kPartBytes - 1) / kPartBytes + 1;
    const std::size_t flagCount = std::max({partFlags_.size(), capacity / kPartBytes + 10, lastPart + 1});
    const bool moves = first_ != n || capacity != picture_.size() || (static_cast<std::size_t>(n) >= partFlags_.size() || partFlags_[static_cast<std::size_t>(n)])
                     || flagCount != partFlags_.size();
    if (moves) {
      std::vector<std::uint8_t> data(capacity, 0), flags(flagCount, 0);
      std::uint32_t kept = 0;
      for (std::size_t p = static_cast<std::size_t>(n) + 1; p < partFlags_.size(); ++p) {
        if (!partFlags_[p] || static_cast<int>(p) == first_) continue;
        const std::size_t from = partOffset(static_cast<int>(p), first_), to = partOffset(static_cast<int>(p), n);
        if (from + kPartBytes > picture_.size() || to + kPartBytes > capacity || p >= flagCount) continue;
        if (to >= size) continue;  // beyond the announced picture: a stray part
        std::memcpy(data.data() + to, picture_.data() + from, kPartBytes);
        flags[p] = 1;
        kept += kPartBytes;
      }
      picture_ = std::move(data);
      partFlags_ = std::move(flags);
      received_ = kept;
    }
    total_ = size;
    first_ = n;
    std::memcpy(picture_.data(), part + 15, kHeaderPictureBytes);
    if (!partFlags_[static_cast<std::size_t>(n)]) received_ += kHeaderPictureBytes;
    partFlags_[static_cast<std::size_t>(n)] = 1;
  } else {
    if (n < first_) return false;
    if (static_cast<std::size_t>(n) >= partFlags_.size()) return false;
    if (!partFlags_[static_cast<std::size_t>(n)]) {
      const std::size_t at = partOffset(n, first_);
      // A part that starts beyond the announced size belongs to no part of this picture: it
      // must not count toward its completion (the picture would be saved with holes).
      const bool stray = total_ != 0 && at >= total_;
      if (!stray && at + kPartBytes <= picture_.size()) {
        std::memcpy(picture_.data() + at, part, kPartBytes);
        received_ += kPartBytes;
        partFlags_[static_cast<std::size_t>(n)] = 1;
      }
    }
  }
  return total_ != 0 && received_ >= total_;
}

void CPolvaneKeypad::onPictureData(bool force) {
  std::lock_guard g(lock_);
  onPictureDataLocked(force);
}

void CPolvaneKeypad::onPictureDataLocked(bool force) {
  const std::string folder = pictureFolder();
  const std::string stem = sn_ + "_" + nowTimeText();
  std::string path = folder + stem + ".jpg";
  log("sn=%s recv pic done, file size=%d, save to=%s\n", sn_.c_str(), static_cast<int>(total_), path.c_str());
  bool saved = false;
  if (total_ != 0 && (force || received_ >= total_)) {
    if (std::FILE* f = createNewMediaFile(folder, stem, ".jpg", path)) {
      const bool written = std::fwrite(picture_.data(), 1, total_, f) == total_;
      saved = std::fclose(f) == 0 && written;
      if (!saved) std::remove(path.c_str());
    }
  }
  if (saved) keyEvent(300, path);
  else log("sn=%s save picture to path=%s failed\n", sn_.c_str(), path.c_str());
  resetPicture();
  lastPercent_ = 0;
}

}  // namespace keypad
