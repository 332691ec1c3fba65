#pragma once
// Draws rich text into a transparent picture: each paragraph is laid out by Pango at the
// picture's width (less its indents), wrapped at words (inside a word when one does not fit),
// one below the other with no page limit, drawn by cairo; the top `height` pixels are kept.
// Sizes are at 96 dpi; family names are found through fontconfig, with its substitutes and
// fallbacks for names and characters it does not have.

#include <cstdint>
#include <span>

#include "platform/gdiplus/image.h"
#include "platform/richtext/rich_document.h"

namespace platform::richtext {

// The family of runs whose document names none.
inline constexpr const char* kDefaultFontFamily = "Tahoma";

// A 32 bpp ARGB bitmap of width x height (not premultiplied), alpha 0 where there is no ink.
// A width or height of 0 or less gives an empty bitmap; one over 32767 (cairo's limit) throws
// platform::gdiplus::Error (InvalidParameter).
gdiplus::Bitmap renderRichText(const RichDocument& document, int width, int height);
// Reads the RTF and draws it; bytes that are not RTF give a fully transparent bitmap.
gdiplus::Bitmap renderRtf(std::span<const std::uint8_t> rtf, int width, int height);

}  // namespace platform::richtext
