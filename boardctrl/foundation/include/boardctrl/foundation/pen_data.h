#pragma once
// The pens of the drawing tools: TBoardPenEx, a pen description with rounded caps and joins,
// and TRuvoPenData, a pen set holding one pen per style, the text tool's font and the chosen
// style. The settings keep two sets (the screen-marking pens); the board asks a set for the
// pen of its current style.
//
// Choosing a style (SetStyle, also while a set is loaded) makes that style's pen half
// transparent for the highlighter and opaque for every other style. Properties load in name
// order, so a loaded Style rewrites the alpha of its pen after the pens named before "Style"
// and before "TexturePenEx"; files rely on that order.

#include <array>
#include <cstdint>
#include <memory>

#include "base/font_ex.h"
#include "base/pen_ex.h"
#include "base/xml_persistent.h"
#include "boardctrl/foundation/ruvo_types.h"

namespace boardctrl {

class TBoardPenEx : public zorv::TZorvPenEx {
  ZORV_CLASS(TBoardPenEx, zorv::TZorvPenEx)

 public:
  // Rounded caps and joins, solid.
  TBoardPenEx();
  // Start and end caps 2 (round), round joins, solid dashes.
  void ResetShape();
};

class TRuvoPenData : public zorv::TXmlPersistent {
  ZORV_CLASS(TRuvoPenData, zorv::TXmlPersistent)

 public:
  static constexpr int kPenCount = 13;
  // The texture of the texture pen, in the program folder.
  static constexpr const char* kTextureFile = "Textures/01.bmp";

  TRuvoPenData();
  ~TRuvoPenData() override;

  TBoardPenEx* AirBrushPenEx() const { return PenOf(bpsAirBrushPen); }
  TBoardPenEx* ColorPenEx() const { return PenOf(bpsColorPen); }
  TBoardPenEx* GesturePenEx() const { return PenOf(bpsGesturePen); }
  TBoardPenEx* HandRecogPenEx() const { return PenOf(bpsHandRecogPen); }
  TBoardPenEx* HighlightPenEx() const { return PenOf(bpsHighlightPen); }
  TBoardPenEx* LaserPenEx() const { return PenOf(bpsLaserPen); }
  TBoardPenEx* MaobiPenEx() const { return PenOf(bpsMaobiPen); }
  TBoardPenEx* NormalPenEx() const { return PenOf(bpsNormalPen); }
  TBoardPenEx* PaibiPenEx() const { return PenOf(bpsPaibiPen); }
  TBoardPenEx* PicIdentifyPenEx() const { return PenOf(bpsPicIdentifyPen); }
  TBoardPenEx* ScreenMarkPenEx() const { return PenOf(bpsScreenMarkPen); }
  TBoardPenEx* SoftPenEx() const { return PenOf(bpsSoftPen); }
  TBoardPenEx* TexturePenEx() const { return PenOf(bpsTexturePen); }
  zorv::TZorvFontEx* FontEx() const { return font_.get(); }

  // The colour pen's inner and middle colours (ARGB).
  std::uint32_t ColorPenInColor = 0xFFFF0000;
  std::uint32_t ColorPenMidColor = 0xFFFFFF00;

  TBoardPenStyleEnum GetStyle() const { return style_; }
  // A different style is stored, then its pen's brush colour gets alpha 128 (highlighter) or
  // 255 (every other style), keeping red, green and blue. The same style does nothing.
  void SetStyle(TBoardPenStyleEnum value);

  // The pen of the current style; null for a style outside the enumeration.
  TBoardPenEx* GetPen() const { return PenOf(style_); }
  // The pen of a style; null outside the enumeration.
  TBoardPenEx* PenOf(TBoardPenStyleEnum style) const;

  // Every pen's shape, colour and width, the colour pen's colours, the normal style (stored
  // as it is, without the alpha rule) and a "Tahoma" 36-point font. The texture pen fills
  // with the texture file when the program folder has a readable one.
  void SetDefaults();
  // A loaded width that is not a number, infinite or negative would make drawing fail later:
  // such a pen takes its default width; a width outside the loaded range is pulled to its
  // nearer end (both logged).
  void LoadFromXmlNode(platform::XmlNode node) override;

  // The widest pen any set loads: wider than any screen, and far from where a width stops
  // being a whole number of pixels.
  static constexpr float kMaxLoadedWidth = 10000;
  // The widths a load keeps, 0 to kMaxLoadedWidth unless the owner of the set narrows them to
  // what its controls offer. Not a property: copies keep their own range.
  void SetLoadedWidthRange(float minWidth, float maxWidth) {
    minLoadedWidth_ = minWidth;
    maxLoadedWidth_ = maxWidth;
  }

 private:
  std::array<std::unique_ptr<TBoardPenEx>, kPenCount> pens_;
  std::unique_ptr<zorv::TZorvFontEx> font_;
  TBoardPenStyleEnum style_ = bpsNormalPen;
  float minLoadedWidth_ = 0, maxLoadedWidth_ = kMaxLoadedWidth;
};

}  // namespace boardctrl
