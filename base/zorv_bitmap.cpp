#include "base/zorv_bitmap.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/assert.h"

namespace zorv {

namespace gp = platform::gdiplus;

class TZorvBitmap::ScopedLock {
 public:
  explicit ScopedLock(TZorvBitmap& bitmap) : bitmap_(bitmap), owns_(!bitmap.Locked()) { data_ = bitmap.LockBits(); }
  ~ScopedLock() {
    if (owns_) bitmap_.UnlockBits();
  }
  const TZorvBitmapLock* data() const { return data_; }

 private:
  TZorvBitmap& bitmap_;
  bool owns_;
  const TZorvBitmapLock* data_ = nullptr;
};

TZorvBitmap::TZorvBitmap(int width, int height) : gp::Bitmap(width, height) {}
TZorvBitmap::TZorvBitmap(gp::Bitmap&& bitmap) : gp::Bitmap(std::move(bitmap)) {}
TZorvBitmap::TZorvBitmap(TZorvBitmap&& other) noexcept : gp::Bitmap(std::move(other)) {
  native_lock_ = std::move(other.native_lock_);
  lock_ = std::move(other.lock_);
}
TZorvBitmap& TZorvBitmap::operator=(TZorvBitmap&& other) noexcept {
  if (this != &other) {
    UnlockBits();
    gp::Bitmap::operator=(std::move(other));
    native_lock_ = std::move(other.native_lock_);
    lock_ = std::move(other.lock_);
  }
  return *this;
}
TZorvBitmap::~TZorvBitmap() { UnlockBits(); }

const TZorvBitmapLock* TZorvBitmap::LockBits() {
  if (lock_) return lock_.get();
  if (isEmpty()) return nullptr;
  if (pixelFormat() != gp::PixelFormat32bppARGB) convertToArgb32();
  native_lock_.reset(new gp::BitmapLock(lockBits(gp::Bitmap::LockReadWrite)));
  lock_ = std::make_unique<TZorvBitmapLock>();
  lock_->Width = native_lock_->width();
  lock_->Height = native_lock_->height();
  lock_->Stride = native_lock_->stride();
  lock_->PixelFormat = gp::PixelFormat32bppARGB;
  lock_->Scan0 = reinterpret_cast<std::uint8_t*>(native_lock_->row(0));
  return lock_.get();
}

std::uint8_t* TZorvBitmap::ScanLine(int row) const {
  ZORV_ASSERT(lock_ != nullptr, "zorv_bitmap: ScanLine of a bitmap that is not locked");
  ZORV_ASSERT(row >= 0 && row < lock_->Height, "zorv_bitmap: ScanLine row outside the bitmap");
  return lock_->Scan0 + static_cast<std::ptrdiff_t>(row) * lock_->Stride;
}

void TZorvBitmap::UnlockBits() {
  lock_.reset();
  native_lock_.reset();
}

bool TZorvBitmap::HasAlphaBelow(std::uint8_t threshold) {
  if (isEmpty()) return false;
  ScopedLock scope(*this);
  const TZorvBitmapLock* data = scope.data();
  for (int y = 0; y < data->Height; ++y) {
    const std::uint8_t* row = ScanLine(y);
    for (int x = 0; x < data->Width; ++x)
      if (row[x * 4 + 3] < threshold) return true;
  }
  return false;
}

void TZorvBitmap::ApplyAlpha(bool setAlpha, std::uint8_t alpha, std::uint32_t keyColor, bool useKey) {
  if (isEmpty() || (!setAlpha && !useKey)) return;
  // Each table is 255 except a 0 at the key's channel value, so the or of the three lookups is
  // 0 only for the key colour itself.
  std::array<std::uint8_t, 256> keyR, keyG, keyB;
  keyR.fill(255), keyG.fill(255), keyB.fill(255);
  keyR[keyColor & 0xFF] = 0;
  keyG[(keyColor >> 8) & 0xFF] = 0;
  keyB[(keyColor >> 16) & 0xFF] = 0;
  ScopedLock scope(*this);
  const TZorvBitmapLock* data = scope.data();
  for (int y = 0; y < data->Height; ++y) {
    std::uint8_t* p = ScanLine(y);
    for (int x = 0; x < data->Width; ++x, p += 4) {
      if (setAlpha) p[3] = alpha;
      if (useKey) p[3] = std::min<std::uint8_t>(p[3], keyR[p[2]] | keyG[p[1]] | keyB[p[0]]);
    }
  }
}

TZorvBitmap CopyToZorvBitmap(const gp::Bitmap& image) {
  TZorvBitmap copy(image.width(), image.height());
  if (copy.isEmpty()) return copy;
  gp::BitmapLock from = image.lockBits(gp::Bitmap::LockRead);
  const TZorvBitmapLock* to = copy.LockBits();
  for (int y = 0; y < to->Height; ++y) std::memcpy(copy.ScanLine(y), from.row(y), static_cast<std::size_t>(to->Width) * 4);
  copy.UnlockBits();
  return copy;
}

bool IsImageEmpty(const gp::Image* image) { return !image || image->isEmpty(); }

}  // namespace zorv
