#pragma once
// The board's text boxes:
// - TTextMeta: rich text (RTF, rtf_graphic.h) rendered into a picture of the box's size and
//   drawn onto the box's corners, so a turned or skewed box shows turned or skewed text;
// - TSubjectSymbolMeta: a subject formula ("2H2 + O2 = 2H2O") typeset character by character,
//   digits after a letter as subscripts and bracketed groups stacked in rows;
// - THandRecogShowMeta: the text handwriting recognition gave, stretched to the box's width.
// The formula texts are typeset byte by byte in the ANSI code page (CP936), as they always
// were, so boxes keep their look. All three draw under the rich-text lock.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "boardctrl/model/path_metas.h"
#include "boardctrl/model/rtf_graphic.h"

namespace boardctrl {

// Serialises the drawing of the text metas (the renderer's shared state); re-entrant, taken on
// the main thread.
std::recursive_mutex& RichTextLock();

class TTextMetaClass : public TBaseRectMetaClass {
 public:
  using TBaseRectMetaClass::TBaseRectMetaClass;
  // A text box is not dragged open.
  void CreatingMouseDown(const TMouseRecord& mouse, TShapePointList& points) const override;
  void CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const override;
  // The right button cancels; a click makes the class's box at the click (100 x 120 here).
  void CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                       bool& finished) const override;
  // The bounds of the points, then the dashed rectangle of the first two.
  void DrawCreating(platform::gdiplus::Graphics& graphics, TShapePointList& points, const platform::gdiplus::Pen& pen,
                    const platform::gdiplus::Brush& brush, const TRuvoDesignData& design) const override;

 protected:
  virtual platform::gdiplus::SizeF ClickBoxSize() const { return {100, 120}; }
};

class TTextMeta : public TBaseRectMeta {
  BOARD_META(TTextMeta, TBaseRectMeta)
 public:
  explicit TTextMeta(TContainer* owner);

  TRuvoRTFGraphic* RTFGraphic() const { return rtfGraphic_.get(); }

  std::uint8_t GetAlpha() const override { return alpha_; }
  // The box's alpha only; the graphic applies it when it renders.
  void SetAlpha(std::uint8_t alpha) override { alpha_ = alpha; }
  // The rendered RTF onto the parallelogram of paint points 0, 1 and 3, under the lock.
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // The parallelogram of paint points 0, 1 and 3 (a pixel more for the smoothed picture);
  // nothing without its four corners.
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override;
  // The base, then the insert template's rich text.
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;
  TBaseMeta* GetGraphicMeta() override { return this; }
  // The base, united with the bounds of the paint points.
  void GetHitRegion(platform::gdiplus::Region& region, bool includeFill) override;
  bool IsTextMeta() const override { return true; }
  // Older documents kept the RTF as the meta element's own Base64 content: when there is
  // such content it replaces what the "RTFGraphic" child gave.
  void LoadFromXmlNode(platform::XmlNode node) override;

 private:
  std::uint8_t alpha_ = 255;
  std::unique_ptr<TRuvoRTFGraphic> rtfGraphic_;
};

class TSubjectSymbolMetaClass : public TTextMetaClass {
 public:
  using TTextMetaClass::TTextMetaClass;
  bool CreatesWithPenCursor() const override { return true; }

 protected:
  platform::gdiplus::SizeF ClickBoxSize() const override { return {300, 120}; }
};

// One character of a typeset formula: its UTF-8 text, the origin it is drawn at and the font
// size set for it.
struct TFormulaGlyph {
  std::string Text;
  float X = 0;
  float Y = 0;
  float Size = 0;
};
using TFormulaGlyphSink = std::function<void(const TFormulaGlyph& glyph)>;

class TSubjectSymbolMeta : public TTextMeta {
  BOARD_META(TSubjectSymbolMeta, TTextMeta)
 public:
  static constexpr const char* kDefaultValue = "2H2 + O2 = 2H2O";

  explicit TSubjectSymbolMeta(TContainer* owner);

  std::string ValueStr = kDefaultValue;         // the formula shown
  std::string ConcealValueStr = kDefaultValue;  // a second form kept with it, not drawn

  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // Each character's place grown by what its font can ink from there (a typeset formula may
  // run past its box).
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override;

  // Typesets the formula with its top-left corner at `origin`, handing each character to the
  // sink; `startSize` is the size the font has before the first character sets one.
  static void Typeset(const std::string& value, platform::gdiplus::PointF origin, float startSize,
                      const TFormulaGlyphSink& sink);
};

class THandRecogShowMetaClass : public TTextMetaClass {
 public:
  using TTextMetaClass::TTextMetaClass;
  // A subject symbol's: the pen's cursor.
  bool CreatesWithPenCursor() const override { return true; }
  // The canvas's release starts from four points at the origin.
  bool ReleasesFromOrigin() const override { return true; }
  // With the four points the recogniser placed, the box spans from the first point to the
  // mouse, and ends 40 pixels below the mouse when it would be under 50 pixels high. Then the
  // text box's rule (so a click without those points still makes a box, not an empty meta).
  void CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                       bool& finished) const override;
};

class THandRecogShowMeta : public TSubjectSymbolMeta {
  BOARD_META(THandRecogShowMeta, TSubjectSymbolMeta)
 public:
  explicit THandRecogShowMeta(TContainer* owner);

  std::uint8_t FontSize = 18;  // stored, not used for drawing
  std::int32_t Color = 0;      // a TColor (red in the low byte)

  // The text at the size that stretches it over the box's width.
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // The text's line from the box's corner, each byte's character at most an em wide.
  std::optional<platform::gdiplus::RectF> DrawnBounds() const override;
  // The box's width divided by the text's byte count in the ANSI code page, truncated, but
  // never below 1 (GDI+ refuses a font of size 0, and a long result in a narrow box would
  // draw nothing).
  static float FontSizeFor(float width, std::size_t ansiBytes);
};

// Registers TTextMeta, TSubjectSymbolMeta and THandRecogShowMeta, in this order.
void RegisterTextMetas();

}  // namespace boardctrl
