#pragma once
// Writes a rich document as RTF that readRtf reads back to the same document: a font table of
// the families the runs use, a colour table, then each paragraph with its format and its runs
// with what changed of the character format. Text outside ASCII is written as \u (with "?"
// for readers that do not know it), so the result does not depend on a code page.

#include <string>

#include "platform/richtext/rich_document.h"

namespace platform::richtext {

std::string writeRtf(const RichDocument& document);

}  // namespace platform::richtext
