// Draws the board's pictures and cursors into boardctrl/model/resources (the folder given as
// the one argument): control points 130-157 on the key colour magenta, reveal handles 101-104,
// 32 x 32 cursors 300-331 and one per meta class, and cursors.txt with their hot spots. The
// PNG files are checked in, so they can be reviewed and replaced by hand-drawn art; run this
// again only to redraw them from code.
//
//   draw_board_resources <resources folder>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"

namespace gp = platform::gdiplus;
namespace fs = std::filesystem;

namespace {

constexpr gp::ARGB kMagenta = 0xFFFF00FF;
constexpr gp::ARGB kBlack = 0xFF000000;
constexpr gp::ARGB kWhite = 0xFFFFFFFF;
constexpr gp::ARGB kGreen = 0xFF00C000;
constexpr gp::ARGB kRed = 0xFFE00000;
constexpr gp::ARGB kYellow = 0xFFFFE000;
constexpr gp::ARGB kBlue = 0xFF0050E0;
constexpr gp::ARGB kNavy = 0xFF000080;
constexpr gp::ARGB kGrey = 0xFF606060;
constexpr gp::ARGB kBeige = 0xFFE8D8B0;

gp::PointF P(float x, float y) { return {x, y}; }

void Save(const gp::Bitmap& b, const fs::path& file) {
  fs::create_directories(file.parent_path());
  b.save(file, gp::ImageFormat::Png);
}

// --- Control points: hard edges on magenta, so the key makes every background pixel clear.

using Painter = std::function<void(gp::Graphics&, float size)>;

gp::Bitmap KeyedPicture(int size, const Painter& paint) {
  gp::Bitmap b(size, size);
  gp::Graphics g(b);
  g.clear(kMagenta);
  g.setSmoothingMode(gp::SmoothingModeNone);
  paint(g, static_cast<float>(size));
  return b;
}

void Dot(gp::Graphics& g, float s, gp::ARGB fill) {
  g.fillEllipse(gp::Brush::solid(fill), {0, 0, s, s});
  g.drawEllipse(gp::Pen(kBlack), {0, 0, s - 1, s - 1});
}

void Square(gp::Graphics& g, float s, gp::ARGB fill) {
  g.fillRectangle(gp::Brush::solid(fill), {0, 0, s, s});
  g.drawRectangle(gp::Pen(kBlack), {0, 0, s - 1, s - 1});
}

void Plus(gp::Graphics& g, float s, gp::ARGB color) {
  const float m = std::floor(s / 2);
  g.drawLine(gp::Pen(color), P(1, m), P(s - 2, m));
  g.drawLine(gp::Pen(color), P(m, 1), P(m, s - 2));
}

void Cross(gp::Graphics& g, float s, gp::ARGB color) {
  g.drawLine(gp::Pen(color), P(1, 1), P(s - 2, s - 2));
  g.drawLine(gp::Pen(color), P(s - 2, 1), P(1, s - 2));
}

void Triangle(gp::Graphics& g, float s, gp::ARGB fill, bool down) {
  std::vector<gp::PointF> pts = down ? std::vector<gp::PointF>{P(0, 1), P(s - 1, 1), P((s - 1) / 2, s - 1)}
                                     : std::vector<gp::PointF>{P((s - 1) / 2, 0), P(s - 1, s - 2), P(0, s - 2)};
  g.fillPolygon(gp::Brush::solid(fill), pts);
  g.drawPolygon(gp::Pen(kBlack), pts);
}

void Lock(gp::Graphics& g, float s, gp::ARGB body, bool open) {
  const float bodyTop = s * 0.45f;
  gp::Pen shackle(kBlack, s >= 20 ? 3.0f : 2.0f);
  const float w = s * 0.5f, left = (s - w) / 2;
  if (open)
    g.drawArc(shackle, {left + w * 0.45f, 2, w, bodyTop * 1.4f}, 180, 180);
  else
    g.drawArc(shackle, {left, 2, w, bodyTop * 1.4f}, 180, 180);
  g.drawLine(shackle, P(left, bodyTop * 0.7f + 2), P(left, bodyTop));
  if (!open) g.drawLine(shackle, P(left + w, bodyTop * 0.7f + 2), P(left + w, bodyTop));
  const gp::RectF r{s * 0.15f, bodyTop, s * 0.7f - 1, s - bodyTop - 1};
  g.fillRectangle(gp::Brush::solid(body), r);
  g.drawRectangle(gp::Pen(kBlack), r);
  g.fillRectangle(gp::Brush::solid(kBlack), {s / 2 - 1, bodyTop + r.Height / 3, 2, r.Height / 3});
}

void Tag(gp::Graphics& g, float s) {
  const std::vector<gp::PointF> pts{P(1, 3), P(s - 8, 3), P(s - 2, s / 2), P(s - 8, s - 4), P(1, s - 4)};
  g.fillPolygon(gp::Brush::solid(0xFFFFF0C0), pts);
  g.drawPolygon(gp::Pen(kBlack), pts);
  g.fillEllipse(gp::Brush::solid(kBlack), {s - 9, s / 2 - 1.5f, 3, 3});
}

void GroupBoxes(gp::Graphics& g, float s, bool grouped) {
  gp::Pen frame(kBlack);
  if (!grouped) frame.setDashStyle(gp::DashStyleDot);
  g.fillRectangle(gp::Brush::solid(kWhite), {1, 1, s - 3, s - 3});
  g.drawRectangle(frame, {1, 1, s - 3, s - 3});
  g.fillRectangle(gp::Brush::solid(kBlue), {4, 4, 7, 7});
  g.drawRectangle(gp::Pen(kBlack), {4, 4, 7, 7});
  g.fillRectangle(gp::Brush::solid(kRed), {13, 9, 7, 7});
  g.drawRectangle(gp::Pen(kBlack), {13, 9, 7, 7});
  g.fillRectangle(gp::Brush::solid(kGreen), {4, 18, s - 9, 3});
}

void ControlPoints(const fs::path& dir) {
  struct Picture {
    int id;
    int size;
    Painter paint;
  };
  const std::vector<Picture> pictures = {
      {130, 7, [](gp::Graphics& g, float s) {
         const std::vector<gp::PointF> d{P(3, 0), P(6, 3), P(3, 6), P(0, 3)};
         g.fillPolygon(gp::Brush::solid(kYellow), d);
         g.drawPolygon(gp::Pen(kBlack), d);
       }},
      {131, 7, [](gp::Graphics& g, float s) {
         g.fillRectangle(gp::Brush::hatch(gp::HatchStyleSmallCheckerBoard, kBlue, kWhite), {0, 0, s, s});
         g.drawRectangle(gp::Pen(kBlack), {0, 0, s - 1, s - 1});
       }},
      {132, 21, [](gp::Graphics& g, float s) { Dot(g, s, kGreen); }},
      {133, 7, [](gp::Graphics& g, float s) { Dot(g, s, kRed); }},
      {134, 7, [](gp::Graphics& g, float s) { Dot(g, s, kGreen), Plus(g, s, kBlack); }},
      {135, 10, [](gp::Graphics& g, float s) { Dot(g, s, kGreen); }},
      {136, 7, [](gp::Graphics& g, float s) { Dot(g, s, kGreen), Cross(g, s, kBlack); }},
      {137, 7, [](gp::Graphics& g, float s) { Dot(g, s, kRed), Cross(g, s, kBlack); }},
      {138, 10, [](gp::Graphics& g, float s) { Square(g, s, kWhite); }},
      {139, 7, [](gp::Graphics& g, float s) { Dot(g, s, kBlue); }},
      {140, 7, [](gp::Graphics& g, float s) { Triangle(g, s, kGreen, true); }},
      {141, 7, [](gp::Graphics& g, float s) { Square(g, s, kGreen); }},
      {142, 7, [](gp::Graphics& g, float s) { Triangle(g, s, kYellow, false); }},
      {143, 7, [](gp::Graphics& g, float s) { g.drawRectangle(gp::Pen(kBlack), {0, 0, s - 1, s - 1}); }},
      {144, 7, [](gp::Graphics& g, float s) { Dot(g, s, kYellow), Cross(g, s, kBlack); }},
      {145, 7, [](gp::Graphics& g, float s) { g.drawRectangle(gp::Pen(kWhite), {0, 0, s - 1, s - 1}); }},
      {146, 17, [](gp::Graphics& g, float s) {
         g.fillRectangle(gp::Brush::solid(kWhite), {1, 1, 10, 10});
         g.drawRectangle(gp::Pen(kBlack), {1, 1, 10, 10});
         g.fillRectangle(gp::Brush::solid(0xFFB0D0FF), {5, 5, 10, 10});
         g.drawRectangle(gp::Pen(kBlack), {5, 5, 10, 10});
       }},
      {147, 17, [](gp::Graphics& g, float s) {
         g.fillRectangle(gp::Brush::solid(kWhite), {1, 1, 7, 7});
         g.drawRectangle(gp::Pen(kBlack), {1, 1, 7, 7});
         g.fillRectangle(gp::Brush::solid(0xFFB0D0FF), {8, 8, 7, 7});
         g.drawRectangle(gp::Pen(kBlack), {8, 8, 7, 7});
       }},
      {148, 17, [](gp::Graphics& g, float s) {
         g.fillRectangle(gp::Brush::solid(kNavy), {0, 0, s, s});
         g.fillPolygon(gp::Brush::solid(kWhite), std::vector<gp::PointF>{P(4, 6), P(13, 6), P(8.5f, 11)});
       }},
      {149, 17, [](gp::Graphics& g, float s) { Lock(g, s, kYellow, false); }},
      {150, 17, [](gp::Graphics& g, float s) { Lock(g, s, kYellow, true); }},
      {151, 17, [](gp::Graphics& g, float s) {
         g.fillEllipse(gp::Brush::solid(0xFF80C0FF), {0, 0, 13, 13});
         g.drawEllipse(gp::Pen(kBlue), {0, 0, 12, 12});
         g.drawEllipse(gp::Pen(kBlue), {3.5f, 0, 5, 12});
         g.drawLine(gp::Pen(kBlue), P(0, 6), P(12, 6));
         gp::Pen link(kBlack, 2);
         g.drawEllipse(link, {8, 9, 5, 7});
         g.drawEllipse(link, {11, 6, 5, 7});
       }},
      {152, 24, [](gp::Graphics& g, float s) {
         Tag(g, s);
         g.fillRectangle(gp::Brush::solid(kBlack), {4, 7, 9, 2});
         g.fillRectangle(gp::Brush::solid(kBlack), {7.5f, 7, 2, 10});
       }},
      {153, 24, [](gp::Graphics& g, float s) { GroupBoxes(g, s, true); }},
      {154, 24, [](gp::Graphics& g, float s) { GroupBoxes(g, s, false); }},
      {155, 24, [](gp::Graphics& g, float s) {
         Tag(g, s);
         g.fillRectangle(gp::Brush::solid(kWhite), {4, 6, 8, 11});
         g.drawRectangle(gp::Pen(kBlack), {4, 6, 8, 11});
         for (float y = 9; y < 16; y += 2.5f) g.drawLine(gp::Pen(kGrey), P(6, y), P(10, y));
       }},
      {156, 24, [](gp::Graphics& g, float s) { Lock(g, s, kRed, false); }},
      {157, 24, [](gp::Graphics& g, float s) { Lock(g, s, kBeige, true); }},
  };
  for (const Picture& p : pictures) Save(KeyedPicture(p.size, p.paint), dir / (std::to_string(p.id) + ".png"));
}

// --- Reveal handles: a light rounded tab with grip lines along its long side.

void RevealHandle(const fs::path& file, int width, int height) {
  gp::Bitmap b(width, height);
  gp::Graphics g(b);
  g.setSmoothingMode(gp::SmoothingModeAntiAlias);
  const float w = static_cast<float>(width), h = static_cast<float>(height), r = 6;
  gp::Path tab;
  tab.addArc({0.5f, 0.5f, 2 * r, 2 * r}, 180, 90);
  tab.addArc({w - 1.5f - 2 * r, 0.5f, 2 * r, 2 * r}, 270, 90);
  tab.addArc({w - 1.5f - 2 * r, h - 1.5f - 2 * r, 2 * r, 2 * r}, 0, 90);
  tab.addArc({0.5f, h - 1.5f - 2 * r, 2 * r, 2 * r}, 90, 90);
  tab.closeFigure();
  g.fillPath(gp::Brush::solid(0xF0F4F4F4), tab);
  g.drawPath(gp::Pen(0xFF808080), tab);
  gp::Pen grip(0xFF909090);
  const bool tall = height > width;
  for (int i = -1; i <= 1; ++i) {
    const float o = static_cast<float>(i) * 4;
    if (tall)
      g.drawLine(grip, P(w / 2 + o, h * 0.3f), P(w / 2 + o, h * 0.7f));
    else
      g.drawLine(grip, P(w * 0.3f, h / 2 + o), P(w * 0.7f, h / 2 + o));
  }
  Save(b, file);
}

// --- Cursors: white shapes outlined in black (a white halo under thin strokes), so they show
// on any background.

struct Cursor {
  std::string name;
  int hotX, hotY;
};

gp::Bitmap CursorPicture(const std::function<void(gp::Graphics&)>& paint) {
  gp::Bitmap b(32, 32);
  gp::Graphics g(b);
  g.setSmoothingMode(gp::SmoothingModeAntiAlias);
  paint(g);
  return b;
}

void Outlined(gp::Graphics& g, const gp::Path& shape) {
  g.fillPath(gp::Brush::solid(kWhite), shape);
  g.drawPath(gp::Pen(kBlack), shape);
}

void Haloed(gp::Graphics& g, const gp::Path& line, float width = 1.2f) {
  gp::Pen halo(kWhite, width + 2);
  halo.setLineJoin(gp::LineJoinRound);
  g.drawPath(halo, line);
  gp::Pen ink(kBlack, width);
  ink.setLineJoin(gp::LineJoinRound);
  g.drawPath(ink, line);
}

gp::Path Arrow() {
  gp::Path p;
  p.addPolygon(std::vector<gp::PointF>{P(1, 1), P(1, 22), P(6, 17), P(10, 26), P(13, 25), P(9, 16), P(16, 16)});
  return p;
}

// A double arrow from top to bottom through (16, 16), turned by `degrees` about the centre.
gp::Path DoubleArrow(float degrees) {
  gp::Path p;
  p.addPolygon(std::vector<gp::PointF>{P(16, 2), P(22, 9), P(18, 9), P(18, 23), P(22, 23), P(16, 30), P(10, 23),
                                      P(14, 23), P(14, 9), P(10, 9)});
  gp::Matrix m;
  m.rotateAt(degrees, {16, 16});
  p.transform(m);
  return p;
}

gp::Path Hand(bool grabbing) {
  gp::Path p;
  p.addEllipse({8, 14, 17, 15});
  for (int i = 0; i < 4; ++i) {
    const float x = 8.5f + i * 4.2f;
    p.addEllipse({x, grabbing ? 10.0f : 3.0f + (i == 0 || i == 3 ? 3 : 0), 4, grabbing ? 8.0f : 15.0f});
  }
  p.addEllipse({grabbing ? 6.0f : 3.0f, grabbing ? 15.0f : 13.0f, 6, 10});
  p.windingModeOutline();
  return p;
}

void IdCursors(const fs::path& dir, std::vector<Cursor>& hotSpots) {
  for (int id = 300; id <= 331; ++id) {
    std::function<void(gp::Graphics&)> paint = [](gp::Graphics& g) { Outlined(g, Arrow()); };
    int hx = 1, hy = 1;
    switch (id) {
      case 300: paint = [](gp::Graphics& g) { Outlined(g, DoubleArrow(0)); }; hx = hy = 16; break;
      case 301: paint = [](gp::Graphics& g) { Outlined(g, DoubleArrow(90)); }; hx = hy = 16; break;
      case 302: paint = [](gp::Graphics& g) { Outlined(g, DoubleArrow(-45)); }; hx = hy = 16; break;
      case 303: paint = [](gp::Graphics& g) { Outlined(g, DoubleArrow(45)); }; hx = hy = 16; break;
      case 310:
        paint = [](gp::Graphics& g) {
          gp::Path both = DoubleArrow(0);
          both.addPath(DoubleArrow(90), false);
          both.windingModeOutline();
          Outlined(g, both);
        };
        hx = hy = 16;
        break;
      case 312:
        paint = [](gp::Graphics& g) {
          gp::Path arc;
          arc.addArc({6, 6, 20, 20}, 200, 280);
          Haloed(g, arc, 2.5f);
          gp::Path head;
          head.addPolygon(std::vector<gp::PointF>{P(1, 10), P(12, 10), P(5, 19)});
          Outlined(g, head);
        };
        hx = hy = 16;
        break;
      case 314:
        paint = [](gp::Graphics& g) {
          gp::Path hair;
          hair.addLine(16, 2, 16, 11);
          hair.startFigure();
          hair.addLine(16, 21, 16, 30);
          hair.startFigure();
          hair.addLine(2, 16, 11, 16);
          hair.startFigure();
          hair.addLine(21, 16, 30, 16);
          Haloed(g, hair);
          gp::Path ring;
          ring.addEllipse({12, 12, 8, 8});
          Haloed(g, ring);
        };
        hx = hy = 16;
        break;
      case 316:
        paint = [](gp::Graphics& g) {
          Outlined(g, Arrow());
          gp::Path move;
          move.addRectangle({19, 19, 10, 10});
          Haloed(g, move);
        };
        break;
      case 329: paint = [](gp::Graphics& g) { Outlined(g, Hand(false)); }; hx = hy = 16; break;
      case 330: paint = [](gp::Graphics& g) { Outlined(g, Hand(true)); }; hx = hy = 16; break;
      case 331:
        paint = [](gp::Graphics& g) {
          gp::Path bucket;
          bucket.addPolygon(std::vector<gp::PointF>{P(4, 14), P(15, 3), P(26, 14), P(15, 25)});
          Outlined(g, bucket);
          gp::Path paint;
          paint.addPolygon(std::vector<gp::PointF>{P(26, 14), P(29, 22), P(27, 28), P(25, 22)});
          g.fillPath(gp::Brush::solid(kBlue), paint);
          g.drawPath(gp::Pen(kBlack), paint);
        };
        hx = 27;
        hy = 28;
        break;
      default: break;
    }
    Save(CursorPicture(paint), dir / "cursors" / (std::to_string(id) + ".png"));
    hotSpots.push_back({std::to_string(id), hx, hy});
  }
}

// A cross-hair pointing at (10, 10) with the tool's glyph below right of it.
using Glyph = std::function<void(gp::Graphics&, gp::Path&)>;

void ClassCursors(const fs::path& dir, std::vector<Cursor>& hotSpots) {
  auto lines = [](std::vector<gp::PointF> pts) {
    return [pts](gp::Graphics&, gp::Path& p) { p.addLines(pts); };
  };
  auto polygon = [](std::vector<gp::PointF> pts) {
    return [pts](gp::Graphics&, gp::Path& p) { p.addPolygon(pts); };
  };
  const Glyph rect = [](gp::Graphics&, gp::Path& p) { p.addRectangle({18, 19, 12, 10}); };
  const Glyph squiggle = [](gp::Graphics&, gp::Path& p) {
    p.addBezier(P(18, 28), P(21, 16), P(25, 34), P(30, 20));
  };
  const Glyph brush = [](gp::Graphics& g, gp::Path& p) {
    p.addBezier(P(18, 28), P(21, 20), P(25, 30), P(30, 20));
    g.drawPath(gp::Pen(kGrey, 4), p);
  };
  auto eraser = [](float size, bool cross) {
    return [size, cross](gp::Graphics& g, gp::Path& p) {
      const gp::RectF r{30 - size, 30 - size * 0.7f, size, size * 0.7f};
      g.fillRectangle(gp::Brush::solid(0xFFFFB0C0), r);
      p.addRectangle(r);
      if (cross) {
        p.startFigure();
        p.addLine(r.X, r.Y, r.X + r.Width, r.Y + r.Height);
        p.startFigure();
        p.addLine(r.X + r.Width, r.Y, r.X, r.Y + r.Height);
      }
    };
  };
  auto dashed = [](Glyph shape) {
    return [shape](gp::Graphics& g, gp::Path& p) {
      gp::Path outline;
      shape(g, outline);
      gp::Pen dash(kBlack);
      dash.setDashStyle(gp::DashStyleDash);
      g.drawPath(gp::Pen(kWhite, 3), outline);
      g.drawPath(dash, outline);
    };
  };
  struct Row {
    const char* name;
    Glyph glyph;
  };
  const std::vector<Row> rows = {
      {"TANGLELINEMETA", lines({P(30, 19), P(18, 29), P(30, 29)})},
      {"TAVMETA", polygon({P(20, 18), P(30, 24), P(20, 30)})},
      {"TBASEARTPENMETA", brush},
      {"TBASERECTMETA", rect},
      {"TBEELINEMETA", lines({P(18, 30), P(30, 18)})},
      {"TBEZIERLINEMETA", [](gp::Graphics&, gp::Path& p) { p.addBezier(P(18, 30), P(18, 16), P(30, 32), P(30, 18)); }},
      {"TCIRCLEMETA", [](gp::Graphics&, gp::Path& p) { p.addEllipse({18, 18, 12, 12}); }},
      {"TCOMPASSESMETA", [](gp::Graphics&, gp::Path& p) {
         p.addLines(std::vector<gp::PointF>{P(19, 30), P(24, 17), P(29, 30)});
         p.startFigure();
         p.addArc({17, 22, 14, 14}, 200, 140);
       }},
      {"TCURVELINEMETA", [](gp::Graphics&, gp::Path& p) {
         p.addCurve(std::vector<gp::PointF>{P(18, 28), P(22, 20), P(26, 26), P(30, 18)});
       }},
      {"TELLIPSEMETA", [](gp::Graphics&, gp::Path& p) { p.addEllipse({17, 20, 14, 9}); }},
      {"TFREEDOMLINEMETA", squiggle},
      {"THORZVERTLINEMETA", lines({P(18, 19), P(24, 19), P(24, 29), P(30, 29)})},
      {"TIMAGEMETA", [](gp::Graphics&, gp::Path& p) {
         p.addRectangle({17, 19, 13, 11});
         p.startFigure();
         p.addLines(std::vector<gp::PointF>{P(18, 29), P(22, 23), P(25, 27), P(27, 25), P(29, 29)});
       }},
      {"TISOSCELESRIGHTTRIANGLEMETA", polygon({P(18, 18), P(18, 30), P(30, 30)})},
      {"TLARGEPENERASERMETA", eraser(13, false)},
      {"TMAOBIPENMETA", brush},
      {"TNORMALPENMETA", squiggle},
      {"TOBJECTERASERMETA", eraser(12, true)},
      {"TPAIBIPENMETA", brush},
      {"TPARALLELOGRAMMETA", polygon({P(21, 19), P(31, 19), P(27, 29), P(17, 29)})},
      {"TPOINTMETA", [](gp::Graphics& g, gp::Path& p) {
         g.fillEllipse(gp::Brush::solid(kBlack), {21, 21, 6, 6});
         p.addEllipse({21, 21, 6, 6});
       }},
      {"TPOLYGONERASERMETA", dashed(polygon({P(18, 22), P(25, 17), P(31, 23), P(27, 30), P(19, 29)}))},
      {"TPOLYGONMETA", polygon({P(18, 22), P(24, 17), P(30, 22), P(28, 30), P(20, 30)})},
      {"TRECTANGLEERASERMETA", dashed(rect)},
      {"TRECTANGLEMETA", rect},
      {"TRIGHTTRIANGLEMETA", polygon({P(18, 18), P(18, 30), P(31, 30)})},
      {"TROUNDRECTANGLEMETA", [](gp::Graphics&, gp::Path& p) {
         p.addArc({17, 19, 6, 6}, 180, 90);
         p.addArc({25, 19, 6, 6}, 270, 90);
         p.addArc({25, 24, 6, 6}, 0, 90);
         p.addArc({17, 24, 6, 6}, 90, 90);
         p.closeFigure();
       }},
      {"TSMALLPENERASERMETA", eraser(8, false)},
      {"TTABLEMETA", [](gp::Graphics&, gp::Path& p) {
         p.addRectangle({17, 19, 13, 11});
         for (float x : {21.3f, 25.6f}) {
           p.startFigure();
           p.addLine(x, 19, x, 30);
         }
         p.startFigure();
         p.addLine(17, 24.5f, 30, 24.5f);
       }},
      {"TTEXTMETA", lines({P(18, 18), P(30, 18), P(24, 18), P(24, 30)})},
      {"TTRIANGLEMETA", polygon({P(24, 17), P(31, 30), P(17, 30)})},
      {"TRUVOFUNCCURVEMETA", [](gp::Graphics&, gp::Path& p) {
         std::vector<gp::PointF> wave;
         for (int i = 0; i <= 14; ++i)
           wave.push_back(P(17.0f + i, 24.0f - 5.0f * std::sin(static_cast<float>(i) / 14 * 2 * std::numbers::pi_v<float>)));
         p.addLines(wave);
       }},
  };
  for (const Row& row : rows) {
    gp::Bitmap b = CursorPicture([&](gp::Graphics& g) {
      gp::Path hair;
      hair.addLine(10, 0, 10, 7);
      hair.startFigure();
      hair.addLine(10, 13, 10, 20);
      hair.startFigure();
      hair.addLine(0, 10, 7, 10);
      hair.startFigure();
      hair.addLine(13, 10, 20, 10);
      Haloed(g, hair, 1);
      gp::Path glyph;
      row.glyph(g, glyph);
      if (glyph.pointCount() > 0) Haloed(g, glyph);
    });
    Save(b, dir / "cursors" / (std::string(row.name) + ".png"));
    hotSpots.push_back({row.name, 10, 10});
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  const fs::path dir = argv[1];
  ControlPoints(dir);
  RevealHandle(dir / "101.png", 25, 66);
  RevealHandle(dir / "102.png", 66, 25);
  RevealHandle(dir / "103.png", 25, 66);
  RevealHandle(dir / "104.png", 66, 25);
  std::vector<Cursor> hotSpots;
  IdCursors(dir, hotSpots);
  ClassCursors(dir, hotSpots);
  std::ofstream list(dir / "cursors.txt", std::ios::binary);
  list << "# cursor name, hot spot x and y (pixels from the top left of its 32 x 32 picture)\n";
  for (const Cursor& c : hotSpots) list << c.name << ' ' << c.hotX << ' ' << c.hotY << '\n';
  return list ? 0 : 1;
}
