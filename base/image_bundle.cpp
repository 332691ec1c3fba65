#include "base/image_bundle.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "platform/little_endian.h"
#include "platform/utf.h"

namespace zorv {
namespace {

constexpr std::size_t kGuidUnits = 128;
constexpr std::size_t kExtUnits = 32;

void putUnits(std::vector<std::uint8_t>& out, std::string_view utf8, std::size_t units) {
  std::u16string text = platform::utf8ToUtf16(utf8);
  if (text.size() > units - 1) text.resize(units - 1);  // the zero unit always fits
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t unit = i < text.size() ? text[i] : u'\0';
    platform::PutLe16(out, unit);
  }
}

void putInt64(std::vector<std::uint8_t>& out, std::int64_t value) {
  platform::PutLe64(out, static_cast<std::uint64_t>(value));
}

bool readExactly(std::istream& in, unsigned char* buffer, std::int64_t count) {
  in.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(count));
  return in.gcount() == static_cast<std::streamsize>(count);
}

}  // namespace

void TImageBundleWriter::Add(std::string_view guid, std::string_view fileExt, std::string data) {
  Entry entry;
  entry.header.reserve(kImageBundleEntryHeaderSize);
  putUnits(entry.header, guid, kGuidUnits);
  putUnits(entry.header, fileExt, kExtUnits);
  putInt64(entry.header, static_cast<std::int64_t>(data.size()));
  entry.data = std::move(data);
  entries_.push_back(std::move(entry));
}

void TImageBundleWriter::Finish() {
  std::int64_t total = 0;
  if (!entries_.empty()) {
    total = kImageBundleHeaderSize;
    for (const Entry& e : entries_) total += kImageBundleEntryHeaderSize + static_cast<std::int64_t>(e.data.size());
  }
  std::vector<std::uint8_t> head;
  putInt64(head, total);
  stream_.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
  for (const Entry& e : entries_) {
    stream_.write(reinterpret_cast<const char*>(e.header.data()), static_cast<std::streamsize>(e.header.size()));
    stream_.write(e.data.data(), static_cast<std::streamsize>(e.data.size()));
  }
  entries_.clear();
}

TImageBundleReader::TImageBundleReader(std::istream& stream) : stream_(stream) {
  const std::streamoff start = stream_.tellg();
  if (start < 0) throw EImageBundleError("image bundle: the stream cannot tell its position");
  stream_.seekg(0, std::ios::end);
  const std::streamoff end = stream_.tellg();
  stream_.seekg(start);
  if (end < start || !stream_) throw EImageBundleError("image bundle: the stream cannot move");
  start_ = start;
  available_ = end - start;
  if (available_ == 0) return;  // no bundle at all: no images

  unsigned char head[kImageBundleHeaderSize];
  if (!readExactly(stream_, head, kImageBundleHeaderSize)) throw EImageBundleError("image bundle: length cut short");
  pos_ = kImageBundleHeaderSize;
  total_ = platform::LeReader(std::span(head)).i64(0);
  if (total_ == 0) return;
  if (total_ < kImageBundleHeaderSize) throw EImageBundleError("image bundle: invalid length");
  if (total_ > available_) throw EImageBundleError("image bundle: length beyond the end of the data");
}

bool TImageBundleReader::Next(TImageBundleEntry& entry) {
  skipData();
  if (pos_ >= total_) return false;
  if (available_ - pos_ < kImageBundleEntryHeaderSize) throw EImageBundleError("image bundle: entry header cut short");
  unsigned char header[kImageBundleEntryHeaderSize];
  if (!readExactly(stream_, header, kImageBundleEntryHeaderSize))
    throw EImageBundleError("image bundle: entry header cut short");
  pos_ += kImageBundleEntryHeaderSize;
  platform::LeReader fields{std::span(header)};
  const std::int64_t size = fields.i64(320);
  if (size < 0 || size > available_ - pos_) throw EImageBundleError("image bundle: entry length beyond the end of the data");
  entry.GUID = platform::utf16ToUtf8(fields.utf16(0, kGuidUnits));
  entry.FileExt = platform::utf16ToUtf8(fields.utf16(256, kExtUnits));
  entry.Size = size;
  pending_ = size;
  return true;
}

void TImageBundleReader::CopyData(std::ostream& out) {
  char buffer[64 * 1024];
  while (pending_ > 0) {
    const std::int64_t chunk = std::min<std::int64_t>(pending_, sizeof buffer);
    if (!readExactly(stream_, reinterpret_cast<unsigned char*>(buffer), chunk))
      throw EImageBundleError("image bundle: entry data cut short");
    out.write(buffer, static_cast<std::streamsize>(chunk));
    if (!out) throw EImageBundleError("image bundle: entry data could not be written");
    pending_ -= chunk;
    pos_ += chunk;
  }
}

std::string TImageBundleReader::ReadData() {
  std::string data(static_cast<std::size_t>(pending_), '\0');
  if (!readExactly(stream_, reinterpret_cast<unsigned char*>(data.data()), pending_))
    throw EImageBundleError("image bundle: entry data cut short");
  pos_ += pending_;
  pending_ = 0;
  return data;
}

void TImageBundleReader::skipData() {
  if (pending_ == 0) return;
  stream_.seekg(pending_, std::ios::cur);
  if (!stream_) throw EImageBundleError("image bundle: entry data cut short");
  pos_ += pending_;
  pending_ = 0;
}

}  // namespace zorv
