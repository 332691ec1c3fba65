#include "boardctrl/model/board_clipboard.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/debug_output.h"
#include "platform/win/clipboard.h"

namespace boardctrl {

namespace win = platform::win;

TClipboardOpen::TClipboardOpen() {
  if (!win::OpenClipboard(0)) throw EClipboardError("Cannot open clipboard");
}

TClipboardOpen::~TClipboardOpen() { win::CloseClipboard(); }

win::UINT TRuvoMetaClipboard::Format() {
  static const win::UINT format = win::RegisterClipboardFormat(kFormatName);
  return format;
}

void TRuvoMetaClipboard::SetData(std::stringstream& stream) {
  TClipboardOpen open;
  win::EmptyClipboard();
  AddData(stream);
}

void TRuvoMetaClipboard::AddData(std::stringstream& stream) {
  const std::string text = stream.str();  // the whole stream, whatever its positions
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  TClipboardOpen open;
  win::SetClipboardData(Format(), std::move(bytes));
}

bool TRuvoMetaClipboard::HasData() { return win::IsClipboardFormatAvailable(Format()); }

void TRuvoMetaClipboard::GetData(std::stringstream& stream) {
  std::optional<std::vector<std::uint8_t>> bytes;
  {
    TClipboardOpen open;
    bytes = win::GetClipboardData(Format());
  }
  if (!bytes) return;
  if (bytes->size() > kMaxDataBytes) {
    platform::debugOutput("TRuvoMetaClipboard.GetData: the board data on the clipboard (" + std::to_string(bytes->size()) +
                          " bytes) is over the limit of " + std::to_string(kMaxDataBytes) + " bytes and is not read");
    return;
  }
  stream.str(std::string(bytes->begin(), bytes->end()));
  stream.clear();
  stream.seekg(0);
  stream.seekp(0);
}

}  // namespace boardctrl
