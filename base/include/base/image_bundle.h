#pragma once
// The image bundle behind a board document: the file bytes of every image once, each tagged
// with the image's GUID and file extension. All integers little-endian, texts UTF-16LE:
//
//   0    8    T: signed 64-bit length of the whole bundle including these 8 bytes; 0 without
//             images
//   8    ...  entries back to back:
//             0    256  GUID text, 128 units, zero-terminated (cut to 127 units)
//             256  64   file extension, 32 units, zero-terminated (cut to 31 units)
//             320  8    S: signed 64-bit length of the data
//             328  S    the data
//
// The reader takes the bundle as untrusted: a T or S that is negative or reaches past the end
// of the stream, or an entry header cut short, ends the walk with EImageBundleError; every
// step moves forward by at least one entry header, so no input makes it walk for ever.

#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zorv {

class EImageBundleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr std::int64_t kImageBundleHeaderSize = 8;
constexpr std::int64_t kImageBundleEntryHeaderSize = 328;

struct TImageBundleEntry {
  std::string GUID;     // up to the first zero unit of its field, as UTF-8
  std::string FileExt;  // likewise
  std::int64_t Size = 0;
};

// Writes one bundle at the stream's position and leaves the stream after its last byte.
class TImageBundleWriter {
 public:
  explicit TImageBundleWriter(std::ostream& stream) : stream_(stream) {}
  void Add(std::string_view guid, std::string_view fileExt, std::string data);
  // Writes T and the entries; with no entries, the 8 zero bytes of an empty bundle.
  void Finish();

 private:
  struct Entry {
    std::vector<std::uint8_t> header;
    std::string data;
  };
  std::ostream& stream_;
  std::vector<Entry> entries_;
};

// Walks one bundle from the stream's position. The stream must be able to tell and move its
// position (a file or memory stream).
class TImageBundleReader {
 public:
  // Reads T. A stream already at its end holds an empty bundle; T = 0 is an empty bundle
  // whatever follows it. Throws EImageBundleError for a T cut short, below 8 or beyond the
  // stream's end.
  explicit TImageBundleReader(std::istream& stream);

  // The next entry's header, the stream then standing at its data; data of the previous entry
  // not copied is skipped first. False once the walk reached T (entries that start before T
  // are read whole). Throws EImageBundleError for a header cut short or an S below 0 or
  // beyond the stream's end.
  bool Next(TImageBundleEntry& entry);
  // The current entry's data, exactly Size bytes; the stream then stands after it.
  void CopyData(std::ostream& out);
  std::string ReadData();

 private:
  void skipData();
  std::istream& stream_;
  std::int64_t start_ = 0;      // stream position of T
  std::int64_t available_ = 0;  // bytes from start_ to the stream's end
  std::int64_t total_ = 0;      // T
  std::int64_t pos_ = 0;        // offset from start_ of the stream's position
  std::int64_t pending_ = 0;    // data bytes of the current entry not yet read
};

}  // namespace zorv
