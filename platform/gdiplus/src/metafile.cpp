#include "platform/gdiplus/metafile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <variant>

#include "platform/code_page.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/font.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"
#include "platform/gdiplus/status.h"
#include "platform/little_endian.h"
#include "platform/utf.h"

namespace platform::gdiplus {
namespace {

constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr int kMaxRasterSide = 8192;
constexpr std::uint32_t kStockObject = 0x80000000;

// Coordinates and transforms from the file: a NaN or an infinity reads as 0, so no drawing call
// ever sees one.
float finite(float f) { return std::isfinite(f) ? f : 0.0f; }

ARGB fromColorRef(std::uint32_t c) {
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

struct GdiPen {
  int style = 0;  // PS_SOLID
  float width = 0;
  ARGB color = 0xFF000000;
};
struct GdiBrush {
  int style = 0;  // BS_SOLID
  ARGB color = 0xFFFFFFFF;
  int hatch = 0;
};
struct GdiFont {
  int height = -12;
  int weight = 400;
  bool italic = false, underline = false, strikeout = false;
  int charset = 0;
  std::u16string face;
};
using GdiObject = std::variant<std::monostate, GdiPen, GdiBrush, GdiFont>;

struct DcState {
  GdiPen pen;
  GdiBrush brush;
  GdiFont font;
  int mapMode = 1;  // MM_TEXT
  PointF winOrg{0, 0}, winExt{1, 1}, vpOrg{0, 0}, vpExt{1, 1};
  std::array<float, 6> world{1, 0, 0, 1, 0, 0};
  bool winding = false;
  ARGB textColor = 0xFF000000;
  ARGB backColor = 0xFFFFFFFF;
  bool opaqueBack = true;
  int textAlign = 0;
  PointF current{0, 0};
};

std::u16string decodeAnsi(std::span<const std::uint8_t> bytes, int charset) {
  // GB2312 and the other CJK charsets of LOGFONT; Western text otherwise.
  const char* codePage = charset == 134 ? "CP936" : charset == 136 ? "BIG5" : charset == 128 ? "SHIFT_JIS" : "CP1252";
  return utf8ToUtf16(codePageToUtf8({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, codePage));
}

// A device-independent bitmap (info header, colours, bits) wrapped as a BMP file and decoded.
std::optional<Bitmap> decodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits) {
  if (info.size() < 12 || info.size() > (1u << 20) || bits.size() > (1u << 28)) return std::nullopt;
  std::vector<std::uint8_t> file(14);
  const std::uint32_t size = static_cast<std::uint32_t>(14 + info.size() + bits.size());
  const std::uint32_t offset = static_cast<std::uint32_t>(14 + info.size());
  file[0] = 'B';
  file[1] = 'M';
  std::memcpy(&file[2], &size, 4);
  std::memcpy(&file[10], &offset, 4);
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), bits.begin(), bits.end());
  try {
    return Bitmap::decode(file);
  } catch (const Error&) {
    return std::nullopt;
  }
}

// Size of a DIB's info part (header, masks, colour table) as the bits that follow need it.
std::size_t dibInfoSize(LeReader& b, std::size_t o, std::size_t available) {
  const std::uint32_t headerSize = b.u32(o);
  if (headerSize < 12 || headerSize > available) return 0;
  if (headerSize == 12) {  // BITMAPCOREHEADER
    const int bitCount = b.u16(o + 10);
    return 12 + (bitCount <= 8 ? (std::size_t(1) << bitCount) * 3 : 0);
  }
  const int bitCount = b.u16(o + 14);
  const std::uint32_t compression = b.u32(o + 16);
  std::uint32_t colors = headerSize >= 36 ? b.u32(o + 32) : 0;
  if (colors == 0 && bitCount <= 8) colors = 1u << bitCount;
  if (colors > 4096) return 0;
  const std::size_t masks = (headerSize == 40 && compression == 3) ? 12 : 0;
  return headerSize + masks + std::size_t(colors) * 4;
}

// Cuts the span a (from a0, signed length aw) to [lo, hi] and the span b paired with it by the
// same fractions; false when nothing of it is left.
bool cutSpan(float& a0, float& aw, float& b0, float& bw, double lo, double hi) {
  if (aw == 0 || bw == 0) return false;
  const double t1 = (lo - a0) / double(aw), t2 = (hi - a0) / double(aw);
  const double from = std::max(0.0, std::min(t1, t2)), to = std::min(1.0, std::max(t1, t2));
  if (!(from < to)) return false;  // also refuses NaN
  a0 = float(a0 + from * aw), b0 = float(b0 + from * bw);
  aw = float((to - from) * aw), bw = float((to - from) * bw);
  return aw != 0 && bw != 0;
}

// Cuts rectangle a to box, and b in proportion.
bool cutRect(RectF& a, RectF& b, const RectF& box) {
  return cutSpan(a.X, a.Width, b.X, b.Width, box.X, double(box.X) + box.Width) &&
         cutSpan(a.Y, a.Height, b.Y, b.Height, box.Y, double(box.Y) + box.Height);
}

class Playback {
 public:
  Playback(Bitmap& target, Matrix base)
      : graphics_(target), base_(std::move(base)), targetWidth_(target.width()), targetHeight_(target.height()) {
    graphics_.setSmoothingMode(SmoothingModeAntiAlias);
    graphics_.setTextRenderingHint(TextRenderingHintAntiAlias);
  }

  DcState& dc() { return dc_; }

  void setObject(std::uint32_t index, GdiObject object) {
    if (index >= 65536) return;
    if (objects_.size() <= index) objects_.resize(index + 1);
    objects_[index] = std::move(object);
  }
  // WMF objects take the lowest free slot.
  void addObject(GdiObject object) {
    std::size_t i = 0;
    while (i < objects_.size() && !std::holds_alternative<std::monostate>(objects_[i])) ++i;
    if (i == objects_.size()) {
      if (i >= 65536) return;
      objects_.emplace_back();
    }
    // A placeholder must still occupy its slot, so unknown objects are stored as a null pen.
    objects_[i] = std::holds_alternative<std::monostate>(object) ? GdiObject(GdiPen{5, 0, 0}) : std::move(object);
  }
  void select(std::uint32_t index) {
    if (index & kStockObject) return selectStock(index & 0xFF);
    if (index >= objects_.size()) return;
    std::visit(
        [this](const auto& o) {
          using T = std::decay_t<decltype(o)>;
          if constexpr (std::is_same_v<T, GdiPen>) dc_.pen = o;
          if constexpr (std::is_same_v<T, GdiBrush>) dc_.brush = o;
          if constexpr (std::is_same_v<T, GdiFont>) dc_.font = o;
        },
        objects_[index]);
  }
  void deleteObject(std::uint32_t index) {
    if (index < objects_.size()) objects_[index] = std::monostate{};
  }
  void save() {
    if (saved_.size() < 1024) saved_.push_back(dc_);
  }
  void restore(int relative) {
    // Negative: that many levels back; positive: an absolute level.
    std::size_t level = relative < 0 ? (saved_.size() >= std::size_t(-relative) ? saved_.size() + relative : saved_.size())
                                     : std::size_t(relative) - 1;
    if (level >= saved_.size()) return;
    dc_ = saved_[level];
    saved_.resize(level);
  }

  void beginPath() {
    path_.emplace();
    inPath_ = true;
  }
  void endPath() { inPath_ = false; }
  void closeFigure() {
    if (path_) path_->closeFigure();
  }
  void drawCurrentPath(bool fill, bool stroke) {
    if (!path_) return;
    paint(*path_, fill, stroke);
    path_.reset();
    inPath_ = false;
  }

  void moveTo(PointF p) {
    dc_.current = p;
    if (inPath_ && path_) path_->startFigure();
  }
  void lineTo(PointF p) {
    const PointF pts[] = {dc_.current, p};
    polyline(pts);
    dc_.current = p;
  }
  void polyline(std::span<const PointF> pts, bool fromCurrent = false) {
    std::vector<PointF> all;
    if (fromCurrent) all.push_back(dc_.current);
    all.insert(all.end(), pts.begin(), pts.end());
    if (all.size() < 2) return;
    if (fromCurrent) dc_.current = all.back();
    Path p;
    p.addLines(all);
    emit(p, false, true);
  }
  void beziers(std::span<const PointF> pts, bool fromCurrent) {
    std::vector<PointF> all;
    if (fromCurrent) all.push_back(dc_.current);
    all.insert(all.end(), pts.begin(), pts.end());
    if (all.size() < 4) return;
    all.resize(1 + (all.size() - 1) / 3 * 3);
    if (fromCurrent) dc_.current = all.back();
    Path p;
    p.addBeziers(all);
    emit(p, false, true);
  }
  void polygons(const std::vector<std::vector<PointF>>& polys) {
    Path p(dc_.winding ? FillModeWinding : FillModeAlternate);
    for (const auto& poly : polys)
      if (poly.size() >= 2) p.addPolygon(poly);
    emit(p, true, true);
  }
  void rectangle(RectF r, float cornerW = 0, float cornerH = 0) {
    Path p;
    if (cornerW > 0 && cornerH > 0) {
      const float w = std::min(cornerW, r.Width), h = std::min(cornerH, r.Height);
      p.addArc({r.X, r.Y, w, h}, 180, 90);
      p.addArc({r.X + r.Width - w, r.Y, w, h}, 270, 90);
      p.addArc({r.X + r.Width - w, r.Y + r.Height - h, w, h}, 0, 90);
      p.addArc({r.X, r.Y + r.Height - h, w, h}, 90, 90);
      p.closeFigure();
    } else {
      p.addRectangle(r);
    }
    emit(p, true, true);
  }
  void ellipse(RectF r) {
    Path p;
    p.addEllipse(r);
    emit(p, true, true);
  }
  void fillRect(RectF r, ARGB color) {
    applyTransform();
    graphics_.fillRectangle(Brush::solid(color), r);
  }

  void text(PointF at, const std::u16string& s) {
    if (s.empty() || s.size() > 65536) return;
    applyTransform();
    const GdiFont& f = dc_.font;
    const float em = std::clamp(f.height < 0 ? float(-f.height) : f.height == 0 ? 12.0f : f.height * 0.8f, 1.0f, 2000.0f);
    int style = (f.weight >= 600 ? FontStyleBold : 0) | (f.italic ? FontStyleItalic : 0) |
                (f.underline ? FontStyleUnderline : 0) | (f.strikeout ? FontStyleStrikeout : 0);
    const Font font(FontFamily::resolve(f.face.empty() ? u"Tahoma" : f.face).family, em, style, UnitPixel);
    // GDI text: placed exactly, without GDI+'s padding.
    const StringFormat exact = StringFormat::genericTypographic();
    const Graphics::TextMetrics m = graphics_.measureString(s, font, {0, 0, 0, 0}, &exact);
    const int horizontal = dc_.textAlign & 6, vertical = dc_.textAlign & 24;
    float x = at.X, y = at.Y;
    if (horizontal == 6) x -= m.bounds.Width / 2;
    else if (horizontal == 2) x -= m.bounds.Width;
    if (vertical == 24) y -= em * 0.95f;  // baseline: about the ascent below the top
    else if (vertical == 8) y -= m.bounds.Height;
    graphics_.drawString(s, font, {x, y, 0, 0}, &exact, Brush::solid(dc_.textColor));
  }

  // cairo holds coordinates in 24.8 fixed point: past about 8 million pixels it falls into a
  // lasting error state, and libgdiplus aborts at the next picture drawn. So only what exists of
  // the source and what lands near the target is drawn, the other rectangle cut in proportion.
  void image(const Bitmap& bitmap, RectF destination, RectF source) {
    if (bitmap.isEmpty()) return;
    if (!cutRect(source, destination, {0, 0, float(bitmap.width()), float(bitmap.height())})) return;
    const Matrix m = transform();
    const auto [a, b, c, d, dx, dy] = m.elements();
    PointF corners[4] = {{destination.X, destination.Y},
                         {destination.X + destination.Width, destination.Y},
                         {destination.X, destination.Y + destination.Height},
                         {destination.X + destination.Width, destination.Y + destination.Height}};
    m.transformPoints(corners);
    constexpr float limit = 4'000'000;
    const bool withinReach = std::all_of(std::begin(corners), std::end(corners), [&](const PointF& p) {
      return std::abs(p.X) < limit && std::abs(p.Y) < limit;
    });
    if (withinReach) {
      // drawn as given
    } else if (b == 0 && c == 0 && a != 0 && d != 0) {
      constexpr double margin = 64;
      const double x1 = (-margin - dx) / a, x2 = (targetWidth_ + margin - dx) / a;
      const double y1 = (-margin - dy) / d, y2 = (targetHeight_ + margin - dy) / d;
      const RectF reach{float(std::min(x1, x2)), float(std::min(y1, y2)), float(std::abs(x2 - x1)),
                        float(std::abs(y2 - y1))};
      if (!cutRect(destination, source, reach)) return;
    } else {
      return;  // turned and out of reach
    }
    graphics_.setTransform(m);
    graphics_.drawImage(bitmap, destination, source);
  }

 private:
  void selectStock(std::uint32_t id) {
    switch (id) {
      case 0: dc_.brush = {0, 0xFFFFFFFF, 0}; break;
      case 1: dc_.brush = {0, 0xFFC0C0C0, 0}; break;
      case 2: dc_.brush = {0, 0xFF808080, 0}; break;
      case 3: dc_.brush = {0, 0xFF404040, 0}; break;
      case 4: dc_.brush = {0, 0xFF000000, 0}; break;
      case 5: dc_.brush = {1, 0, 0}; break;
      case 6: dc_.pen = {0, 0, 0xFFFFFFFF}; break;
      case 7: dc_.pen = {0, 0, 0xFF000000}; break;
      case 8: dc_.pen = {5, 0, 0}; break;
      default: if (id >= 10 && id <= 17) dc_.font = GdiFont{}; break;
    }
  }

  // Logical units to raster pixels: world transform, then the mapping mode, then the base.
  Matrix transform() const {
    const auto& w = dc_.world;
    Matrix m(w[0], w[1], w[2], w[3], w[4], w[5]);
    Matrix page;
    const int mode = dc_.mapMode;
    if (mode == 7 || mode == 8) {  // MM_ISOTROPIC, MM_ANISOTROPIC
      const float sx = dc_.winExt.X != 0 ? dc_.vpExt.X / dc_.winExt.X : 1;
      const float sy = dc_.winExt.Y != 0 ? dc_.vpExt.Y / dc_.winExt.Y : 1;
      page.setElements(sx, 0, 0, sy, dc_.vpOrg.X - dc_.winOrg.X * sx, dc_.vpOrg.Y - dc_.winOrg.Y * sy);
    } else if (mode >= 2 && mode <= 6) {  // metric and English modes: y grows upwards
      static const float mmPerUnit[] = {0.1f, 0.01f, 0.254f, 0.0254f, 25.4f / 1440};
      const float k = mmPerUnit[mode - 2] * pixelsPerMm_;
      page.setElements(k, 0, 0, -k, dc_.vpOrg.X - dc_.winOrg.X * k, dc_.vpOrg.Y + dc_.winOrg.Y * k);
    } else {
      page.setElements(1, 0, 0, 1, dc_.vpOrg.X - dc_.winOrg.X, dc_.vpOrg.Y - dc_.winOrg.Y);
    }
    m.multiply(page, MatrixOrderAppend);
    m.multiply(base_, MatrixOrderAppend);
    return m;
  }

  void applyTransform() { graphics_.setTransform(transform()); }

  void emit(Path& p, bool fill, bool stroke) {
    if (inPath_ && path_) {
      path_->addPath(p, false);
      return;
    }
    paint(p, fill, stroke);
  }

  void paint(Path& p, bool fill, bool stroke) {
    if (p.pointCount() == 0) return;
    const Matrix m = transform();
    graphics_.setTransform(m);
    if (fill && dc_.brush.style != 1) {
      p.setFillMode(dc_.winding ? FillModeWinding : FillModeAlternate);
      if (dc_.brush.style == 2) {
        graphics_.fillPath(Brush::hatch(static_cast<HatchStyle>(std::clamp(dc_.brush.hatch, 0, 5)), dc_.brush.color,
                                        dc_.opaqueBack ? dc_.backColor : 0),
                           p);
      } else {
        graphics_.fillPath(Brush::solid(dc_.brush.color), p);
      }
    }
    const int penStyle = dc_.pen.style & 0xF;
    if (stroke && penStyle != 5) {
      const auto e = m.elements();
      const float scale = std::sqrt(std::abs(e[0] * e[3] - e[1] * e[2]));
      const bool cosmetic = dc_.pen.width <= 0 || ((dc_.pen.style & 0x00010000) == 0 && dc_.pen.width <= 1);
      float width = cosmetic ? (scale > 0 ? 1.0f / scale : 1.0f) : dc_.pen.width;
      Pen pen(dc_.pen.color, std::min(width, 1e6f));
      static const DashStyle dashes[] = {DashStyleSolid, DashStyleDash, DashStyleDot, DashStyleDashDot,
                                         DashStyleDashDotDot};
      if (penStyle >= 1 && penStyle <= 4) pen.setDashStyle(dashes[penStyle]);
      if (!cosmetic) {
        const int cap = dc_.pen.style & 0xF00, join = dc_.pen.style & 0xF000;
        const LineCap lineCap = cap == 0x100 ? LineCapSquare : cap == 0x200 ? LineCapFlat : LineCapRound;
        if (penStyle == 0) pen.setLineCap(lineCap, lineCap, DashCapFlat);
        pen.setLineJoin(join == 0x1000 ? LineJoinBevel : join == 0x2000 ? LineJoinMiter : LineJoinRound);
      }
      graphics_.drawPath(pen, p);
    }
  }

 public:
  float pixelsPerMm_ = 96 / 25.4f;

 private:
  Graphics graphics_;
  Matrix base_;
  int targetWidth_, targetHeight_;
  DcState dc_;
  std::vector<DcState> saved_;
  std::vector<GdiObject> objects_;
  std::optional<Path> path_;
  bool inPath_ = false;
};

RectF boxFrom(float l, float t, float r, float b) { return {l, t, r - l, b - t}; }

// `count` points of two 16-bit coordinates from `at`; none when they do not fit the record.
std::vector<PointF> readPoints16(LeReader& r, std::size_t at, std::size_t count) {
  std::vector<PointF> pts;
  if (!r.has(at, count * 4)) return pts;
  pts.reserve(count);
  for (std::size_t i = 0; i < count; ++i) pts.push_back({float(r.i16(at + 4 * i)), float(r.i16(at + 4 * i + 2))});
  return pts;
}

void playEmf(LeReader& b, Playback& play) {
  std::size_t pos = 0;
  for (int records = 0; records < 4'000'000 && b.has(pos, 8); ++records) {
    const std::uint32_t type = b.u32(pos), size = b.u32(pos + 4);
    if (size < 8 || size % 4 != 0 || !b.has(pos, size)) return;
    LeReader r(b.bytes(pos, size));
    pos += size;
    DcState& dc = play.dc();
    auto points32 = [&](std::size_t at, std::size_t count) {
      std::vector<PointF> pts;
      if (!r.has(at, count * 8)) return pts;
      for (std::size_t i = 0; i < count; ++i) pts.push_back({float(r.i32(at + 8 * i)), float(r.i32(at + 8 * i + 4))});
      return pts;
    };
    auto points16 = [&](std::size_t at, std::size_t count) { return readPoints16(r, at, count); };
    auto polyPoly = [&](bool wide16) {
      const std::uint32_t n = r.u32(24), total = r.u32(28);
      std::vector<std::vector<PointF>> polys;
      if (n > size / 4 || total > size / 4) return polys;
      const std::size_t pointsAt = 32 + std::size_t(n) * 4;
      const std::vector<PointF> all = wide16 ? points16(pointsAt, total) : points32(pointsAt, total);
      std::size_t k = 0;
      for (std::uint32_t i = 0; i < n && k <= all.size(); ++i) {
        const std::uint32_t c = r.u32(32 + 4 * i);
        if (c > all.size() - k) break;
        polys.emplace_back(all.begin() + k, all.begin() + k + c);
        k += c;
      }
      return polys;
    };
    switch (type) {
      case 14: return;  // EOF
      case 17: dc.mapMode = r.i32(8); break;
      case 9: dc.winExt = {float(r.i32(8)), float(r.i32(12))}; break;
      case 10: dc.winOrg = {float(r.i32(8)), float(r.i32(12))}; break;
      case 11: dc.vpExt = {float(r.i32(8)), float(r.i32(12))}; break;
      case 12: dc.vpOrg = {float(r.i32(8)), float(r.i32(12))}; break;
      case 33: play.save(); break;
      case 34: play.restore(r.i32(8)); break;
      case 35: for (int i = 0; i < 6; ++i) dc.world[i] = finite(r.f32(8 + 4 * i)); break;
      case 36: {
        std::array<float, 6> x;
        for (int i = 0; i < 6; ++i) x[i] = finite(r.f32(8 + 4 * i));
        const int mode = r.i32(32);
        auto mul = [](const std::array<float, 6>& a, const std::array<float, 6>& c) {
          return std::array<float, 6>{a[0] * c[0] + a[1] * c[2], a[0] * c[1] + a[1] * c[3],
                                      a[2] * c[0] + a[3] * c[2], a[2] * c[1] + a[3] * c[3],
                                      a[4] * c[0] + a[5] * c[2] + c[4], a[4] * c[1] + a[5] * c[3] + c[5]};
        };
        if (mode == 1) dc.world = {1, 0, 0, 1, 0, 0};
        else if (mode == 2) dc.world = mul(x, dc.world);
        else if (mode == 3) dc.world = mul(dc.world, x);
        else if (mode == 4) dc.world = x;
        break;
      }
      case 37: play.select(r.u32(8)); break;
      case 40: play.deleteObject(r.u32(8)); break;
      case 38: play.setObject(r.u32(8), GdiPen{r.i32(12), float(r.i32(16)), fromColorRef(r.u32(24))}); break;
      case 95: play.setObject(r.u32(8), GdiPen{r.i32(28), float(r.u32(32)), fromColorRef(r.u32(40))}); break;
      case 39: play.setObject(r.u32(8), GdiBrush{r.i32(12), fromColorRef(r.u32(16)), r.i32(20)}); break;
      case 82: {
        GdiFont f;
        f.height = r.i32(12);
        f.weight = r.i32(28);
        f.italic = r.u8(32) != 0;
        f.underline = r.u8(33) != 0;
        f.strikeout = r.u8(34) != 0;
        f.charset = r.u8(35);
        for (int i = 0; i < 32 && r.has(40 + 2 * i, 2); ++i) {
          const char16_t c = r.u16(40 + 2 * i);
          if (c == 0) break;
          f.face.push_back(c);
        }
        play.setObject(r.u32(8), f);
        break;
      }
      case 19: dc.winding = r.i32(8) == 2; break;
      case 18: dc.opaqueBack = r.i32(8) == 2; break;
      case 24: dc.textColor = fromColorRef(r.u32(8)); break;
      case 25: dc.backColor = fromColorRef(r.u32(8)); break;
      case 22: dc.textAlign = r.i32(8); break;
      case 27: play.moveTo({float(r.i32(8)), float(r.i32(12))}); break;
      case 54: play.lineTo({float(r.i32(8)), float(r.i32(12))}); break;
      case 43: play.rectangle(boxFrom(r.i32(8), r.i32(12), r.i32(16), r.i32(20))); break;
      case 44:
        play.rectangle(boxFrom(r.i32(8), r.i32(12), r.i32(16), r.i32(20)), float(r.i32(24)), float(r.i32(28)));
        break;
      case 42: play.ellipse(boxFrom(r.i32(8), r.i32(12), r.i32(16), r.i32(20))); break;
      case 2: case 3: case 4: case 5: case 6: {
        const std::uint32_t n = r.u32(24);
        if (n > size / 8) break;
        const auto pts = points32(28, n);
        if (type == 3) play.polygons({pts});
        else if (type == 4) play.polyline(pts);
        else if (type == 6) play.polyline(pts, true);
        else play.beziers(pts, type == 5);
        break;
      }
      case 85: case 86: case 87: case 88: case 89: {
        const std::uint32_t n = r.u32(24);
        if (n > size / 4) break;
        const auto pts = points16(28, n);
        if (type == 86) play.polygons({pts});
        else if (type == 87) play.polyline(pts);
        else if (type == 89) play.polyline(pts, true);
        else play.beziers(pts, type == 88);
        break;
      }
      case 7: case 90:
        for (const auto& poly : polyPoly(type == 90)) play.polyline(poly);
        break;
      case 8: case 91: play.polygons(polyPoly(type == 91)); break;
      case 59: play.beginPath(); break;
      case 60: play.endPath(); break;
      case 61: play.closeFigure(); break;
      case 62: play.drawCurrentPath(true, false); break;
      case 63: play.drawCurrentPath(true, true); break;
      case 64: play.drawCurrentPath(false, true); break;
      case 84: {
        const std::uint32_t chars = r.u32(44), offset = r.u32(48);
        if (chars > size / 2 || !r.has(offset, std::size_t(chars) * 2)) break;
        std::u16string s(chars, u'\0');
        for (std::uint32_t i = 0; i < chars; ++i) s[i] = r.u16(offset + 2 * i);
        play.text({float(r.i32(36)), float(r.i32(40))}, s);
        break;
      }
      case 81: {  // STRETCHDIBITS
        const std::uint32_t offBmi = r.u32(48), cbBmi = r.u32(52), offBits = r.u32(56), cbBits = r.u32(60);
        if (!r.has(offBmi, cbBmi) || !r.has(offBits, cbBits)) break;
        if (auto bmp = decodeDib(r.bytes(offBmi, cbBmi), r.bytes(offBits, cbBits)))
          play.image(*bmp, {float(r.i32(24)), float(r.i32(28)), float(r.i32(72)), float(r.i32(76))},
                     {float(r.i32(32)), float(r.i32(36)), float(r.i32(40)), float(r.i32(44))});
        break;
      }
      case 76: case 77: {  // BITBLT, STRETCHBLT
        const RectF dst{float(r.i32(24)), float(r.i32(28)), float(r.i32(32)), float(r.i32(36))};
        const std::uint32_t rop = r.u32(40), offBmi = r.u32(84), cbBmi = r.u32(88), offBits = r.u32(92),
                            cbBits = r.u32(96);
        if (cbBmi == 0) {
          if (rop == 0x00F00021 && dc.brush.style != 1) play.fillRect(dst, dc.brush.color);
          else if (rop == 0x00FF0062) play.fillRect(dst, 0xFFFFFFFF);
          else if (rop == 0x00000042) play.fillRect(dst, 0xFF000000);
          break;
        }
        if (!r.has(offBmi, cbBmi) || !r.has(offBits, cbBits)) break;
        if (auto bmp = decodeDib(r.bytes(offBmi, cbBmi), r.bytes(offBits, cbBits))) {
          RectF src{float(r.i32(44)), float(r.i32(48)), dst.Width, dst.Height};
          if (type == 77) src.Width = float(r.i32(100)), src.Height = float(r.i32(104));
          play.image(*bmp, dst, src);
        }
        break;
      }
      default: break;
    }
  }
}

void playWmf(LeReader& b, std::size_t pos, Playback& play) {
  for (int records = 0; records < 4'000'000 && b.has(pos, 6); ++records) {
    const std::uint64_t words = b.u32(pos);
    const std::uint16_t function = b.u16(pos + 4);
    if (words < 3 || !b.has(pos, words * 2)) return;
    LeReader r(b.bytes(pos, words * 2));
    const std::size_t size = words * 2;
    pos += size;
    DcState& dc = play.dc();
    auto w = [&](std::size_t i) { return float(r.i16(6 + 2 * i)); };  // i-th parameter word
    auto points = [&](std::size_t at, std::size_t count) { return readPoints16(r, at, count); };
    switch (function) {
      case 0x0000: return;  // EOF
      // SETMAPMODE is not followed: the window always maps onto the picture, as GDI+ plays WMF.
      case 0x020B: dc.winOrg = {w(1), w(0)}; break;
      case 0x020C: dc.winExt = {w(1), w(0)}; break;
      case 0x020D: dc.vpOrg = {w(1), w(0)}; break;
      case 0x020E: dc.vpExt = {w(1), w(0)}; break;
      case 0x001E: play.save(); break;
      case 0x0127: play.restore(r.i16(6)); break;
      case 0x02FA: play.addObject(GdiPen{r.u16(6), w(1), fromColorRef(r.u32(12))}); break;
      case 0x02FC: play.addObject(GdiBrush{r.u16(6), fromColorRef(r.u32(8)), r.u16(12)}); break;
      case 0x02FB: {
        GdiFont f;
        f.height = r.i16(6);
        f.weight = r.i16(14);
        f.italic = r.u8(16) != 0;
        f.underline = r.u8(17) != 0;
        f.strikeout = r.u8(18) != 0;
        f.charset = r.u8(19);
        std::vector<std::uint8_t> face;
        for (std::size_t i = 24; i < 56 && r.has(i, 1) && r.u8(i) != 0; ++i) face.push_back(r.u8(i));
        f.face = decodeAnsi(face, 0);
        play.addObject(f);
        break;
      }
      case 0x00F7: case 0x01F9: case 0x0142: case 0x06FF: play.addObject(std::monostate{}); break;
      case 0x012D: play.select(r.u16(6)); break;
      case 0x01F0: play.deleteObject(r.u16(6)); break;
      case 0x0106: dc.winding = r.u16(6) == 2; break;
      case 0x0102: dc.opaqueBack = r.u16(6) == 2; break;
      case 0x0209: dc.textColor = fromColorRef(r.u32(6)); break;
      case 0x0201: dc.backColor = fromColorRef(r.u32(6)); break;
      case 0x012E: dc.textAlign = r.u16(6); break;
      case 0x0214: play.moveTo({w(1), w(0)}); break;
      case 0x0213: play.lineTo({w(1), w(0)}); break;
      case 0x041B: play.rectangle(boxFrom(w(3), w(2), w(1), w(0))); break;
      case 0x061C: play.rectangle(boxFrom(w(5), w(4), w(3), w(2)), w(1), w(0)); break;
      case 0x0418: play.ellipse(boxFrom(w(3), w(2), w(1), w(0))); break;
      case 0x0324: case 0x0325: {
        const std::size_t n = r.u16(6);
        const auto pts = points(8, n);
        if (function == 0x0324) play.polygons({pts});
        else play.polyline(pts);
        break;
      }
      case 0x0538: {
        const std::size_t n = r.u16(6);
        if (!r.has(8, n * 2)) break;
        std::size_t at = 8 + n * 2;
        std::vector<std::vector<PointF>> polys;
        for (std::size_t i = 0; i < n; ++i) {
          const std::size_t c = r.u16(8 + 2 * i);
          polys.push_back(points(at, c));
          at += c * 4;
        }
        play.polygons(polys);
        break;
      }
      case 0x0521: {  // TEXTOUT: count, string (even length), y, x
        const std::size_t n = r.u16(6), padded = (n + 1) & ~std::size_t(1);
        if (!r.has(8, padded + 4)) break;
        const std::u16string s = decodeAnsi(r.bytes(8, n), dc.font.charset);
        play.text({float(r.i16(8 + padded + 2)), float(r.i16(8 + padded))}, s);
        break;
      }
      case 0x0A32: {  // EXTTEXTOUT: y, x, count, options, [rect], string
        const std::size_t n = r.u16(10);
        const std::size_t at = 14 + ((r.u16(12) & 6) ? 8 : 0);
        if (!r.has(at, n)) break;
        play.text({w(1), w(0)}, decodeAnsi(r.bytes(at, n), dc.font.charset));
        break;
      }
      case 0x0F43: case 0x0B41: {  // STRETCHDIB, DIBSTRETCHBLT
        const bool stretchDib = function == 0x0F43;
        const std::size_t p = stretchDib ? 3 : 2;  // parameter words before the source height
        const std::size_t dibAt = 6 + 2 * (p + 8);
        if (!r.has(dibAt, 4)) break;
        const std::size_t info = dibInfoSize(r, dibAt, size - dibAt);
        if (info == 0 || !r.has(dibAt, info)) break;
        if (auto bmp = decodeDib(r.bytes(dibAt, info), r.bytes(dibAt + info, size - dibAt - info)))
          play.image(*bmp, {w(p + 7), w(p + 6), w(p + 5), w(p + 4)}, {w(p + 3), w(p + 2), w(p + 1), w(p)});
        break;
      }
      default: break;
    }
  }
}

bool isEmf(LeReader& b) { return b.has(0, 88) && b.u32(0) == 1 && b.u32(40) == kEmfSignature; }
bool isPlaceable(LeReader& b) { return b.has(0, 22 + 18) && b.u32(0) == kPlaceableKey; }
bool isStandardWmf(LeReader& b, std::size_t at) {
  return b.has(at, 18) && (b.u16(at) == 1 || b.u16(at) == 2) && b.u16(at + 2) == 9 &&
         (b.u16(at + 4) == 0x0300 || b.u16(at + 4) == 0x0100);
}

int rasterSide(double pixels) {
  if (!std::isfinite(pixels) || pixels < 0.5 || pixels > kMaxRasterSide)
    throw Error(UnknownImageFormat, "metafile size is not usable");
  return static_cast<int>(std::lround(pixels));
}

}  // namespace

bool Metafile::isMetafileData(std::span<const std::uint8_t> bytes) {
  LeReader b(bytes);
  return isEmf(b) || isPlaceable(b) || isStandardWmf(b, 0);
}

Metafile Metafile::decode(std::span<const std::uint8_t> bytes) {
  ensureStarted();
  LeReader b(bytes);
  std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
  if (isEmf(b)) {
    // The frame is in 0.01 mm; the reference device gives pixels per millimetre.
    const double devX = b.i32(72), devY = b.i32(76), mmX = b.i32(80), mmY = b.i32(84);
    const double kx = devX > 0 && mmX > 0 ? devX / mmX : 96 / 25.4, ky = devY > 0 && mmY > 0 ? devY / mmY : 96 / 25.4;
    const double left = b.i32(24) / 100.0 * kx, top = b.i32(28) / 100.0 * ky;
    const double frameW = (double(b.i32(32)) - b.i32(24)) / 100.0 * kx, frameH = (double(b.i32(36)) - b.i32(28)) / 100.0 * ky;
    Bitmap raster(rasterSide(frameW), rasterSide(frameH));
    {
      const float sx = float(raster.width() / frameW), sy = float(raster.height() / frameH);
      Playback play(raster, Matrix(sx, 0, 0, sy, float(-left * sx), float(-top * sy)));
      play.pixelsPerMm_ = float(kx);
      try {
        playEmf(b, play);
      } catch (const Error&) {
        // A record GDI+ refused ends the picture; what was drawn so far stays.
      }
    }
    return Metafile(ImageFormat::Emf, std::move(copy), std::move(raster));
  }
  std::size_t header = 0;
  double left = 0, top = 0, width = 0, height = 0, pixelsPerUnit = 1;
  if (isPlaceable(b)) {
    const double inch = b.u16(14);
    if (inch <= 0) throw Error(UnknownImageFormat, "placeable metafile without units per inch");
    left = b.i16(6);
    top = b.i16(8);
    width = double(b.i16(10)) - left;
    height = double(b.i16(12)) - top;
    pixelsPerUnit = 96 / inch;
    header = 22;
  }
  if (!isStandardWmf(b, header)) throw Error(UnknownImageFormat, "not a metafile");
  const std::size_t records = header + 18;
  if (header == 0) {
    // Without the placeable header the size is the first window extent, one unit a pixel.
    for (std::size_t pos = records; b.has(pos, 10);) {
      const std::uint64_t words = b.u32(pos);
      if (words < 3) break;
      if (b.u16(pos + 4) == 0x020C) {
        height = b.i16(pos + 6);
        width = b.i16(pos + 8);
        break;
      }
      pos += words * 2;
    }
  }
  Bitmap raster(rasterSide(std::abs(width) * pixelsPerUnit), rasterSide(std::abs(height) * pixelsPerUnit));
  {
    Playback play(raster, Matrix());
    DcState& dc = play.dc();
    dc.mapMode = 8;
    dc.winOrg = {float(left), float(top)};
    dc.winExt = {float(width), float(height)};
    dc.vpExt = {float(raster.width()), float(raster.height())};
    try {
      playWmf(b, records, play);
    } catch (const Error&) {
    }
  }
  return Metafile(ImageFormat::Wmf, std::move(copy), std::move(raster));
}

}  // namespace platform::gdiplus
