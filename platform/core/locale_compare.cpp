// Texts ordered as the user's language orders them, over ICU's collators: what Windows'
// CompareString does for sorted lists the user sees.

#include <unicode/ucol.h>

#include <limits>
#include <memory>
#include <string>

#include "platform/locale.h"

namespace platform {
namespace {

struct CollatorCloser {
  void operator()(UCollator* c) const { ucol_close(c); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorCloser>;

// Collators are costly to open and not to be shared between threads while configured, so each
// thread keeps the two it last used (one per case rule) for the collation in force.
struct ThreadCollators {
  std::string collation;
  bool opened = false;
  CollatorPtr byCase[2];
};

UCollator* collatorFor(const std::string& collation, TextCase letterCase) {
  thread_local ThreadCollators cache;
  if (!cache.opened || cache.collation != collation) {
    cache.collation = collation;
    cache.opened = true;
    for (int i = 0; i < 2; ++i) {
      UErrorCode status = U_ZERO_ERROR;
      // An unknown name falls back to ICU's root rules (status is a warning then), which is the
      // neutral order the empty name asks for anyway.
      CollatorPtr c(ucol_open(collation.c_str(), &status));
      if (U_FAILURE(status)) c.reset();
      // Case is the third level of the collation: comparing up to the second ignores it.
      if (c) ucol_setStrength(c.get(), i == 0 ? UCOL_TERTIARY : UCOL_SECONDARY);
      cache.byCase[i] = std::move(c);
    }
  }
  return cache.byCase[letterCase == TextCase::Sensitive ? 0 : 1].get();
}

int byteOrder(std::string_view a, std::string_view b) {
  const int r = a.compare(b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

}  // namespace

int compareLocaleText(std::string_view a, std::string_view b, TextCase letterCase) {
  const std::string collation = formatSettings().collation;
  UCollator* collator = collatorFor(collation, letterCase);
  constexpr std::size_t kMax = static_cast<std::size_t>(std::numeric_limits<int32_t>::max());
  if (!collator || a.size() > kMax || b.size() > kMax) return byteOrder(a, b);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = ucol_strcollUTF8(collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                              static_cast<int32_t>(b.size()), &status);
  if (U_FAILURE(status)) return byteOrder(a, b);
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

}  // namespace platform
