#include "boardctrl/metas/eng_phonetics_meta.h"

#include <algorithm>

#include "base/gdip_fn.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/formats.h"
#include "platform/gdiplus/graphics.h"
#include "platform/utf.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TEngPhoneticsMeta, prop("EngPhoneticDict", &Self::EngPhoneticDict), prop("FontEx", &Self::FontEx),
               prop("Text", &Self::GetText, &Self::SetText))
BOARD_META_CLASS(TEngPhoneticsMeta, TBaseRectMetaClass)

TEngPhoneticsMeta::TEngPhoneticsMeta(TContainer* owner)
    : TBaseRectMeta(owner),
      fontEx_(std::make_unique<zorv::TZorvFontEx>()),
      engPhoneticDict_(std::make_unique<TEngPhoneticDict>()),
      lines_(std::make_unique<vcl::TStringList>()),
      phoneticFontEx_(std::make_unique<zorv::TZorvFontEx>()),
      stringFormat_(std::make_unique<zorv::TZorvStringFormatEx>()) {
  stringFormat_->SetHorzAlignment(zorv::haCenter);
  stringFormat_->SetVertAlignment(zorv::vaCenter);
  // The transcriptions keep the wrapper's size until the words' font first changes.
  fontEx_->OnChange = [this](platform::TObject*) { FontChanged(); };
}

void TEngPhoneticsMeta::FontChanged() { phoneticFontEx_->SetSize(fontEx_->GetSize() / 2); }

std::uint8_t TEngPhoneticsMeta::GetAlpha() const { return fontEx_->Brush()->GetAlpha(); }

void TEngPhoneticsMeta::SetAlpha(std::uint8_t alpha) {
  TBaseRectMeta::SetAlpha(alpha);
  fontEx_->Brush()->SetAlpha(alpha);
}

void TEngPhoneticsMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TBaseRectMeta::AssignDesignData(designData, points);
  const TRuvoFormats& formats = *designData.Formats();
  SetText(formats.EngText);
  engPhoneticDict_->Assign(formats.EngPhoneticDict());
  fontEx_->Assign(formats.EngFontEx());
}

void TEngPhoneticsMeta::GetHitRegion(gp::Region& region, bool includeFill) {
  TBaseRectMeta::GetHitRegion(region, includeFill);
  if (PaintPoints()->Count() == 0) return;
  region.combine(PaintPoints()->GetBounds(-1), gp::CombineModeUnion);
}

float TEngPhoneticsMeta::LineHeight(const gp::Graphics& graphics) const {
  const float a = zorv::TZorvGDIPfn::MeasureText(u"[", graphics, phoneticFontEx_->GetGPFont()).Height;
  const float b = zorv::TZorvGDIPfn::MeasureText(u"A", graphics, fontEx_->GetGPFont()).Height;
  return a + b;
}

std::vector<TPhoneticColumn> TEngPhoneticsMeta::LayoutLine(const gp::Graphics& graphics, const std::string& line,
                                                           float x, float y) const {
  std::vector<TPhoneticColumn> columns;
  const float a = zorv::TZorvGDIPfn::MeasureText(u"[", graphics, phoneticFontEx_->GetGPFont()).Height;
  const std::string text = line.empty() ? " " : line;
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = text.find(' ', start);
    TPhoneticColumn column;
    column.Word = text.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
    if (column.Word.empty()) column.Word = " ";
    const std::string phonetic = engPhoneticDict_->GetPhonetic(column.Word);
    if (!phonetic.empty()) column.Phonetic = "[" + phonetic + "]";
    const gp::SizeF phoneticSize =
        zorv::TZorvGDIPfn::MeasureText(platform::utf8ToUtf16(column.Phonetic), graphics, phoneticFontEx_->GetGPFont());
    const gp::SizeF wordSize =
        zorv::TZorvGDIPfn::MeasureText(platform::utf8ToUtf16(column.Word), graphics, fontEx_->GetGPFont());
    const float width = std::max(wordSize.Width, phoneticSize.Width);
    column.PhoneticRect = {x, y, width, phoneticSize.Height};
    column.WordRect = {x, y + a, width, wordSize.Height};
    columns.push_back(std::move(column));
    x += width;
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  return columns;
}

float TEngPhoneticsMeta::DrawLine(gp::Graphics& graphics, const std::string& line, float x, float y) {
  const gp::StringFormat& format = stringFormat_->GetGPStringFormat();
  for (const TPhoneticColumn& column : LayoutLine(graphics, line, x, y)) {
    graphics.drawString(platform::utf8ToUtf16(column.Phonetic), phoneticFontEx_->GetGPFont(), column.PhoneticRect,
                        &format, phoneticFontEx_->Brush()->GetGPBrush());
    graphics.drawString(platform::utf8ToUtf16(column.Word), fontEx_->GetGPFont(), column.WordRect, &format,
                        fontEx_->Brush()->GetGPBrush());
  }
  return LineHeight(graphics);
}

void TEngPhoneticsMeta::Draw(gp::Graphics& graphics, std::uint32_t flags) {
  TBaseRectMeta::Draw(graphics, flags);
  if (lines_->Count() == 0) return;
  gp::GraphicsStateGuard state(graphics);
  const gp::RectF bounds = PaintPoints()->GetBounds(-1);
  graphics.setClip(bounds, gp::CombineModeReplace);
  float y = bounds.Y;
  for (int i = 0; i < lines_->Count(); ++i) y += DrawLine(graphics, lines_->Strings(i), bounds.X, y);
}

}  // namespace boardctrl
