// RTF of the board's text boxes comes from documents: read, drawn into 64 x 64, and what was
// read must survive writing and reading again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/richtext/rich_text_renderer.h"
#include "platform/richtext/rtf_reader.h"
#include "platform/richtext/rtf_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform::richtext;
  const auto document = readRtf({data, size});
  if (!document) return 0;
  renderRichText(*document, 64, 64);
  const auto again = readRtf(writeRtf(*document));
  if (!again || *again != *document) std::abort();
  return 0;
}
