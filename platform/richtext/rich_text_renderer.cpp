#include "platform/richtext/rich_text_renderer.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/status.h"
#include "platform/premultiplied_pixel.h"
#include "platform/richtext/rtf_reader.h"
#include "rich_text_straightening.h"

namespace platform::richtext {
namespace {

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

// The layout's font is the end mark's (below): runs only say how they differ from it, since
// every font attribute splits Pango's items and costs shaping work.
void addRunAttributes(PangoAttrList* list, const CharFormat& f, const CharFormat& base, guint start, guint end) {
  if (f.fontName != base.fontName) insert(list, pango_attr_family_new(familyOf(f)), start, end);
  if (pangoSize(f.halfPoints) != pangoSize(base.halfPoints))
    insert(list, pango_attr_size_new(pangoSize(f.halfPoints)), start, end);
  if (f.bold != base.bold) insert(list, pango_attr_weight_new(f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL), start, end);
  if (f.italic != base.italic) insert(list, pango_attr_style_new(f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL), start, end);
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
    addRunAttributes(attributes.get(), run.format, paragraph.endFormat, start, static_cast<guint>(text.size()));
  }
  // Words broken at the width are not hyphenated (as the board's text boxes never were).
  insert(attributes.get(), pango_attr_insert_hyphens_new(FALSE), 0, PANGO_ATTR_INDEX_TO_TEXT_END);
  switch (format.lineSpacingRule) {
    case LineSpacingRule::AtLeast:
      // Pango makes a line as high as the larger of the absolute height and the factor times
      // the font's line: with the factor 1, lines of larger text keep their own height.
      insert(attributes.get(), pango_attr_line_height_new(1.0), 0, PANGO_ATTR_INDEX_TO_TEXT_END);
      [[fallthrough]];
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

// A box of device pixels, right and bottom exclusive.
struct PixelBox {
  int left, top, right, bottom;
};

// cairo keeps premultiplied colours, GDI+'s 32 bpp ARGB straight ones. Transparent and opaque
// pixels read the same either way, and so do black ones (the automatic colour of most text):
// only partly covered pixels of a colour change, and they lie in `boxes`.
void unpremultiply(const gdiplus::BitmapLock& lock, std::vector<PixelBox> boxes) {
  // Boxes may overlap, and a straight pixel must not be straightened again: each row is done
  // once, over the merged spans of the boxes that cross it. Rows are walked from the top with
  // the boxes that have begun.
  std::sort(boxes.begin(), boxes.end(), [](const PixelBox& a, const PixelBox& b) { return a.top < b.top; });
  std::vector<PixelBox> crossing;
  std::vector<std::pair<int, int>> spans;
  std::size_t next = 0;
  for (int y = 0; y < lock.height() && (next < boxes.size() || !crossing.empty()); ++y) {
    while (next < boxes.size() && boxes[next].top <= y) crossing.push_back(boxes[next++]);
    std::erase_if(crossing, [y](const PixelBox& box) { return box.bottom <= y; });
    if (crossing.empty()) continue;
    spans.clear();
    for (const PixelBox& box : crossing) spans.emplace_back(box.left, box.right);
    std::sort(spans.begin(), spans.end());
    std::uint32_t* row = lock.row(y);
    int done = 0;  // columns before this are straight
    for (const auto& [left, right] : spans) {
      for (int x = std::max(left, done); x < right; ++x) row[x] = straightPixel(row[x]);
      done = std::max(done, right);
    }
  }
}

// Whether the run is drawn in a colour other than the automatic black (text, lines or highlight).
bool isColoured(const PangoLayoutRun* run) {
  for (const GSList* a = run->item->analysis.extra_attrs; a; a = a->next) {
    const auto* attribute = static_cast<const PangoAttribute*>(a->data);
    switch (attribute->klass->type) {
      case PANGO_ATTR_FOREGROUND: {
        const PangoColor& c = reinterpret_cast<const PangoAttrColor*>(attribute)->color;
        if (c.red || c.green || c.blue) return true;
        break;
      }
      case PANGO_ATTR_BACKGROUND:
      case PANGO_ATTR_UNDERLINE_COLOR:
      case PANGO_ATTR_STRIKETHROUGH_COLOR:
      case PANGO_ATTR_OVERLINE_COLOR: return true;
      default: break;
    }
  }
  return false;
}

// Adds the boxes the layout's coloured runs were drawn in, the layout being at (x, y): the run's
// ink and logical extents (its lines and highlight), across its line's height (a highlight fills
// the line), widened by a margin for antialiasing and the rounding of glyph positions.
void addColouredBoxes(PangoLayout* layout, double x, double y, int width, int height, std::vector<PixelBox>& boxes) {
  constexpr int kMargin = 3;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    const PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
    if (!run || !isColoured(run)) continue;
    PangoRectangle ink{}, logical{}, line{};
    pango_layout_iter_get_run_extents(iter, &ink, &logical);
    pango_layout_iter_get_line_extents(iter, nullptr, &line);
    const int left = std::min(ink.x, logical.x), right = std::max(ink.x + ink.width, logical.x + logical.width);
    const int top = std::min({ink.y, logical.y, line.y});
    const int bottom = std::max({ink.y + ink.height, logical.y + logical.height, line.y + line.height});
    // A side in pixels, moved out by the margin (negative for the left and top sides).
    auto pixels = [](double origin, int pango, int margin, double limit) {
      const double at = origin + double(pango) / PANGO_SCALE + margin;
      return static_cast<int>(std::clamp(margin < 0 ? std::floor(at) : std::ceil(at), 0.0, limit));
    };
    const PixelBox box{pixels(x, left, -kMargin, width), pixels(y, top, -kMargin, height),
                       pixels(x, right, kMargin, width), pixels(y, bottom, kMargin, height)};
    if (box.left < box.right && box.top < box.bottom) boxes.push_back(box);
  } while (pango_layout_iter_next_run(iter));
  pango_layout_iter_free(iter);
}

// Draws the paragraphs from the top; returns the boxes of pixels drawn in colours.
std::vector<PixelBox> drawParagraphs(cairo_t* cr, const RichDocument& document, int width, int height) {
  ContextPtr context(pango_cairo_create_context(cr));
  pango_cairo_context_set_resolution(context.get(), kDpi);
  // Grey antialiasing: subpixel colours would show as fringes on a transparent picture.
  FontOptionsPtr options(cairo_font_options_create());
  cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context.get(), options.get());

  cairo_set_source_rgb(cr, 0, 0, 0);  // the automatic colour
  std::vector<PixelBox> coloured;
  double y = 0;
  for (const Paragraph& paragraph : document.paragraphs) {
    if (y >= height) break;  // below the picture: nothing more can show
    y += twipsToPixels(paragraph.format.spaceBefore);
    double left = 0;
    LayoutPtr layout = layoutParagraph(context.get(), paragraph, width, left);
    cairo_move_to(cr, left, y);
    pango_cairo_show_layout(cr, layout.get());
    addColouredBoxes(layout.get(), left, y, width, height, coloured);
    PangoRectangle logical{};
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    y += double(logical.height) / PANGO_SCALE + twipsToPixels(paragraph.format.spaceAfter);
  }
  return coloured;
}

// Draws into the locked bitmap; the lock ends (and the pixels reach the bitmap) on return.
void drawInto(const gdiplus::Bitmap& bitmap, const RichDocument& document, Straighten straighten) {
  const int width = bitmap.width(), height = bitmap.height();
  const gdiplus::BitmapLock lock = bitmap.lockBits(gdiplus::Bitmap::LockReadWrite);
  // cairo draws straight into the bitmap's transparent rows (same byte order, 32 bits a pixel);
  // only the colours of partly covered pixels need changing afterwards.
  SurfacePtr surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(lock.row(0)),
                                                         CAIRO_FORMAT_ARGB32, width, height, lock.stride()));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw gdiplus::Error(gdiplus::GenericError, "no cairo surface on the rich text bitmap");
  std::vector<PixelBox> coloured;
  {
    CairoPtr cr(cairo_create(surface.get()));
    coloured = drawParagraphs(cr.get(), document, width, height);
  }
  cairo_surface_finish(surface.get());
  if (straighten == Straighten::EveryPixel) coloured = {PixelBox{0, 0, width, height}};
  unpremultiply(lock, std::move(coloured));
}

}  // namespace

gdiplus::Bitmap renderRichText(const RichDocument& document, int width, int height, Straighten straighten) {
  if (width <= 0 || height <= 0) return gdiplus::Bitmap(0, 0);
  if (width > gdiplus::kMaxBitmapSide || height > gdiplus::kMaxBitmapSide)
    throw gdiplus::Error(gdiplus::InvalidParameter, "rich text picture larger than " + std::to_string(gdiplus::kMaxBitmapSide));
  gdiplus::Bitmap bitmap(width, height);
  drawInto(bitmap, document, straighten);
  return bitmap;
}

gdiplus::Bitmap renderRichText(const RichDocument& document, int width, int height) {
  return renderRichText(document, width, height, Straighten::ColouredRuns);
}

gdiplus::Bitmap renderRtf(std::span<const std::uint8_t> rtf, int width, int height) {
  const std::optional<RichDocument> document = readRtf(rtf);
  return renderRichText(document ? *document : RichDocument{}, width, height);
}

}  // namespace platform::richtext
