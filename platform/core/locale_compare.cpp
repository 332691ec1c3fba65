// Texts ordered as the user's language orders them, over ICU's collators: what Windows'
// CompareString does for sorted lists the user sees.

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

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
// thread keeps the one it last used for the collation in force.
struct ThreadCollators {
  std::string collation;
  bool opened = false;
  CollatorPtr collator;
};

UCollator* collatorFor(const std::string& collation) {
  thread_local ThreadCollators cache;
  if (!cache.opened || cache.collation != collation) {
    cache.collation = collation;
    cache.opened = true;
    UErrorCode status = U_ZERO_ERROR;
    // An unknown name falls back to ICU's root rules (status is a warning then), which is the
    // neutral order the empty name asks for anyway.
    CollatorPtr c(ucol_open(collation.c_str(), &status));
    if (U_FAILURE(status)) c.reset();
    if (c) ucol_setStrength(c.get(), UCOL_TERTIARY);
    cache.collator = std::move(c);
  }
  return cache.collator.get();
}

// The text in UTF-16, each character case-folded on its own when asked ("ß" stays, "Ä" is
// "ä"). Folding is all that "without regard to case" may ignore: the collator's lower
// strengths would also make full- and half-width forms, kana and compatibility forms equal.
// Ill-formed bytes become U+FFFD.
std::u16string utf16(std::string_view text, TextCase letterCase) {
  std::u16string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) c = 0xFFFD;
    if (letterCase == TextCase::Insensitive) c = u_foldCase(c, U_FOLD_CASE_DEFAULT);
    char16_t units[2];
    int32_t n = 0;
    U16_APPEND_UNSAFE(units, n, c);
    out.append(units, static_cast<std::size_t>(n));
  }
  return out;
}

int byteOrder(std::string_view a, std::string_view b) {
  const int r = a.compare(b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

}  // namespace

int compareLocaleText(std::string_view a, std::string_view b, TextCase letterCase) {
  const std::string collation = formatSettings().collation;
  UCollator* collator = collatorFor(collation);
  constexpr std::size_t kMax = static_cast<std::size_t>(std::numeric_limits<int32_t>::max()) / 2;
  if (!collator || a.size() > kMax || b.size() > kMax) return byteOrder(a, b);
  const std::u16string ua = utf16(a, letterCase), ub = utf16(b, letterCase);
  const UCollationResult r = ucol_strcoll(collator, reinterpret_cast<const UChar*>(ua.data()),
                                          static_cast<int32_t>(ua.size()), reinterpret_cast<const UChar*>(ub.data()),
                                          static_cast<int32_t>(ub.size()));
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

}  // namespace platform
