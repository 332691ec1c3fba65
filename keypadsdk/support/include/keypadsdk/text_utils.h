#pragma once
// Text and list helpers of the SDK: formatting, the list grammars the exports take, the
// key=value reader of section files, hexadecimal texts, folders and code pages.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace keypad {

// printf-style formatting into a text of at most 2047 characters (longer output is cut).
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same with a va_list, cut at `maxChars` characters (the log lines' buffer limits).
std::string formatStringV(std::size_t maxChars, const char* format, va_list ap);

// Items between separators, empty ones included, and always the text after the last one.
std::vector<std::string> splitString(const std::string& text, const std::string& separator);
// Items between "," with the empty ones dropped.
std::vector<std::string> splitComma(const std::string& text);
// The id list grammar of a base connect: "1,3,5-8" -> 1,3,5,6,7,8. An empty run is 0 ("1,"
// -> 1,0), a "-" starts a range from the number in hand ("-3" -> 0..3, "1-3-5" -> 3..5), a
// falling range adds nothing, and any other character ends the list without the number in
// hand ("1,2x,3" -> 1). An empty text is an empty list. At most maxIds ids come out (a larger
// range is cut there); numbers stop growing at 10^9.
std::vector<int> parseIdList(const std::string& text, std::size_t maxIds);
// parseIdList bounded only against runaway ranges.
constexpr std::size_t kMaxIdRangeCount = 65536;
std::vector<int> parseIdRanges(const std::string& text);
// Leading digits of each item; an item followed by "," continues the list.
std::vector<int> parseIntList(const std::string& text);
std::vector<int> parseDottedInts(const std::string& text);
std::vector<int> splitToInts(const std::string& text, const std::string& separator);
bool containsText(const std::vector<std::string>& list, const std::string& text);
// The text for a log: all that follows the first "password:" (a text's last field) is shown as "***".
std::string maskPasswords(const std::string& text);
std::string toUpperString(std::string text);
// Blanks and tabs removed at both ends.
void trimText(std::string& text);
// "key = value ; comment" -> true with both trimmed; false for an empty line, a comment
// line, a line without "=" or an empty key.
bool parseKeyValueLine(const std::string& line, std::string& key, std::string& value);
// Reads section `name` from the start of the stream into `map` (emptied first): the lines
// after the first line containing "[name]" up to the next line that begins with "[", empty
// lines and comments skipped, a value's trailing carriage return removed; a key given twice
// keeps its last value.
bool readIniSection(std::istream& stream, std::map<std::string, std::string>& map, const std::string& name);
// readIniSection of every section in `names` in one pass over the stream (sections not found
// are left out), for files whose sections are many.
using IniSection = std::map<std::string, std::string>;
std::map<std::string, IniSection> readIniSections(std::istream& stream, const std::set<std::string>& names);
// Creates every folder named before a "/" or "\" of the path (not the last part).
// Paths longer than kMaxDirPath characters are refused (false).
constexpr std::size_t kMaxDirPath = 255;
bool makeDirs(const std::string& path);

// Conversion between UTF-8 and the "ANSI" code page (an iconv name; UTF-8 by default, which
// makes both identities), through platform/code_page.h: a character the code page cannot hold
// becomes "?", bytes that are no character of it become U+FFFD.
void setAnsiCodePage(const std::string& iconvName);
std::string ansiCodePage();
std::string utf8ToAnsi(const std::string& text);
std::string ansiToUtf8(const std::string& text);

// Nibble decoders: two digits per byte, high nibble first; the nibble 15 ends the text.
// Each reads at most the stated number of bytes and returns at most 31 characters.
std::string bitsToLetters(int mask);
std::string nibblesToLetters(const std::uint8_t* bytes, std::size_t length);     // <= 5 bytes
std::string bcdToText(const std::uint8_t* bytes, std::size_t length);
std::string decodeAnswer16(const std::uint8_t* bytes, std::size_t length);       // <= 6 bytes
std::string decodeAnswer16Minus(const std::uint8_t* bytes, std::size_t length);  // <= 15 bytes
std::string decodeAnswerPhone(const std::uint8_t* bytes, std::size_t length);    // <= 15 bytes
std::string decodeAnswerKeys(const std::uint8_t* bytes, std::size_t length);     // <= 7 bytes
std::string decodeLetters(const std::uint8_t* bytes, std::size_t length);        // <= 6 bytes
std::string digitsToLetters(const std::string& text);

// Hexadecimal digit (either case) or "." (14) -> its nibble; any other character -> -1.
int hexNibble(char c);

// Nibble encoders: two characters per byte, the first in the high nibble.
// Hexadecimal digits and "." (14) into 32 zero bytes; at most 60 characters are read.
std::vector<std::uint8_t> encodeHexSn(const std::string& text);
// Answer letters and digits into `out` (its first length/2 bytes are set to 0xFF first);
// returns the bytes written. `out` must hold (length + 1) / 2 bytes.
std::size_t encodeAnswerText(const std::string& text, std::uint8_t* out, std::size_t outSize);
// Hexadecimal digits and "." into 32 bytes of 0xFF; at most 64 characters are read.
std::vector<std::uint8_t> encodeNumberText(const std::string& text);

// Upper-case hexadecimal texts.
std::string bytesToHex(const std::uint8_t* bytes, std::size_t length);
std::string macToHex(const std::uint8_t* bytes6);
std::string macToText(const std::uint8_t* bytes6);
std::string uid10ToHex(const std::uint8_t* bytes10);
int popcount16(unsigned value);

}  // namespace keypad
