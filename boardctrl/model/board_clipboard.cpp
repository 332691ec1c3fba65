#include "boardctrl/model/board_clipboard.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/win/clipboard.h"

namespace boardctrl {

namespace win = platform::win;

namespace {

// Opened for one call and closed on every path, as the VCL's clipboard object does.
class ClipboardOpen {
 public:
  ClipboardOpen() {
    if (!win::OpenClipboard(0)) throw EClipboardError("Cannot open clipboard");
  }
  ~ClipboardOpen() { win::CloseClipboard(); }
  ClipboardOpen(const ClipboardOpen&) = delete;
  ClipboardOpen& operator=(const ClipboardOpen&) = delete;
};

}  // namespace

win::UINT TRuvoMetaClipboard::Format() {
  static const win::UINT format = win::RegisterClipboardFormat(kFormatName);
  return format;
}

void TRuvoMetaClipboard::SetData(std::stringstream& stream) {
  const std::string text = stream.str();  // the whole stream, whatever its positions
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  ClipboardOpen open;
  win::EmptyClipboard();
  win::SetClipboardData(Format(), std::move(bytes));
}

bool TRuvoMetaClipboard::HasData() { return win::IsClipboardFormatAvailable(Format()); }

void TRuvoMetaClipboard::GetData(std::stringstream& stream) {
  std::optional<std::vector<std::uint8_t>> bytes;
  {
    ClipboardOpen open;
    bytes = win::GetClipboardData(Format());
  }
  if (!bytes) return;
  stream.str(std::string(bytes->begin(), bytes->end()));
  stream.clear();
  stream.seekg(0);
  stream.seekp(0);
}

}  // namespace boardctrl
