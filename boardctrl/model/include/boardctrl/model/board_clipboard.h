#pragma once
// TRuvoMetaClipboard: the board's own clipboard format, so copied containers (the canvas puts
// an XML document of them into a stream) paste into any board, in this program or another.
// The format is registered under a fixed GUID name on first use and keeps its number for the
// run. What comes back from the clipboard is outside input: the caller parses it as such.

#include <cstddef>
#include <sstream>
#include <stdexcept>

#include "platform/win/windows.h"

namespace boardctrl {

// Thrown when the clipboard cannot be opened (another thread holds it).
class EClipboardError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Holds the clipboard open for a scope and closes it on every path, as the VCL's clipboard
// object does; EClipboardError when another thread holds it.
class TClipboardOpen {
 public:
  TClipboardOpen();
  ~TClipboardOpen();
  TClipboardOpen(const TClipboardOpen&) = delete;
  TClipboardOpen& operator=(const TClipboardOpen&) = delete;
};

class TRuvoMetaClipboard {
 public:
  TRuvoMetaClipboard() = delete;

  static constexpr const char* kFormatName = "{CDDC60E2-1AA1-4D62-BA5F-0A5EE66A26CF}";
  // Board data this size or smaller is read from the clipboard; more (another program's, or a
  // copy no board makes) is refused with a log line, as pictures over their limits are.
  static constexpr std::size_t kMaxDataBytes = std::size_t{64} << 20;
  // The number of the board's format.
  static platform::win::UINT Format();

  // Empties the clipboard and puts the whole stream, from its start, under the board format.
  static void SetData(std::stringstream& stream);
  // The same beside what the clipboard holds: for a caller that holds it open and puts a
  // picture of the same objects on it too (emptied once, as for one copy).
  static void AddData(std::stringstream& stream);
  static bool HasData();
  // With the board format on the clipboard, the stream becomes its bytes, read and write
  // positions at 0; otherwise, and for more than kMaxDataBytes, the stream is left as it was.
  static void GetData(std::stringstream& stream);
};

}  // namespace boardctrl
