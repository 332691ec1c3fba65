#include "platform/win/clipboard.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/code_page.h"
#include "platform/little_endian.h"
#include "platform/utf.h"
#include "platform/win/display.h"

namespace platform::win {
namespace {

constexpr UINT kFirstRegisteredFormat = 0xC000;
constexpr UINT kLastRegisteredFormat = 0xFFFF;
constexpr std::size_t kDropFilesSize = 20;  // DROPFILES: pFiles, pt.x, pt.y, fNC, fWide

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool sameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return asciiLower(x) == asciiLower(y);
         });
}

// The partner a format is synthesised from, 0 for none.
UINT partnerOf(UINT format) {
  switch (format) {
    case CF_TEXT: return CF_UNICODETEXT;
    case CF_UNICODETEXT: return CF_TEXT;
    case CF_BITMAP: return CF_DIB;
    case CF_DIB: return CF_BITMAP;
    default: return 0;
  }
}

std::u16string unitsUpToZero(const std::vector<std::uint8_t>& bytes) {
  return LeReader(std::span(bytes)).utf16(0, bytes.size() / 2);
}

std::vector<std::uint8_t> unitsWithZero(std::u16string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() * 2 + 2);
  for (char16_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

std::string bytesUpToZero(const std::vector<std::uint8_t>& bytes) {
  const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
  return std::string(bytes.begin(), end);
}

// Builds the partner form of synthesised data.
std::vector<std::uint8_t> synthesise(UINT wanted, const std::vector<std::uint8_t>& source) {
  switch (wanted) {
    case CF_TEXT: {
      const std::string ansi = utf8ToCodePage(utf16ToUtf8(unitsUpToZero(source)), kAnsiCodePage);
      std::vector<std::uint8_t> bytes(ansi.begin(), ansi.end());
      bytes.push_back(0);
      return bytes;
    }
    case CF_UNICODETEXT:
      return unitsWithZero(utf8ToUtf16(codePageToUtf8(bytesUpToZero(source), kAnsiCodePage)));
    default:  // CF_BITMAP and CF_DIB are both the packed DIB here
      return source;
  }
}

struct Clipboard {
  std::mutex lock;
  std::vector<std::pair<UINT, std::vector<std::uint8_t>>> formats;  // in the order set
  std::vector<std::string> registered;                             // index + 0xC000
  std::thread::id openedBy;
  int openDepth = 0;
  HWND openWindow = 0;
  HWND owner = 0;
  std::uint32_t sequence = 0;

  bool openedByCaller() const { return openDepth > 0 && openedBy == std::this_thread::get_id(); }
  const std::vector<std::uint8_t>* find(UINT format) const {
    for (const auto& [f, data] : formats)
      if (f == format) return &data;
    return nullptr;
  }
  UINT registeredFormat(const std::string& name) const {
    for (std::size_t i = 0; i < registered.size(); ++i)
      if (sameName(registered[i], name)) return kFirstRegisteredFormat + static_cast<UINT>(i);
    return 0;
  }
  bool available(UINT format) const {
    return find(format) != nullptr || (partnerOf(format) != 0 && find(partnerOf(format)) != nullptr);
  }
  // Real formats first, then the synthesised partners not set themselves.
  std::vector<UINT> offered() const {
    std::vector<UINT> list;
    for (const auto& entry : formats) list.push_back(entry.first);
    for (const auto& entry : formats) {
      const UINT partner = partnerOf(entry.first);
      if (partner != 0 && std::find(list.begin(), list.end(), partner) == list.end()) list.push_back(partner);
    }
    return list;
  }
};

Clipboard& clipboard() {
  static Clipboard instance;
  return instance;
}

// While another program owns the display's clipboard, its data replaces what is kept here.
// Read outside the lock: the display may wait for the other program.
void takeForeignClipboard() {
  auto display = CurrentDisplay();
  if (!display) return;
  auto foreign = display->ForeignClipboard();
  if (!foreign) return;
  Clipboard& c = clipboard();
  std::lock_guard guard(c.lock);
  if (c.formats == *foreign) return;
  c.formats = std::move(*foreign);
  c.owner = 0;
  ++c.sequence;
}

}  // namespace

bool OpenClipboard(HWND owner) {
  Clipboard& c = clipboard();
  {
    std::lock_guard guard(c.lock);
    if (c.openDepth > 0 && c.openedBy != std::this_thread::get_id()) return false;
    c.openedBy = std::this_thread::get_id();
    c.openWindow = owner;
    if (++c.openDepth > 1) return true;
  }
  takeForeignClipboard();
  return true;
}

bool CloseClipboard() {
  Clipboard& c = clipboard();
  std::lock_guard guard(c.lock);
  if (!c.openedByCaller()) return false;
  if (--c.openDepth == 0) c.openedBy = {};
  return true;
}

bool EmptyClipboard() {
  Clipboard& c = clipboard();
  std::lock_guard guard(c.lock);
  if (!c.openedByCaller()) return false;
  c.formats.clear();
  c.owner = c.openWindow;
  ++c.sequence;
  if (auto display = CurrentDisplay()) display->ClipboardTaken();
  return true;
}

bool SetClipboardData(UINT format, std::vector<std::uint8_t> data) {
  Clipboard& c = clipboard();
  std::lock_guard guard(c.lock);
  if (format == 0 || !c.openedByCaller()) return false;
  auto it = std::find_if(c.formats.begin(), c.formats.end(), [&](const auto& e) { return e.first == format; });
  if (it != c.formats.end()) {
    it->second = std::move(data);
  } else {
    c.formats.emplace_back(format, std::move(data));
  }
  ++c.sequence;
  return true;
}

std::optional<std::vector<std::uint8_t>> GetClipboardData(UINT format) {
  Clipboard& c = clipboard();
  std::lock_guard guard(c.lock);
  if (!c.openedByCaller()) return std::nullopt;
  if (const auto* data = c.find(format)) return *data;
  const UINT partner = partnerOf(format);
  if (partner == 0) return std::nullopt;
  if (const auto* data = c.find(partner)) return synthesise(format, *data);
  return std::nullopt;
}

bool IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = clipboard();
  {
    std::lock_guard guard(c.lock);
    if (c.openedByCaller()) return c.available(format);  // taken when opened
  }
  takeForeignClipboard();
  std::lock_guard guard(c.lock);
  return c.available(format);
}

std::vector<std::pair<UINT, std::vector<std::uint8_t>>> ClipboardContents() {
  Clipboard& c = clipboard();
  std::lock_guard guard(c.lock);
  return c.formats;
}

UINT FindClipboardFormat(const std::string& name) {
  Clipboard& c = clipboard();
  std::lock_guard guard(c.lock);
  return c.registeredFormat(name);
}

UINT EnumClipboardFormats(UINT format) {
  Clipboard& c = clipboard();
  std::lock_guard guard(c.lock);
  if (!c.openedByCaller()) return 0;
  const std::vector<UINT> list = c.offered();
  if (format == 0) return list.empty() ? 0 : list.front();
  auto it = std::find(list.begin(), list.end(), format);
  return (it == list.end() || ++it == list.end()) ? 0 : *it;
}

int CountClipboardFormats() {
  Clipboard& c = clipboard();
  std::lock_guard guard(c.lock);
  return static_cast<int>(c.offered().size());
}

UINT RegisterClipboardFormat(const std::string& name) {
  if (name.empty()) return 0;
  Clipboard& c = clipboard();
  std::lock_guard guard(c.lock);
  if (const UINT known = c.registeredFormat(name)) return known;
  if (c.registered.size() > kLastRegisteredFormat - kFirstRegisteredFormat) return 0;
  c.registered.push_back(name);
  return kFirstRegisteredFormat + static_cast<UINT>(c.registered.size() - 1);
}

std::string GetClipboardFormatName(UINT format) {
  Clipboard& c = clipboard();
  std::lock_guard guard(c.lock);
  if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= c.registered.size()) return {};
  return c.registered[format - kFirstRegisteredFormat];
}

std::uint32_t GetClipboardSequenceNumber() {
  Clipboard& c = clipboard();
  std::lock_guard guard(c.lock);
  return c.sequence;
}

HWND GetClipboardOwner() {
  Clipboard& c = clipboard();
  std::lock_guard guard(c.lock);
  return c.owner;
}

bool SetClipboardText(const std::string& utf8) {
  if (!OpenClipboard(0)) return false;
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, unitsWithZero(utf8ToUtf16(utf8)));
  CloseClipboard();
  return true;
}

std::string GetClipboardText() {
  if (!OpenClipboard(0)) return {};
  const auto data = GetClipboardData(CF_UNICODETEXT);
  CloseClipboard();
  return data ? utf16ToUtf8(unitsUpToZero(*data)) : std::string();
}

std::vector<std::uint8_t> MakeDropFiles(const std::vector<std::string>& files) {
  std::vector<std::uint8_t> drop(kDropFilesSize, 0);
  drop[0] = static_cast<std::uint8_t>(kDropFilesSize);  // pFiles
  drop[16] = 1;                                         // fWide
  for (const std::string& file : files) {
    const std::vector<std::uint8_t> name = unitsWithZero(utf8ToUtf16(file));
    drop.insert(drop.end(), name.begin(), name.end());
  }
  drop.push_back(0);
  drop.push_back(0);
  return drop;
}

std::vector<std::string> DragQueryFiles(const std::vector<std::uint8_t>& drop) {
  std::vector<std::string> files;
  if (drop.size() < kDropFilesSize) return files;
  LeReader block{std::span(drop)};
  const std::uint32_t offset = block.u32(0);
  const bool wide = block.u32(16) != 0;
  std::size_t pos = offset;
  while (pos < drop.size()) {
    std::string name;
    bool closed = false;
    if (wide) {
      std::u16string units;
      for (; block.has(pos, 2); pos += 2) {
        const char16_t unit = static_cast<char16_t>(block.u16(pos));
        if (unit == 0) {
          pos += 2;
          closed = true;
          break;
        }
        units.push_back(unit);
      }
      name = utf16ToUtf8(units);
    } else {
      std::string ansi;
      for (; pos < drop.size(); ++pos) {
        if (drop[pos] == 0) {
          ++pos;
          closed = true;
          break;
        }
        ansi.push_back(static_cast<char>(drop[pos]));
      }
      name = codePageToUtf8(ansi, kAnsiCodePage);
    }
    // An empty name is the list's end; a name without its zero ran past the block's end.
    if (!closed || name.empty()) break;
    files.push_back(std::move(name));
  }
  return files;
}

std::vector<std::uint8_t> BmpOfPackedDib(const std::vector<std::uint8_t>& dib) {
  LeReader header{std::span(dib)};
  const std::uint32_t headerSize = header.u32(0);
  if (headerSize < 12 || headerSize > dib.size()) return {};
  // The old core header keeps its depth at 10 and three bytes per colour; every read below
  // lies inside the header.
  const bool core = headerSize == 12;
  const int bitCount = header.u16(core ? 10 : 14);
  const std::uint32_t compression = headerSize >= 20 ? header.u32(16) : 0;
  std::uint32_t colors = headerSize >= 36 ? header.u32(32) : 0;
  if (colors == 0 && bitCount <= 8) colors = 1u << bitCount;
  // Colour masks follow a 40-byte header: three for BI_BITFIELDS, four for BI_ALPHABITFIELDS.
  const std::uint64_t masks = headerSize != 40 ? 0 : compression == 3 ? 12 : compression == 6 ? 16 : 0;
  const std::uint64_t offset = 14 + headerSize + masks + std::uint64_t(colors) * (core ? 3 : 4);
  const std::uint64_t total = 14 + dib.size();
  if (offset > total) return {};
  std::vector<std::uint8_t> bmp{'B', 'M'};
  for (std::uint64_t v : {total, std::uint64_t(0), offset})
    for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  bmp.insert(bmp.end(), dib.begin(), dib.end());
  return bmp;
}

std::vector<std::uint8_t> PackedDibOfBmp(const std::vector<std::uint8_t>& bmp) {
  constexpr std::size_t kFileHeaderSize = 14;
  return bmp.size() > kFileHeaderSize ? std::vector<std::uint8_t>(bmp.begin() + kFileHeaderSize, bmp.end())
                                      : std::vector<std::uint8_t>{};
}

}  // namespace platform::win
