#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "base/sys_fn.h"

namespace zorv {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

std::string zlibMessage(const char* what, int code, const z_stream& z) {
  return std::string(what) + ": " + (z.msg ? z.msg : zError(code));
}

}  // namespace

void TZorvSysfn::CompressStream(const std::vector<std::uint8_t>& source, std::vector<std::uint8_t>& target) {
  target.clear();
  if (source.empty()) return;
  if (source.size() > UINT_MAX) throw EZlibError("compression failed: the data is too large");
  z_stream z{};
  int rc = deflateInit(&z, Z_BEST_COMPRESSION);
  if (rc != Z_OK) throw EZlibError(zlibMessage("compression failed", rc, z));
  std::vector<std::uint8_t> out(deflateBound(&z, source.size()));
  z.next_in = const_cast<Bytef*>(source.data());
  z.avail_in = static_cast<uInt>(source.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  rc = deflate(&z, Z_FINISH);  // deflateBound guarantees room for everything in one call
  std::size_t produced = out.size() - z.avail_out;
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw EZlibError(zlibMessage("compression failed", rc, z));
  out.resize(produced);
  target = std::move(out);
}

void TZorvSysfn::DecompressStream(const std::vector<std::uint8_t>& source, std::vector<std::uint8_t>& target,
                                  std::size_t maxSize) {
  std::size_t taken = 0;
  DecompressStream(
      [&source, &taken](std::uint8_t* into, std::size_t room) {
        const std::size_t count = std::min(room, source.size() - taken);
        std::copy_n(source.data() + taken, count, into);
        taken += count;
        return count;
      },
      target, maxSize);
}

void TZorvSysfn::DecompressStream(const TChunkReader& read, std::vector<std::uint8_t>& target, std::size_t maxSize) {
  target.clear();
  std::vector<std::uint8_t> in(kChunk);
  std::size_t got = read(in.data(), in.size());
  if (got == 0) return;
  z_stream z{};
  int rc = inflateInit(&z);
  if (rc != Z_OK) throw EZlibError(zlibMessage("decompression failed", rc, z));
  struct TInflateEnd {
    z_stream& z;
    ~TInflateEnd() { inflateEnd(&z); }
  } inflateEnd{z};
  z.next_in = in.data();
  z.avail_in = static_cast<uInt>(got);
  std::vector<std::uint8_t> out;
  do {
    if (z.avail_in == 0) {
      got = read(in.data(), in.size());
      // The source ended inside the stream.
      if (got == 0) throw EZlibError("decompression failed: the compressed data is truncated");
      z.next_in = in.data();
      z.avail_in = static_cast<uInt>(got);
    }
    std::size_t have = out.size();
    // One byte beyond the limit is room enough to tell that the data goes on past it.
    const std::size_t room = maxSize - have;
    const std::size_t step = room < kChunk ? room + 1 : kChunk;
    out.resize(have + step);
    z.next_out = out.data() + have;
    z.avail_out = static_cast<uInt>(step);
    rc = inflate(&z, Z_NO_FLUSH);
    out.resize(out.size() - z.avail_out);
    if (out.size() > maxSize) throw EZlibError("decompression failed: the data inflates beyond its limit");
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
      throw EZlibError(zlibMessage("decompression failed", rc, z));
  } while (rc != Z_STREAM_END);
  target = std::move(out);
}

}  // namespace zorv
