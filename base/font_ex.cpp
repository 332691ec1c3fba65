#include "base/font_ex.h"

#include <cmath>
#include <string>

#include "base/float_compare.h"
#include "base/installed_font_families.h"
#include "platform/debug_output.h"
#include "platform/utf.h"
#include "platform/vcl/font.h"

namespace zorv {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TZorvFontEx,
               prop("Bold", &Self::GetBold, &Self::SetBold),
               prop("Brush", &Self::Brush),
               prop("FontName", &Self::GetFontName, &Self::SetFontName),
               prop("Italic", &Self::GetItalic, &Self::SetItalic),
               prop("Size", &Self::GetSize, &Self::SetSize),
               prop("Strikeout", &Self::GetStrikeout, &Self::SetStrikeout),
               prop("Underline", &Self::GetUnderline, &Self::SetUnderline))

TZorvFontEx::TZorvFontEx() : brush_(std::make_unique<TZorvBrushEx>()) {
  brush_->OnChange = [this](platform::TObject*) { Changed(); };
}

void TZorvFontEx::SetBold(bool value) { StoreChanged(bold_, value); }
void TZorvFontEx::SetFontName(const std::string& value) { StoreChanged(fontName_, value); }
void TZorvFontEx::SetItalic(bool value) { StoreChanged(italic_, value); }
void TZorvFontEx::SetStrikeout(bool value) { StoreChanged(strikeout_, value); }
void TZorvFontEx::SetUnderline(bool value) { StoreChanged(underline_, value); }

void TZorvFontEx::SetSize(float value) {
  if (SameSingle(value, size_)) return;
  size_ = value;
  Changed();
}

void TZorvFontEx::SetBrush(const TZorvBrushEx* brush) {
  if (brush && brush != brush_.get()) brush_->Assign(brush);
}

namespace {

// The family to draw `name` with: the installed one, else the default family, else what
// fontconfig substitutes for the default. The stored name is never touched.
gp::FontFamily familyFor(const std::string& name) {
  TZorvInstalledFontFamilies& installed = InstalledFontFamilies();
  if (const gp::FontFamily* f = installed.Find(name)) return *f;
  const std::string fallback = TZorvFontEx::kDefaultFontName;
  if (const gp::FontFamily* f = installed.Find(fallback)) {
    platform::debugOutput("font: family \"" + name + "\" is not installed; drawn with \"" + fallback + "\"");
    return *f;
  }
  gp::FontFamily::Resolved r = gp::FontFamily::resolve(platform::utf8ToUtf16(fallback));
  platform::debugOutput("font: neither \"" + name + "\" nor \"" + fallback + "\" is installed; drawn with \"" +
                        platform::utf16ToUtf8(r.family.name()) + "\"");
  return std::move(r.family);
}

// The size the GDI+ font is built with. Sizes come from files: a size GDI+ refuses (not above
// 0, not a number) draws at the default size, one beyond what the rasteriser can render at the
// largest size a Windows font dialog offers; the stored Size is left as it is.
float drawableSize(float size) {
  constexpr float kMaxSize = vcl::TFont::kMaxDrawablePoints;
  if (std::isfinite(size) && size > 0 && size <= kMaxSize) return size;
  const float used = std::isfinite(size) && size > kMaxSize ? kMaxSize : TZorvFontEx::kDefaultSize;
  platform::debugOutput("font: size " + std::to_string(size) + " cannot be drawn; drawn at " + std::to_string(used));
  return used;
}

}  // namespace

const gp::Font& TZorvFontEx::GetGPFont() const {
  if (native_ && !IsDirty()) return *native_;
  native_.reset();
  const gp::FontFamily family = familyFor(fontName_);
  int style = gp::FontStyleRegular;
  if (bold_) style |= gp::FontStyleBold;
  if (italic_) style |= gp::FontStyleItalic;
  if (underline_) style |= gp::FontStyleUnderline;
  if (strikeout_) style |= gp::FontStyleStrikeout;
  native_ = std::make_unique<gp::Font>(family, drawableSize(size_), style, gp::UnitPoint);
  ClearDirty();
  return *native_;
}

std::string TZorvFontEx::GetGPFamilyName() const { return platform::utf16ToUtf8(GetGPFont().familyName()); }

void TZorvFontEx::AssignFromFont(const vcl::TFont* font) {
  if (!font) return;
  TUpdateScope update(*this);
  SetFontName(font->GetName());
  SetSize(static_cast<float>(std::abs(font->GetSize())));
  const vcl::TFontStyles style = font->GetStyle();
  SetBold(style.Contains(vcl::fsBold));
  SetItalic(style.Contains(vcl::fsItalic));
  SetUnderline(style.Contains(vcl::fsUnderline));
  SetStrikeout(style.Contains(vcl::fsStrikeOut));
  brush_->SetBrushType(gp::BrushTypeSolidColor);
  // System colours (the VCL default clWindowText among them) are resolved to their RGB.
  brush_->SetSolidColor(vcl::ColorToArgb(font->GetColor(), 255));
}

void TZorvFontEx::AssignToFont(vcl::TFont* font) const {
  if (!font) return;
  font->SetName(fontName_);
  font->SetSize(static_cast<int>(RoundHalfEven(drawableSize(size_))));
  vcl::TFontStyles style;
  if (bold_) style.Include(vcl::fsBold);
  if (italic_) style.Include(vcl::fsItalic);
  if (underline_) style.Include(vcl::fsUnderline);
  if (strikeout_) style.Include(vcl::fsStrikeOut);
  font->SetStyle(style);
  const gp::ARGB c = brush_->GetSolidColor();
  font->SetColor(static_cast<vcl::TColor>(vcl::RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF)));
}

}  // namespace zorv
