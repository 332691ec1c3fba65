#include "boardctrl/metas/stroke_meta.h"

#include <algorithm>
#include <limits>

#include "base/float_compare.h"
#include "base/gdip_fn.h"
#include "base/sys_fn.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/formats.h"
#include "platform/fonts/font_catalog.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/color.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TStrokeMeta, prop("Char", &Self::GetChar, &Self::SetChar),
               prop("Color", &Self::GetColor, &Self::SetColor))
BOARD_META_CLASS(TStrokeMeta, TBaseRectMetaClass)

namespace {

// Whether this run added the KaiTi file (main thread only, as all board drawing).
bool kaiTiFontAdded = false;

}  // namespace

TStrokeMeta::TStrokeMeta(TContainer* owner)
    : TBaseRectMeta(owner), charPen_(std::make_unique<zorv::TZorvPenEx>()), glyph_(std::make_unique<TTTFChar>()) {
  EnsureKaiTiFont();
  charPen_->SetWidth(1);
  charPen_->Brush()->SetSolidColor(0xFF000000);
  glyph_->SetFontName(kKaiTiFontName);
}

std::int32_t TStrokeMeta::GetColor() const {
  const gp::ARGB argb = charPen_->Brush()->GetSolidColor();
  return static_cast<std::int32_t>(vcl::RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
}

void TStrokeMeta::SetColor(std::int32_t value) {
  charPen_->Brush()->SetSolidColor(zorv::TZorvGDIPfn::MakeARGB(GetAlpha(), static_cast<std::uint32_t>(value)));
}

std::uint8_t TStrokeMeta::GetAlpha() const { return charPen_->Brush()->GetAlpha(); }

void TStrokeMeta::SetAlpha(std::uint8_t alpha) {
  TBaseRectMeta::SetAlpha(alpha);
  const gp::ARGB argb = charPen_->Brush()->GetSolidColor();
  charPen_->Brush()->SetSolidColor((static_cast<gp::ARGB>(alpha) << 24) | (argb & 0x00FFFFFF));
}

zorv::TRect TStrokeMeta::TargetSquare() const {
  const gp::RectF r = PaintPoints()->GetBounds(-1);
  // A document's rectangle may lie beyond the integer range: the square is worked out in a
  // range that cannot overflow and stops at the integer limits.
  static constexpr std::int64_t kWide = std::int64_t{1} << 40;
  auto wide = [](std::int64_t value) { return std::clamp(value, -kWide, kWide); };
  auto toInt = [](std::int64_t value) {
    using Limits = std::numeric_limits<int>;
    return static_cast<int>(std::clamp<std::int64_t>(value, Limits::min(), Limits::max()));
  };
  const std::int64_t side = wide(zorv::RoundHalfEven(std::min(r.Width, r.Height)));
  const std::int64_t left = wide(zorv::RoundHalfEven((r.Width - static_cast<float>(side)) / 2 + r.X));
  const std::int64_t top = wide(zorv::RoundHalfEven((r.Height - static_cast<float>(side)) / 2 + r.Y));
  return {toInt(left), toInt(top), toInt(left + side), toInt(top + side)};
}

void TStrokeMeta::Draw(gp::Graphics& graphics, std::uint32_t flags) {
  TBaseRectMeta::Draw(graphics, flags);
  if (PaintPoints()->Count() == 0) return;
  glyph_->DrawChar(graphics, charPen_->GetGPPen(), charPen_->Brush()->GetGPBrush(), TargetSquare());
}

void TStrokeMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TBaseRectMeta::AssignDesignData(designData, points);
  SetChar(designData.Formats()->StrokeChar);
  SetColor(static_cast<std::int32_t>(designData.Formats()->StrokeColor));
}

void TStrokeMeta::GetHitRegion(gp::Region& region, bool includeFill) {
  TBaseRectMeta::GetHitRegion(region, includeFill);
  if (PaintPoints()->Count() == 0) return;
  region.combine(PaintPoints()->GetBounds(-1), gp::CombineModeUnion);
}

void TStrokeMeta::EnsureKaiTiFont() { EnsureKaiTiFontIn(zorv::TZorvSysfn::GetExeDir()); }

bool TStrokeMeta::EnsureKaiTiFontIn(const std::filesystem::path& folder) {
  if (kaiTiFontAdded) return true;
  if (platform::fonts::HasFontFamily(kKaiTiFontName)) return false;
  const std::filesystem::path file = folder / kKaiTiFontFile;
  std::error_code error;
  if (std::filesystem::is_regular_file(file, error) && platform::fonts::AddAppFontFile(file)) kaiTiFontAdded = true;
  return kaiTiFontAdded;
}

void TStrokeMeta::ReleaseKaiTiFont() {
  if (!kaiTiFontAdded) return;
  // The only file the process adds.
  platform::fonts::ClearAppFontFiles();
  kaiTiFontAdded = false;
}

}  // namespace boardctrl
