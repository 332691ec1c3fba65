// Region data and path point types as documents carry them (art-pen strokes store region
// data, fill metas store point types): the first byte picks the reader, the rest is its input.
// Whatever is accepted is then used, as drawing and hit tests would.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdiplus/path.h"
#include "platform/gdiplus/region.h"
#include "platform/gdiplus/status.h"

using namespace platform::gdiplus;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t mode = data[0];
  ++data;
  --size;
  try {
    if (mode % 2 == 0) {
      Region r = Region::fromData({data, size});
      r.isVisible({10, 10});
      r.bounds();
      r.data();
      // A partial paint cuts an erased area out of its rectangle.
      r.rectangle();
      if (!r.isInfinite()) r.excludedFrom({0, 0, 64, 48});
    } else {
      // Records of 9 bytes: x, y as floats and a point type.
      std::vector<PointF> points;
      std::vector<std::uint8_t> types;
      for (std::size_t i = 0; i + 9 <= size && points.size() < 4096; i += 9) {
        PointF p;
        std::memcpy(&p.X, data + i, 4);
        std::memcpy(&p.Y, data + i + 4, 4);
        points.push_back(p);
        types.push_back(data[i + 8]);
      }
      Path path(points, types);
      Path other;
      other.addPath(path, false);
      Region(path).isVisible({1, 1});
    }
  } catch (const Error&) {
  }
  return 0;
}
