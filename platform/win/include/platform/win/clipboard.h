#pragma once
// The clipboard, in process: data is kept per format as bytes, as the programs put it there and
// read it back (copy and paste inside a program, and tests that fill or inspect it). Formats are
// the predefined CF_* numbers and names registered with RegisterClipboardFormat.
//
// As on Windows the clipboard is opened by one thread at a time; EmptyClipboard makes the
// opener its owner, SetClipboardData and GetClipboardData need it open, and a few formats are
// offered in a second form ("synthesised"): CF_TEXT and CF_UNICODETEXT from each other, CF_DIB
// and CF_BITMAP from each other (a bitmap here is its packed DIB: a BITMAPINFOHEADER, the
// colour table or masks, then the bits).
//
// Data layouts of the predefined formats: CF_TEXT bytes of the ANSI code page with a closing
// zero; CF_UNICODETEXT UTF-16LE units with a closing zero unit; CF_HDROP a DROPFILES block (see
// MakeDropFiles). All state is guarded by one lock, so any thread may call in.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/windows.h"

namespace platform::win {

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_METAFILEPICT = 3;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_ENHMETAFILE = 14;
constexpr UINT CF_HDROP = 15;
constexpr UINT CF_DIBV5 = 17;

// Opens the clipboard for the calling thread, `owner` (may be 0) becoming the window that
// EmptyClipboard makes the owner. False while another thread has it open. Opening it again on
// the same thread succeeds.
bool OpenClipboard(HWND owner);
// False when the calling thread has not opened it.
bool CloseClipboard();
// Removes every format and makes the opener's window the owner. False unless open by the
// calling thread.
bool EmptyClipboard();
// Places a copy of the data under the format, replacing what was there. False unless open by
// the calling thread, or for format 0.
bool SetClipboardData(UINT format, std::vector<std::uint8_t> data);
// The data of the format, synthesised when only its partner is there; nullopt when the format
// is not available or the clipboard is not open by the calling thread.
std::optional<std::vector<std::uint8_t>> GetClipboardData(UINT format);
// Needs no open clipboard.
bool IsClipboardFormatAvailable(UINT format);
// Formats in the order they were set, then the synthesised ones; 0 starts, 0 ends. Open
// clipboard needed (0 otherwise).
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats();
// The same number (0xC000..0xFFFF) for the same name, compared ignoring ASCII case; 0 for an
// empty name or a full table.
UINT RegisterClipboardFormat(const std::string& name);
// The name of a registered format; "" for predefined and unknown numbers.
std::string GetClipboardFormatName(UINT format);
// Grows by one with every EmptyClipboard and SetClipboardData.
std::uint32_t GetClipboardSequenceNumber();
HWND GetClipboardOwner();

// Text as the VCL's Clipboard.AsText takes it: the opening, emptying, CF_UNICODETEXT and
// closing in one; false when the clipboard is open elsewhere.
bool SetClipboardText(const std::string& utf8);
// CF_UNICODETEXT (or CF_TEXT) as UTF-8, up to the first zero; "" when there is none.
std::string GetClipboardText();

// On a display (display.h) the clipboard is shared with other programs: emptying it makes this
// process the display's clipboard owner, and while another program owns the display's
// clipboard, opening it (or asking whether a format is there) first takes that program's data
// in the formats the display can read.

// What this process's clipboard holds: each format set and its data, in the order set (the
// display reads it when another program asks). Any thread.
std::vector<std::pair<UINT, std::vector<std::uint8_t>>> ClipboardContents();
// The number of a registered format's name (ignoring ASCII case); 0 when it is not registered.
UINT FindClipboardFormat(const std::string& name);

// A CF_HDROP block: DROPFILES (offset of the list 20, point 0, 0, not client, wide) followed
// by the UTF-16 names, each ending in a zero unit, and a closing zero unit.
std::vector<std::uint8_t> MakeDropFiles(const std::vector<std::string>& files);
// The names of a CF_HDROP block (DragQueryFile), wide or ANSI. Untrusted data: an offset or
// a name running past the end stops the list there; a block shorter than its header gives none.
std::vector<std::string> DragQueryFiles(const std::vector<std::uint8_t>& drop);

// A bitmap as the clipboard keeps it (a packed DIB) and as a BMP file holds it: the file header
// put in front, with the offset of the bits worked out from the DIB's header; empty when that
// header does not fit the bytes.
std::vector<std::uint8_t> BmpOfPackedDib(const std::vector<std::uint8_t>& dib);
// The packed DIB of a BMP file's bytes (the file header dropped); empty for a file too short.
std::vector<std::uint8_t> PackedDibOfBmp(const std::vector<std::uint8_t>& bmp);

}  // namespace platform::win
