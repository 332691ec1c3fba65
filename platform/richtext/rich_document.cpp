#include "platform/richtext/rich_document.h"

namespace platform::richtext {

std::string RichDocument::plainText() const {
  std::string text;
  for (const Paragraph& paragraph : paragraphs) {
    if (&paragraph != &paragraphs.front()) text += '\n';
    for (const TextRun& run : paragraph.runs) text += run.text;
  }
  return text;
}

}  // namespace platform::richtext
