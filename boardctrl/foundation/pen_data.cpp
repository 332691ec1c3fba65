#include "boardctrl/foundation/pen_data.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "base/sys_fn.h"
#include "platform/debug_output.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TBoardPenEx)

ZORV_PUBLISHED(TRuvoPenData,
               prop("AirBrushPenEx", &Self::AirBrushPenEx),
               prop("ColorPenEx", &Self::ColorPenEx),
               prop("ColorPenInColor", &Self::ColorPenInColor),
               prop("ColorPenMidColor", &Self::ColorPenMidColor),
               prop("FontEx", &Self::FontEx),
               prop("GesturePenEx", &Self::GesturePenEx),
               prop("HandRecogPenEx", &Self::HandRecogPenEx),
               prop("HighlightPenEx", &Self::HighlightPenEx),
               prop("LaserPenEx", &Self::LaserPenEx),
               prop("MaobiPenEx", &Self::MaobiPenEx),
               prop("NormalPenEx", &Self::NormalPenEx),
               prop("PaibiPenEx", &Self::PaibiPenEx),
               prop("PicIdentifyPenEx", &Self::PicIdentifyPenEx),
               prop("ScreenMarkPenEx", &Self::ScreenMarkPenEx),
               prop("SoftPenEx", &Self::SoftPenEx),
               prop("Style", &Self::GetStyle, &Self::SetStyle),
               prop("TexturePenEx", &Self::TexturePenEx))

TBoardPenEx::TBoardPenEx() { ResetShape(); }

void TBoardPenEx::ResetShape() {
  SetStartCap(2);
  SetEndCap(2);
  SetLineJoin(gp::LineJoinRound);
  SetDashStyle(gp::DashStyleSolid);
}

namespace {

struct PenDefault {
  TBoardPenStyleEnum style;
  gp::ARGB color;
  float width;
};

// The texture pen keeps its brush's own colour; the air brush starts fully transparent and
// becomes opaque when it is chosen.
constexpr PenDefault kPenDefaults[] = {
    {bpsNormalPen, 0xFFFF0000, 2},      {bpsPaibiPen, 0xFF000000, 6},       {bpsHighlightPen, 0x80FFFF00, 20},
    {bpsMaobiPen, 0xFF000000, 20},      {bpsSoftPen, 0xFFFF0000, 15},       {bpsColorPen, 0xFF0000FF, 9},
    {bpsPicIdentifyPen, 0xFF000000, 2}, {bpsLaserPen, 0xFFFF0000, 20},      {bpsGesturePen, 0xFF008000, 20},
    {bpsAirBrushPen, 0x00000000, 20},   {bpsScreenMarkPen, 0xFF000000, 4},  {bpsHandRecogPen, 0xFF000000, 2},
};

constexpr float kTexturePenWidth = 20;

// The texture file of the program folder into the brush; a missing or unreadable file leaves
// the solid brush (an unreadable one is logged).
void loadTexture(zorv::TZorvBrushEx& brush) {
  const std::string file = zorv::TZorvSysfn::GetExeDir() + TRuvoPenData::kTextureFile;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return;
  try {
    zorv::TZorvImageEx texture;
    texture.LoadFromFile(file);
    // An unreadable file loads as its shell icon, which is no texture.
    if (texture.IsEmpty() || !texture.GetIsPicFile()) throw std::runtime_error("no picture");
    brush.SetTextureImage(&texture);
    brush.SetBrushType(gp::BrushTypeTextureFill);
  } catch (const std::exception& e) {
    platform::debugOutput("TRuvoPenData: texture " + file + " not used: " + e.what());
  }
}

}  // namespace

TRuvoPenData::TRuvoPenData() {
  for (auto& pen : pens_) pen = std::make_unique<TBoardPenEx>();
  font_ = std::make_unique<zorv::TZorvFontEx>();
  SetDefaults();
}

TRuvoPenData::~TRuvoPenData() = default;

TBoardPenEx* TRuvoPenData::PenOf(TBoardPenStyleEnum style) const {
  const int i = static_cast<int>(style);
  return i >= 0 && i < kPenCount ? pens_[static_cast<std::size_t>(i)].get() : nullptr;
}

void TRuvoPenData::SetStyle(TBoardPenStyleEnum value) {
  if (value == style_) return;
  style_ = value;
  TBoardPenEx* pen = GetPen();
  if (!pen) return;
  const gp::ARGB alpha = value == bpsHighlightPen ? 128u : 255u;
  zorv::TZorvBrushEx* brush = pen->Brush();
  brush->SetSolidColor((brush->GetSolidColor() & 0x00FFFFFFu) | (alpha << 24));
}

void TRuvoPenData::SetDefaults() {
  zorv::TUpdateScope update(*this);
  for (auto& pen : pens_) pen->ResetShape();
  for (const PenDefault& d : kPenDefaults) {
    TBoardPenEx* pen = PenOf(d.style);
    pen->Brush()->SetSolidColor(d.color);
    pen->SetWidth(d.width);
  }
  TexturePenEx()->SetWidth(kTexturePenWidth);
  loadTexture(*TexturePenEx()->Brush());
  ColorPenMidColor = 0xFFFFFF00;
  ColorPenInColor = 0xFFFF0000;
  style_ = bpsNormalPen;
  // A fresh font's values, in place: callers may hold the font object.
  zorv::TZorvFontEx font;
  font.SetFontName("Tahoma");
  font.SetSize(36);
  font_->Assign(&font);
}

void TRuvoPenData::LoadFromXmlNode(platform::XmlNode node) {
  // Also after a load that stopped at an error: what was read up to it is kept.
  struct KeepValidWidths {
    TRuvoPenData& data;
    ~KeepValidWidths() {
      const auto keep = [this](TBoardPenEx* pen, float fallback, TBoardPenStyleEnum style) {
        const float width = pen->GetWidth();
        float kept = width;
        if (!std::isfinite(width) || width < 0)
          kept = fallback;
        else if (width < data.minLoadedWidth_ || width > data.maxLoadedWidth_)
          kept = std::clamp(width, data.minLoadedWidth_, data.maxLoadedWidth_);
        if (kept == width) return;
        platform::debugOutput("TRuvoPenData: pen of style " + std::to_string(static_cast<int>(style)) + ": width " +
                              std::to_string(width) + " replaced by " + std::to_string(kept));
        pen->SetWidth(kept);
      };
      for (const PenDefault& d : kPenDefaults) keep(data.PenOf(d.style), d.width, d.style);
      keep(data.TexturePenEx(), kTexturePenWidth, bpsTexturePen);
    }
  } keepValidWidths{*this};
  zorv::TXmlPersistent::LoadFromXmlNode(node);
}

}  // namespace boardctrl
