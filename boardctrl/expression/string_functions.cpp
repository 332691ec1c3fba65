#include "boardctrl/expression/string_functions.h"

#include <algorithm>
#include <vector>

#include "boardctrl/expression/ansi_text.h"
#include "boardctrl/expression/chinese_numerals.h"
#include "boardctrl/expression/date_time_text.h"
#include "boardctrl/expression/errors.h"
#include "boardctrl/expression/format_float.h"
#include "platform/locale.h"

namespace boardctrl {
namespace {

const char* const kNames[] = {"UPPER", "LOWER",  "COPY",   "POS",    "LENGTH",         "FORMATFLOAT",
                              "TRIM",  "INTTOSTR", "STR",  "CHR",    "REVERSE",        "CHSNUM",
                              "RMBNUM", "FORMATDATETIME", "REPLACE", "MID"};
constexpr int kCount = sizeof kNames / sizeof kNames[0];
static_assert(kCount == sfMid + 1);

// Bytes from 1-based `start` for `count` bytes, clipped to the text.
AnsiString Copy(const AnsiString& s, std::int64_t start, std::int64_t count) {
  if (start < 1) start = 1;
  if (count < 1 || start > static_cast<std::int64_t>(s.size())) return {};
  return s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(std::min<std::int64_t>(count, s.size())));
}

AnsiString Trim(const AnsiString& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}

// Characters in reverse order; a double-byte character keeps its two bytes in order.
AnsiString Reverse(const AnsiString& s) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < s.size(); i += AnsiCharLength(s, i)) starts.push_back(i);
  AnsiString out;
  out.reserve(s.size());
  std::size_t end = s.size();
  for (auto it = starts.rbegin(); it != starts.rend(); end = *it++) out.append(s, *it, end - *it);
  return out;
}

// The text's length is known from the hits alone: a first pass counts them, and a text over
// the length limit or the open budget is refused soon after the hits found make it so (looked
// at every kHitsPerCheck hits), before any memory is taken. A second pass copies the pieces
// straight into a text of that length. Keeping no list of the hits keeps a refused text cheap.
constexpr std::size_t kHitsPerCheck = 1024;

AnsiString ReplaceAll(const AnsiString& s, const AnsiString& from, const AnsiString& to) {
  if (from.empty()) return s;
  const auto lengthWith = [&](std::size_t hits) { return s.size() - hits * from.size() + hits * to.size(); };
  const auto check = [](std::size_t length) {
    CheckTextLength(length);
    TEvaluationBudget::CheckText(length);
  };
  std::size_t hits = 0;
  for (std::size_t hit = 0; (hit = AnsiFind(s, from, hit, true)) != AnsiString::npos; hit += from.size())
    if (++hits % kHitsPerCheck == 0 && to.size() > from.size()) check(lengthWith(hits));
  const std::size_t length = lengthWith(hits);
  check(length);
  AnsiString out(length, '\0');
  char* at = out.data();
  std::size_t pos = 0;
  for (std::size_t hit; (hit = AnsiFind(s, from, pos, true)) != AnsiString::npos; pos = hit + from.size()) {
    at = std::copy(s.data() + pos, s.data() + hit, at);
    at = std::copy(to.begin(), to.end(), at);
  }
  std::copy(s.data() + pos, s.data() + s.size(), at);
  return out;
}

}  // namespace

std::optional<TStringFunction> StringFunctionCode(std::string_view name) {
  for (int i = 0; i < kCount; ++i)
    if (name == kNames[i]) return static_cast<TStringFunction>(i);
  return std::nullopt;
}

bool TStringExpression::CheckParameters() const {
  const int n = ParamCount();
  auto type = [&](int i) { return Param(i)->ExprType(); };
  bool ok;
  switch (code_) {
    case sfCopy:
    case sfMid: ok = n == 3 && IsPlain(type(0)) && IsOrdinal(type(1)) && IsOrdinal(type(2)); break;
    case sfPos: ok = n == 2 && IsPlain(type(0)) && IsPlain(type(1)); break;
    case sfFormatFloat:
    case sfFormatDateTime: ok = n == 2 && IsPlain(type(0)) && IsNumeric(type(1)); break;
    case sfIntToStr:
    case sfChr: ok = n == 1 && IsOrdinal(type(0)); break;
    case sfChsNum:
    case sfRmbNum: ok = n == 1 && IsNumeric(type(0)); break;
    case sfReplace: ok = n == 3 && IsPlain(type(0)) && IsPlain(type(1)) && IsPlain(type(2)); break;
    default: ok = n == 1 && IsPlain(type(0)); break;
  }
  if (!ok) RaiseExpression("Invalid parameter to %s", {kNames[code_]});
  return true;
}

TExprType TStringExpression::ExprType() const {
  return code_ == sfPos || code_ == sfLength ? TExprType::Integer : TExprType::String;
}

std::int64_t TStringExpression::AsInteger() const {
  CheckParameters();
  switch (code_) {
    case sfPos: {
      const std::size_t at = AnsiFind(Param(1)->AsString(), S(), 0, false);
      return at == AnsiString::npos ? 0 : static_cast<std::int64_t>(at) + 1;
    }
    case sfLength: return static_cast<std::int64_t>(S().size());
    default: return TFunction::AsInteger();
  }
}

AnsiString TStringExpression::AsString() const {
  CheckParameters();
  AnsiString text = Produce();
  TEvaluationBudget::CountText(text.size());
  return text;
}

AnsiString TStringExpression::Produce() const {
  const auto& fmt = platform::formatSettings();
  switch (code_) {
    case sfUpper: return AnsiUpperCase(S());
    case sfLower: return AnsiLowerCase(S());
    case sfCopy:
    case sfMid: return Copy(S(), Param(1)->AsInteger(), Param(2)->AsInteger());
    case sfFormatFloat:
      return CheckTextLength(FormatFloat(S(), Param(1)->AsFloat(), fmt.decimalSeparator, fmt.thousandSeparator));
    case sfTrim: return Trim(S());
    case sfIntToStr: return std::to_string(Param(0)->AsInteger());
    case sfStr: return S();
    case sfChr: return AnsiString(1, static_cast<char>(Param(0)->AsInteger() & 0xFF));
    case sfReverse: return Reverse(S());
    case sfChsNum: return Utf8ToAnsi(ChsNum(Param(0)->AsFloat()));
    case sfRmbNum: return Utf8ToAnsi(RmbNum(Param(0)->AsFloat()));
    case sfFormatDateTime: return CheckTextLength(FormatDateTime(S(), Param(1)->AsFloat(), fmt));
    case sfReplace: return ReplaceAll(S(), Param(1)->AsString(), Param(2)->AsString());
    default: return TFunction::AsString();  // POS, LENGTH: their number as text
  }
}

}  // namespace boardctrl
