#pragma once
// Reads the RTF the board's text boxes keep: font and colour tables, paragraphs (alignment,
// indents, spacing) and runs (font, size, bold, italic, underline, strike, colour, highlight),
// Unicode (\u, \uc) and code-page (\'hh) characters. Destinations marked \*, the style sheet,
// document information, pictures, objects, headers, footers, footnotes and field instructions
// are skipped; table rows are read as paragraphs whose cells are separated by tabs.
//
// RTF comes from documents: nesting deeper than kMaxGroupDepth is skipped, numbers are
// bounded, an unknown font or colour is the default, and nothing is read past the bytes. Bytes
// cut short give what was read up to the cut.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/richtext/rich_document.h"

namespace platform::richtext {

inline constexpr int kMaxGroupDepth = 200;

// Nothing when the bytes do not start as RTF ("{\rtf").
std::optional<RichDocument> readRtf(std::string_view bytes);
std::optional<RichDocument> readRtf(std::span<const std::uint8_t> bytes);

}  // namespace platform::richtext
