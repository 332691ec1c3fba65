#include <zlib.h>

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
  target.clear();
  if (source.size() > UINT_MAX) throw EZlibError("decompression failed: the data is too large");
  if (source.empty()) return;
  z_stream z{};
  int rc = inflateInit(&z);
  if (rc != Z_OK) throw EZlibError(zlibMessage("decompression failed", rc, z));
  std::vector<std::uint8_t> out;
  z.next_in = const_cast<Bytef*>(source.data());
  z.avail_in = static_cast<uInt>(source.size());
  do {
    std::size_t have = out.size();
    // One byte beyond the limit is room enough to tell that the data goes on past it.
    const std::size_t room = maxSize - have;
    const std::size_t step = room < kChunk ? room + 1 : kChunk;
    out.resize(have + step);
    z.next_out = out.data() + have;
    z.avail_out = static_cast<uInt>(step);
    rc = inflate(&z, Z_NO_FLUSH);
    out.resize(out.size() - z.avail_out);
    if (out.size() > maxSize) {
      inflateEnd(&z);
      throw EZlibError("decompression failed: the data inflates beyond its limit");
    }
    if (rc == Z_BUF_ERROR && z.avail_in == 0) {  // the input ended inside the stream
      inflateEnd(&z);
      throw EZlibError("decompression failed: the compressed data is truncated");
    }
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
      std::string message = zlibMessage("decompression failed", rc, z);
      inflateEnd(&z);
      throw EZlibError(message);
    }
  } while (rc != Z_STREAM_END);
  inflateEnd(&z);
  target = std::move(out);
}

}  // namespace zorv
