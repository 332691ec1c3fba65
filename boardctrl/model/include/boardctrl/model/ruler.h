#pragma once
// TRuvoRuler: the measuring rulers drawn beside a shape while it is dragged open: translucent
// bands graduated in millimetres of the screen (96 pixels per inch), numbered in centimetres,
// with a red mark where the shape ends. One instance for the program (Ruler()).
//
// The bands are laid out first (LayoutForRect / LayoutForLine: plain geometry that tests read)
// and then drawn, so what is drawn is exactly what the layout says.

#include <memory>
#include <string>
#include <vector>

#include "base/font_ex.h"
#include "base/gdip_types.h"
#include "base/string_format_ex.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/pen.h"

namespace zorv {
class TZorvLineF;
}
namespace platform::gdiplus {
class Graphics;
}

namespace boardctrl {

struct TRulerSegment {
  platform::gdiplus::PointF From{0, 0};
  platform::gdiplus::PointF To{0, 0};
};

struct TRulerLabel {
  std::string Text;
  platform::gdiplus::PointF Centre{0, 0};
};

// One band: its rectangle, its ticks (tick i at i millimetres from the origin), the centimetre
// labels and the red mark across it where the shape ends.
struct TRulerBand {
  platform::gdiplus::RectF Band{0, 0, 0, 0};
  std::vector<TRulerSegment> Ticks;
  std::vector<TRulerLabel> Labels;
  TRulerSegment EndMark;
};

class TRuvoRuler {
 public:
  static constexpr float kBandWidth = 24;
  static constexpr float kOverrun = 32;  // how far a band runs past the end

  TRuvoRuler();
  TRuvoRuler(const TRuvoRuler&) = delete;
  TRuvoRuler& operator=(const TRuvoRuler&) = delete;

  // Pixels per millimetre of the screen.
  static float MillimetrePixels();
  // 12 at every centimetre, 8 at every half centimetre, else 4.
  static int TickLength(int i);

  // The horizontal band, then the vertical band, for the rectangle from origin to end.
  static std::vector<TRulerBand> LayoutForRect(platform::gdiplus::PointF origin, platform::gdiplus::PointF end);
  // The horizontal band from the origin to the end: the layout of an end right of and above
  // the origin, whatever the end's place.
  static TRulerBand HorizontalBand(platform::gdiplus::PointF origin, platform::gdiplus::PointF end);

  // The text centred on the point, in the ruler's font.
  void DrawLabel(platform::gdiplus::Graphics& graphics, const std::string& text, platform::gdiplus::PointF centre);
  // Both bands of the rectangle from origin to end.
  void DrawForRect(platform::gdiplus::Graphics& graphics, platform::gdiplus::PointF origin,
                   platform::gdiplus::PointF end);
  // One band along the line (turned with it), and with showAngle the line's angle after it
  // (anticlockwise on the screen, "0.##").
  void DrawForLine(platform::gdiplus::Graphics& graphics, const zorv::TZorvLineF& line, bool showAngle);
  // The angle label's text for a line's direction angle in radians.
  static std::string AngleText(double directionRadians);

 private:
  void DrawBand(platform::gdiplus::Graphics& graphics, const TRulerBand& band);

  platform::gdiplus::Brush bandBrush_;
  zorv::TZorvFontEx font_;
  platform::gdiplus::Pen tickPen_;
  platform::gdiplus::Pen endPen_;
  zorv::TZorvStringFormatEx labelFormat_;
};

// The program's ruler, made on first use (main thread).
TRuvoRuler& Ruler();

}  // namespace boardctrl
