#include "mask_over.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CT_MASK_OVER_X86 1
#endif

namespace platform::gdiplus::detail {

namespace {

// One pixel: the premultiplied source at coverage m (IN), then OVER the pixel d.
inline std::uint32_t overPixel(std::uint32_t source, std::uint32_t m, std::uint32_t d) {
  std::uint32_t out = 0;
  const std::uint32_t sa = mul8(source >> 24, m);
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t v = mul8(source >> shift & 0xFF, m) + mul8(d >> shift & 0xFF, 255 - sa);
    out |= (v > 255 ? 255 : v) << shift;
  }
  return out;
}

void maskOverRowPlain(std::uint32_t source, const std::uint8_t* mask, std::uint32_t* pixels, int count) {
  for (int x = 0; x < count; ++x)
    if (mask[x] != 0) pixels[x] = overPixel(source, mask[x], pixels[x]);
}

#if CT_MASK_OVER_X86
// The vector forms work on 16-bit lanes holding 8-bit values: blue, green, red, alpha of a pixel
// in four lanes. mul8 there is pixman's own SSE2 form: (x * a + 0x80) * 0x101 >> 16.

__attribute__((target("avx2"))) inline __m256i mul8x16(__m256i x, __m256i a) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(x, a), _mm256_set1_epi16(0x80)),
                            _mm256_set1_epi16(0x101));
}

// Pixels of `d` (16-bit lanes) under the source at the coverages `m` (each repeated over its
// pixel's lanes). With an opaque source the IN leaves the coverage as the source's alpha.
template <bool Opaque>
__attribute__((target("avx2"))) inline __m256i overLanes(__m256i source, __m256i m, __m256i d) {
  const __m256i s = mul8x16(source, m);
  const __m256i alpha = Opaque ? m : _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  return _mm256_add_epi16(s, mul8x16(d, _mm256_xor_si256(alpha, _mm256_set1_epi16(0xFF))));
}

// Eight pixels at the eight coverages of the low bytes of `m8`.
template <bool Opaque>
__attribute__((target("avx2"))) inline void over8(__m256i source, __m128i m8, std::uint32_t* pixels) {
  const __m256i zero = _mm256_setzero_si256();
  // Coverages as 32-bit lanes (pixels 0-3 | 4-7), each doubled into both 16-bit halves, then
  // spread so each pixel's four lanes hold it, in the order unpacking the pixels gives.
  const __m256i m32one = _mm256_cvtepu8_epi32(m8);
  const __m256i m32 = _mm256_or_si256(m32one, _mm256_slli_epi32(m32one, 16));
  const __m256i mLow = _mm256_unpacklo_epi32(m32, m32);   // pixels 0 1 | 4 5
  const __m256i mHigh = _mm256_unpackhi_epi32(m32, m32);  // pixels 2 3 | 6 7
  __m256i* at = reinterpret_cast<__m256i*>(pixels);
  const __m256i d = _mm256_loadu_si256(at);
  const __m256i low = overLanes<Opaque>(source, mLow, _mm256_unpacklo_epi8(d, zero));
  const __m256i high = overLanes<Opaque>(source, mHigh, _mm256_unpackhi_epi8(d, zero));
  // Each sum is at most 510; packing saturates it to 255, as pixman's saturated byte sums do.
  _mm256_storeu_si256(at, _mm256_packus_epi16(low, high));
}

// Eight pixels at `pixels` under the eight coverages of the low bytes of `m8`: nothing when
// all are empty, the colour itself when all are full and the colour is opaque.
template <bool Opaque>
__attribute__((target("avx2"))) inline void group8(__m256i source16, __m256i solid, __m128i m8,
                                                   std::uint32_t* pixels) {
  const int empty = _mm_movemask_epi8(_mm_cmpeq_epi8(m8, _mm_setzero_si128())) & 0xFF;
  if (empty == 0xFF) return;
  if (Opaque && (_mm_movemask_epi8(_mm_cmpeq_epi8(m8, _mm_set1_epi8(static_cast<char>(0xFF)))) & 0xFF) == 0xFF)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels), solid);
  else
    over8<Opaque>(source16, m8, pixels);
}

template <bool Opaque>
__attribute__((target("avx2"))) void maskOverRowAvx2(std::uint32_t source, const std::uint8_t* mask,
                                                     std::uint32_t* pixels, int count) {
  const __m256i source16 = _mm256_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(source)));
  const __m256i solid = _mm256_set1_epi32(static_cast<int>(source));
  int x = 0;
  for (; x + 32 <= count; x += 32) {
    const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + x));
    if (_mm256_testz_si256(m, m)) continue;
    const __m128i low = _mm256_castsi256_si128(m), high = _mm256_extracti128_si256(m, 1);
    group8<Opaque>(source16, solid, low, pixels + x);
    group8<Opaque>(source16, solid, _mm_unpackhi_epi64(low, low), pixels + x + 8);
    group8<Opaque>(source16, solid, high, pixels + x + 16);
    group8<Opaque>(source16, solid, _mm_unpackhi_epi64(high, high), pixels + x + 24);
  }
  for (; x + 8 <= count; x += 8)
    group8<Opaque>(source16, solid, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask + x)), pixels + x);
  maskOverRowPlain(source, mask + x, pixels + x, count - x);  // fewer than eight left
}
#endif

}  // namespace

void maskOverRow(std::uint32_t colour, const std::uint8_t* mask, std::uint32_t* pixels, int count) {
  const std::uint32_t source = premultiplied(colour);
#if CT_MASK_OVER_X86
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    if (source >> 24 == 0xFF)
      maskOverRowAvx2<true>(source, mask, pixels, count);
    else
      maskOverRowAvx2<false>(source, mask, pixels, count);
    return;
  }
#endif
  maskOverRowPlain(source, mask, pixels, count);
}

}  // namespace platform::gdiplus::detail
