#pragma once
// Number routines every program uses. A holder of static members, never instantiated.

#include <string_view>

namespace zorv {

// A size in whole pixels (the platform's SIZE).
struct TZorvSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const TZorvSize&, const TZorvSize&) = default;
};

class TZorvMathfn {
 public:
  TZorvMathfn() = delete;

  // Parses a float with the user's decimal separator (platform::formatSettings()). When that
  // fails and the text holds '.' or ',', it is read again with the first '.' (else the first
  // ',') as separator, so files written under another locale still load. Throws EConvertError
  // when the text is no number either way.
  static long double StrToFloat(std::string_view text);
  // The same parse; the default when the text is no number either way.
  static long double StrToFloatDef(std::string_view text, long double defaultValue);

  static float DegToRad(float degrees);
  static float RadToDeg(float radians);
  // The angle in degrees brought into [0, 360).
  static float NormalizeAngle(float degrees);
  // Converts pixels at `dpi` into inches (unit 1), centimetres (2) or millimetres (3); any
  // other unit returns the value unchanged.
  static float PixelsToUnit(int unit, int dpi, float value);
  // Scales `size` into `box` keeping its aspect ratio; the computed side is rounded to nearest,
  // halves to even. A size with a zero side or a box of zero height gives (0, 0).
  static TZorvSize FitSize(TZorvSize size, TZorvSize box);
};

}  // namespace zorv
