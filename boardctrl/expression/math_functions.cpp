#include "boardctrl/expression/math_functions.h"

#include <cmath>

#include "boardctrl/expression/date_time_text.h"
#include "boardctrl/expression/errors.h"
#include "boardctrl/expression/float_text.h"
#include "boardctrl/expression/format_float.h"
#include "boardctrl/expression/operators.h"
#include "platform/clock.h"
#include "platform/locale.h"

namespace boardctrl {
namespace {

const char* const kNames[] = {
    "TRUNC", "ROUND", "ABS",  "ARCTAN", "COS",    "EXP",   "FRAC",  "INT",      "LN",         "PI",
    "SIN",   "SQR",   "SQRT", "POWER",  "SUM",    "COUNT", "AVERAGE", "TOP",    "TRAIL",      "NOW",
    "ORD",   "STRTOINT", "STRTOFLOAT", "MAX", "MIN", "CEIL", "FROUND", "DTOR", "RTOD", "TAN",
    "IIF",   "ARCSIN", "ARCCOS", "ARCCOT", "COT", "LOG"};
constexpr int kCount = sizeof kNames / sizeof kNames[0];
static_assert(kCount == mfLog + 1);

constexpr Extended kPi = 3.1415926535897932385L;
// Beyond 2^63 the original's sine and cosine gave 0 (the FPU leaves such arguments alone).
constexpr Extended kTrigLimit = 9223372036854775808.0L;

// The C library's long double sine is about ten times slower than its double one. Arguments a
// double holds exactly (curve samples always are) take the double routine, whose result is
// good to about 1e-16, past the 15 digits a value shows; others keep full precision.
Extended SinCosTan(TMF code, Extended x) {
  const double d = static_cast<double>(x);
  if (static_cast<Extended>(d) == x) {
    switch (code) {
      case mfSin: return std::sin(d);
      case mfCos: return std::cos(d);
      case mfTan: return std::tan(d);
      default: return std::atan(d);
    }
  }
  switch (code) {
    case mfSin: return std::sin(x);
    case mfCos: return std::cos(x);
    case mfTan: return std::tan(x);
    default: return std::atan(x);
  }
}

Extended RoundHalfEven(Extended v) {
  Extended r = std::round(v);  // halves away from zero
  if (std::fabs(v - std::trunc(v)) == 0.5L) r = 2 * std::round(v / 2);
  return r;
}

// Logarithms of 0 and of negative numbers raise, as the FPU did.
void CheckLogDomain(Extended x) {
  if (x == 0) throw EZeroDivide();
  if (x < 0) throw EInvalidOp();
}
Extended Ln(Extended x) {
  CheckLogDomain(x);
  return std::log(x);
}
Extended Log2(Extended x) {
  CheckLogDomain(x);
  return std::log2(x);
}

}  // namespace

std::optional<TMF> MathFunctionCode(std::string_view name) {
  for (int i = 0; i < kCount; ++i)
    if (name == kNames[i]) return static_cast<TMF>(i);
  return std::nullopt;
}

const char* MathFunctionName(TMF code) { return kNames[code]; }

Extended NowAsDateTime() { return EncodeDateTime(platform::localNow()); }

bool TMathExpression::CheckParameters() const {
  CheckShape();
  if (code_ == mfArcSin || code_ == mfArcCos) CheckRange(X());
  return true;
}

void TMathExpression::CheckShape() const {
  const int n = ParamCount();
  auto type = [&](int i) { return Param(i)->ExprType(); };
  auto allNumeric = [&] {
    for (int i = 0; i < n; ++i)
      if (!IsNumeric(type(i))) return false;
    return true;
  };
  bool ok;
  switch (code_) {
    case mfPi:
    case mfNow: ok = true; break;
    case mfPower:
    case mfLog: ok = n == 2 && allNumeric(); break;
    case mfMax:
    case mfMin: ok = n >= 1 && allNumeric(); break;
    case mfIIF: ok = n == 3 && type(0) == TExprType::Boolean && IsNumeric(type(1)) && IsNumeric(type(2)); break;
    case mfFRound: ok = n == 2 && IsNumeric(type(0)) && IsOrdinal(type(1)); break;
    case mfOrd:
    case mfStrToInt:
    case mfStrToFloat: ok = n == 1 && IsPlain(type(0)); break;
    case mfCount: ok = n <= 1; break;
    default: ok = n == 1 && IsNumeric(type(0)); break;
  }
  if (!ok) RaiseExpression("Invalid parameter to %s", {kNames[code_]});
}

void TMathExpression::CheckRange(Extended x) const {
  if (x < -1 - 1e-9L || x > 1 + 1e-9L) RaiseExpression("Invalid parameter to %s", {kNames[code_]});
}

TExprType TMathExpression::ExprType() const {
  switch (code_) {
    case mfTrunc:
    case mfRound:
    case mfOrd:
    case mfStrToInt:
    case mfCount: return TExprType::Integer;
    default: return TExprType::Float;
  }
}

std::int64_t TMathExpression::AsInteger() const {
  CheckShape();
  switch (code_) {
    case mfTrunc: return WholeToInt64(std::trunc(X()));
    case mfRound: return WholeToInt64(RoundHalfEven(X()));
    case mfOrd: {
      // An empty text has no first byte: its code is 0.
      const AnsiString s = Param(0)->AsString();
      return s.empty() ? 0 : static_cast<unsigned char>(s[0]);
    }
    case mfStrToInt: return TextToInt(Param(0)->AsString(), 32).value_or(0);
    case mfCount: return static_cast<std::int64_t>(Statistics());
    default: return TFunction::AsInteger();
  }
}

Extended TMathExpression::AsFloat() const {
  if (ExprType() == TExprType::Integer) return static_cast<Extended>(AsInteger());
  CheckShape();
  switch (code_) {
    case mfAbs: return std::fabs(X());
    case mfArcTan: return SinCosTan(code_, X());
    case mfCos:
    case mfSin: {
      const Extended x = X();
      return std::fabs(x) >= kTrigLimit ? 0 : SinCosTan(code_, x);
    }
    case mfTan: return CheckFloat(SinCosTan(mfTan, X()));
    case mfCot: {
      const Extended t = SinCosTan(mfTan, X());
      if (t == 0) throw EZeroDivide();
      return CheckFloat(1 / t);
    }
    case mfExp: return CheckFloat(std::exp(X()));
    case mfLn: return Ln(X());
    case mfFrac: {
      const Extended x = X();
      return x - std::trunc(x);
    }
    case mfInt: return std::trunc(X());
    case mfPi: return kPi;
    case mfSqr: {
      const Extended x = X();
      return CheckFloat(x * x);
    }
    case mfSqrt: {
      const Extended x = X();
      if (x < 0) throw EInvalidOp();
      return std::sqrt(x);
    }
    case mfPower: return Power(X(), Param(1)->AsFloat());
    case mfLog: {
      const Extended base = Log2(X()), value = Log2(Param(1)->AsFloat());
      if (base == 0) {
        if (value == 0) throw EInvalidOp();
        throw EZeroDivide();
      }
      return value / base;
    }
    case mfCeil: return std::ceil(X());  // kept a float: no 32-bit limit
    case mfDTOR: return X() * 0.017453292519943295769L;
    case mfRTOD: return CheckFloat(X() * 57.295779513082320877L);
    case mfArcSin:
    case mfArcCos: {
      // The range check lets values stray past +-1 by 1e-9 (rounding); they count as +-1.
      Extended x = X();
      CheckRange(x);
      x = std::fmax(-1.0L, std::fmin(1.0L, x));
      if (code_ == mfArcSin) return std::atan2(x, std::sqrt(1 - x * x));
      return std::atan2(std::sqrt((1 + x) * (1 - x)), x);
    }
    case mfArcCot: {
      const Extended x = X();
      if (std::fabs(x) <= 1e-16L) return kPi / 2;
      const Extended r = std::atan(1 / x);
      return x < 0 ? r + kPi : r;
    }
    case mfMax:
    case mfMin: {
      Extended best = X();
      for (int i = 1; i < ParamCount(); ++i) {
        const Extended v = Param(i)->AsFloat();
        if (code_ == mfMax ? v > best : v < best) best = v;
      }
      return best;
    }
    case mfIIF: {
      const double a = static_cast<double>(Param(1)->AsFloat());
      const double b = static_cast<double>(Param(2)->AsFloat());
      return Param(0)->AsBoolean() ? a : b;
    }
    case mfFRound: {
      const std::int64_t n = Param(1)->AsInteger();
      // More decimals than an extended float holds change nothing.
      const int decimals = n <= 0 ? 0 : n > 30 ? 30 : static_cast<int>(n);
      const std::string picture = "0." + std::string(decimals, '#');
      const std::string text = FormatFloat(picture, X() + 0.000000001L, '.', ',');
      const Extended v = TextToFloat(text, '.').value_or(0);
      return std::fabs(v) <= 1e-16L ? 0 : v;
    }
    case mfNow: return NowAsDateTime();
    case mfStrToFloat:
      return TextToFloat(Param(0)->AsString(), platform::formatSettings().decimalSeparator).value_or(0);
    case mfSum:
    case mfAverage:
    case mfTop:
    case mfTrail: return Statistics();
    default: return TFunction::AsFloat();
  }
}

Extended TMathExpression::Statistics() const {
  Extended x = 0;
  if (code_ != mfCount) x = X();
  TStatDataList* list = nullptr;
  if (GetStatisticalProc()) GetStatisticalProc()(code_, list);
  if (!list) return 0;
  TStatData item;
  Extended result = 0;
  switch (code_) {
    case mfSum:
      result = item.Value + x;
      item.Value = result;
      break;
    case mfAverage:
      result = (item.Value + x) / (item.Count + 1);
      item.Value += x;
      item.Count += 1;
      break;
    case mfTop:
    case mfTrail:
      item.Value = x;
      result = code_ == mfTop ? std::fmax(x, item.Value) : std::fmin(x, item.Value);
      item.Value = result;
      break;
    default:  // mfCount
      result = item.Count + 1;
      item.Count = static_cast<int>(result);
      break;
  }
  list->push_back(item);
  return result;
}

}  // namespace boardctrl
