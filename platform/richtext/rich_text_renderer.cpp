#include "platform/richtext/rich_text_renderer.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/gdiplus/status.h"
#include "platform/richtext/rtf_reader.h"

namespace platform::richtext {
namespace {

constexpr int kMaxSide = 32767;  // cairo's largest image surface
constexpr double kDpi = 96;
constexpr int kMinHalfPoints = 1, kMaxHalfPoints = 3276;

template <class T, auto Free>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>>;
using CairoPtr = std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>>;
using FontOptionsPtr = std::unique_ptr<cairo_font_options_t, Deleter<cairo_font_options_t, cairo_font_options_destroy>>;
using AttrListPtr = std::unique_ptr<PangoAttrList, Deleter<PangoAttrList, pango_attr_list_unref>>;
using FontDescriptionPtr =
    std::unique_ptr<PangoFontDescription, Deleter<PangoFontDescription, pango_font_description_free>>;
struct GObjectUnref {
  void operator()(void* p) const { g_object_unref(p); }
};
using ContextPtr = std::unique_ptr<PangoContext, GObjectUnref>;
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;

double twipsToPixels(int twips) { return twips * kDpi / 1440.0; }
int toPango(double pixels) { return static_cast<int>(pixels * PANGO_SCALE); }
int pangoSize(int halfPoints) { return std::clamp(halfPoints, kMinHalfPoints, kMaxHalfPoints) * PANGO_SCALE / 2; }
const char* familyOf(const CharFormat& format) {
  return format.fontName.empty() ? kDefaultFontFamily : format.fontName.c_str();
}

void insert(PangoAttrList* list, PangoAttribute* attribute, guint start, guint end) {
  attribute->start_index = start;
  attribute->end_index = end;
  pango_attr_list_insert(list, attribute);
}

PangoAttribute* colorAttribute(PangoAttribute* (*make)(guint16, guint16, guint16), Color c) {
  return make(static_cast<guint16>((c >> 16 & 0xFF) * 257), static_cast<guint16>((c >> 8 & 0xFF) * 257),
              static_cast<guint16>((c & 0xFF) * 257));
}

void addRunAttributes(PangoAttrList* list, const CharFormat& f, guint start, guint end) {
  insert(list, pango_attr_family_new(familyOf(f)), start, end);
  insert(list, pango_attr_size_new(pangoSize(f.halfPoints)), start, end);
  if (f.bold) insert(list, pango_attr_weight_new(PANGO_WEIGHT_BOLD), start, end);
  if (f.italic) insert(list, pango_attr_style_new(PANGO_STYLE_ITALIC), start, end);
  if (f.underline) insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
  if (f.strike) insert(list, pango_attr_strikethrough_new(TRUE), start, end);
  if (f.color) insert(list, colorAttribute(pango_attr_foreground_new, *f.color), start, end);
  if (f.highlight) insert(list, colorAttribute(pango_attr_background_new, *f.highlight), start, end);
}

// Models made by hand may hold bytes Pango refuses; the reader's never do.
std::string validUtf8(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string result(valid);  // up to a NUL, which is no text either
  g_free(valid);
  return result;
}

// The paragraph's end mark gives the font of an empty paragraph (and of its height).
FontDescriptionPtr endMarkFont(const CharFormat& f) {
  FontDescriptionPtr font(pango_font_description_new());
  pango_font_description_set_family(font.get(), familyOf(f));
  pango_font_description_set_size(font.get(), pangoSize(f.halfPoints));
  pango_font_description_set_weight(font.get(), f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font.get(), f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return font;
}

PangoAlignment pangoAlignment(Alignment alignment) {
  switch (alignment) {
    case Alignment::Center: return PANGO_ALIGN_CENTER;
    case Alignment::Right: return PANGO_ALIGN_RIGHT;
    default: return PANGO_ALIGN_LEFT;
  }
}

// Lays out one paragraph at `width` pixels; `left` is where its layout starts.
LayoutPtr layoutParagraph(PangoContext* context, const Paragraph& paragraph, int width, double& left) {
  const ParagraphFormat& format = paragraph.format;
  // A hanging first line starts left of the other lines: the layout starts at the leftmost one
  // and Pango indents the rest. Indents that leave no room keep one pixel for the text.
  left = std::clamp(twipsToPixels(format.leftIndent + std::min(format.firstLineIndent, 0)), 0.0, width - 1.0);
  const double right = std::clamp(twipsToPixels(format.rightIndent), 0.0, width - 1.0 - left);
  LayoutPtr layout(pango_layout_new(context));
  pango_layout_set_width(layout.get(), toPango(std::max(1.0, width - left - right)));
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  pango_layout_set_indent(layout.get(), toPango(std::clamp(twipsToPixels(format.firstLineIndent), -double(width), double(width))));
  pango_layout_set_alignment(layout.get(), pangoAlignment(format.alignment));
  pango_layout_set_justify(layout.get(), format.alignment == Alignment::Justify);
  pango_layout_set_font_description(layout.get(), endMarkFont(paragraph.endFormat).get());

  std::string text;
  AttrListPtr attributes(pango_attr_list_new());
  for (const TextRun& run : paragraph.runs) {
    const auto start = static_cast<guint>(text.size());
    for (char c : validUtf8(run.text)) {
      // A line break inside the paragraph must not start a new Pango paragraph, which would
      // indent its first line again.
      if (c == '\n')
        text += "\u2028";
      else
        text += c;
    }
    addRunAttributes(attributes.get(), run.format, start, static_cast<guint>(text.size()));
  }
  // Words broken at the width are not hyphenated (as the board's text boxes never were).
  insert(attributes.get(), pango_attr_insert_hyphens_new(FALSE), 0, PANGO_ATTR_INDEX_TO_TEXT_END);
  switch (format.lineSpacingRule) {
    case LineSpacingRule::AtLeast:
    case LineSpacingRule::Exactly:
      insert(attributes.get(),
             pango_attr_line_height_new_absolute(toPango(std::clamp(twipsToPixels(format.lineSpacing), 1.0, 2000.0))),
             0, PANGO_ATTR_INDEX_TO_TEXT_END);
      break;
    case LineSpacingRule::Multiple:
      pango_layout_set_line_spacing(layout.get(), static_cast<float>(std::clamp(format.lineSpacing / 240.0, 0.1, 20.0)));
      break;
    case LineSpacingRule::Auto: break;
  }
  pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
  pango_layout_set_attributes(layout.get(), attributes.get());
  return layout;
}

// cairo keeps premultiplied colours, GDI+'s 32 bpp ARGB straight ones.
void copyUnpremultiplied(cairo_surface_t* surface, gdiplus::Bitmap& bitmap) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  gdiplus::BitmapLock lock = bitmap.lockBits(gdiplus::Bitmap::LockWrite);
  for (int y = 0; y < lock.height(); ++y) {
    const auto* from = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    std::uint32_t* to = lock.row(y);
    for (int x = 0; x < lock.width(); ++x) {
      const std::uint32_t p = from[x];
      const std::uint32_t a = p >> 24;
      if (a == 0 || a == 255) {
        to[x] = a == 0 ? 0 : p;
        continue;
      }
      auto straight = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
      to[x] = a << 24 | straight(p >> 16 & 0xFF) << 16 | straight(p >> 8 & 0xFF) << 8 | straight(p & 0xFF);
    }
  }
}

}  // namespace

gdiplus::Bitmap renderRichText(const RichDocument& document, int width, int height) {
  if (width <= 0 || height <= 0) return gdiplus::Bitmap(0, 0);
  if (width > kMaxSide || height > kMaxSide)
    throw gdiplus::Error(gdiplus::InvalidParameter, "rich text picture larger than " + std::to_string(kMaxSide));
  gdiplus::Bitmap bitmap(width, height);

  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw gdiplus::Error(gdiplus::OutOfMemory, "no cairo surface for rich text");
  CairoPtr cr(cairo_create(surface.get()));
  ContextPtr context(pango_cairo_create_context(cr.get()));
  pango_cairo_context_set_resolution(context.get(), kDpi);
  // Grey antialiasing: subpixel colours would show as fringes on a transparent picture.
  FontOptionsPtr options(cairo_font_options_create());
  cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context.get(), options.get());

  cairo_set_source_rgb(cr.get(), 0, 0, 0);  // the automatic colour
  double y = 0;
  for (const Paragraph& paragraph : document.paragraphs) {
    if (y >= height) break;  // below the picture: nothing more can show
    y += twipsToPixels(paragraph.format.spaceBefore);
    double left = 0;
    LayoutPtr layout = layoutParagraph(context.get(), paragraph, width, left);
    cairo_move_to(cr.get(), left, y);
    pango_cairo_show_layout(cr.get(), layout.get());
    PangoRectangle logical{};
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    y += double(logical.height) / PANGO_SCALE + twipsToPixels(paragraph.format.spaceAfter);
  }
  copyUnpremultiplied(surface.get(), bitmap);
  return bitmap;
}

gdiplus::Bitmap renderRtf(std::span<const std::uint8_t> rtf, int width, int height) {
  const std::optional<RichDocument> document = readRtf(rtf);
  return renderRichText(document ? *document : RichDocument{}, width, height);
}

}  // namespace platform::richtext
