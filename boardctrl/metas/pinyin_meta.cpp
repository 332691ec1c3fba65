#include "boardctrl/metas/pinyin_meta.h"

#include <algorithm>

#include "base/gdip_fn.h"
#include "boardctrl/metas/fe_language_proxy.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/formats.h"
#include "platform/gdiplus/graphics.h"
#include "platform/utf.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TPinyinMeta, prop("FontEx", &Self::FontEx), prop("PYDict", &Self::PYDict),
               prop("Text", &Self::GetText, &Self::SetText))
BOARD_META_CLASS(TPinyinMeta, TBaseRectMetaClass)

TPinyinMeta::TPinyinMeta(TContainer* owner)
    : TBaseRectMeta(owner),
      fontEx_(std::make_unique<zorv::TZorvFontEx>()),
      pyDict_(std::make_unique<TPYDict>()),
      lines_(std::make_unique<vcl::TStringList>()),
      pinyinFontEx_(std::make_unique<zorv::TZorvFontEx>()),
      stringFormat_(std::make_unique<zorv::TZorvStringFormatEx>()) {
  stringFormat_->SetHorzAlignment(zorv::haCenter);
  stringFormat_->SetVertAlignment(zorv::vaCenter);
  fontEx_->OnChange = [this](platform::TObject*) { FontChanged(); };
  FontChanged();
}

void TPinyinMeta::FontChanged() { pinyinFontEx_->SetSize(fontEx_->GetSize() / 2); }

std::uint8_t TPinyinMeta::GetAlpha() const { return fontEx_->Brush()->GetAlpha(); }

void TPinyinMeta::SetAlpha(std::uint8_t alpha) {
  TBaseRectMeta::SetAlpha(alpha);
  fontEx_->Brush()->SetAlpha(alpha);
}

void TPinyinMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TBaseRectMeta::AssignDesignData(designData, points);
  const TRuvoFormats& formats = *designData.Formats();
  SetText(formats.PinyinText);
  pyDict_->Assign(formats.PYDict());
  fontEx_->Assign(formats.PinyinFontEx());
}

void TPinyinMeta::GetHitRegion(gp::Region& region, bool includeFill) {
  TBaseRectMeta::GetHitRegion(region, includeFill);
  if (PaintPoints()->Count() == 0) return;
  region.combine(PaintPoints()->GetBounds(-1), gp::CombineModeUnion);
}

void TPinyinMeta::LoadFromXmlNode(platform::XmlNode node) {
  TBaseRectMeta::LoadFromXmlNode(node);
  // A dictionary element, even an empty one, is the author's choice of readings.
  if (lines_->Count() == 0 || pyDict_->Count() > 0 || node.NodeByName("PYDict")) return;
  const TFELanguageProxy proxy;
  for (const char16_t character : platform::utf8ToUtf16(GetText())) {
    if (pyDict_->IndexOfChar(character) >= 0) continue;
    std::string reading = proxy.Reading(character);
    if (reading.empty()) continue;
    auto item = std::make_unique<TPY>();
    item->HZ = character;
    item->PY = std::move(reading);
    pyDict_->Add(std::move(item));
  }
}

std::vector<TPinyinCell> TPinyinMeta::LayoutLine(const gp::Graphics& graphics, const std::string& line, float x,
                                                 float y, float& height) const {
  std::vector<TPinyinCell> cells;
  height = 0;
  const std::u16string text = line.empty() ? u" " : platform::utf8ToUtf16(line);
  const gp::Font& charFont = fontEx_->GetGPFont();
  const gp::Font& pinyinFont = pinyinFontEx_->GetGPFont();
  for (std::size_t i = 0; i < text.size();) {
    // A character outside the BMP is a surrogate pair: one cell, drawn whole, without pinyin.
    const bool pair = platform::isSurrogatePairAt(text, i);
    TPinyinCell cell;
    cell.Char = text[i];
    cell.Text = text.substr(i, pair ? 2 : 1);
    i += cell.Text.size();
    if (!pair) cell.Pinyin = pyDict_->GetPinyin(cell.Char);
    const gp::SizeF pinyinSize = zorv::TZorvGDIPfn::MeasureText(platform::utf8ToUtf16(cell.Pinyin), graphics, pinyinFont);
    const gp::SizeF charSize = zorv::TZorvGDIPfn::MeasureText(cell.Text, graphics, charFont);
    const float width = std::max(charSize.Width, pinyinSize.Width);
    height = std::max(height, pinyinSize.Height + charSize.Height);
    cell.PinyinRect = {x, y, width, pinyinSize.Height};
    cell.CharRect = {x, y + pinyinSize.Height, width, charSize.Height};
    cells.push_back(std::move(cell));
    x += width;
  }
  return cells;
}

void TPinyinMeta::Draw(gp::Graphics& graphics, std::uint32_t flags) {
  TBaseRectMeta::Draw(graphics, flags);
  if (lines_->Count() == 0) return;
  gp::GraphicsStateGuard state(graphics);
  const gp::RectF bounds = PaintPoints()->GetBounds(-1);
  graphics.setClip(bounds, gp::CombineModeReplace);
  const gp::Brush& brush = fontEx_->Brush()->GetGPBrush();
  const gp::StringFormat& format = stringFormat_->GetGPStringFormat();
  float y = bounds.Y;
  for (int i = 0; i < lines_->Count(); ++i) {
    float height = 0;
    for (const TPinyinCell& cell : LayoutLine(graphics, lines_->Strings(i), bounds.X, y, height)) {
      graphics.drawString(platform::utf8ToUtf16(cell.Pinyin), pinyinFontEx_->GetGPFont(), cell.PinyinRect, &format,
                          brush);
      graphics.drawString(cell.Text, fontEx_->GetGPFont(), cell.CharRect, &format, brush);
    }
    y += height;
  }
}

}  // namespace boardctrl
