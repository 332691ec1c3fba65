#include "annotation/app/icons_form.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "boardctrl/foundation/ruvo_types.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/pen.h"

namespace annotation {
namespace {

namespace gdip = platform::gdiplus;
using gdip::PointF;
using gdip::RectF;

TIconsForm* theIconsForm = nullptr;

// Colours of the motifs.
constexpr gdip::ARGB kInk = 0xFF1F3A93, kDark = 0xFF303030, kRed = 0xFFD32F2F, kYellow = 0xFFFFD600,
                     kGreen = 0xFF2E7D32, kPink = 0xFFF48FB1, kGrey = 0xFF9E9E9E, kWhite = 0xFFFFFFFF;

gdip::Pen roundPen(gdip::ARGB color, float width) {
  gdip::Pen pen(color, width);
  pen.setLineCap(gdip::LineCapRound, gdip::LineCapRound, gdip::DashCapRound);
  return pen;
}

// A pen drawn from the lower left to the upper right, its stroke in `stroke`.
void penMotif(gdip::Graphics& g, gdip::ARGB body, const gdip::Pen& stroke) {
  g.drawLine(stroke, {0.12f, 0.88f}, {0.45f, 0.80f});
  g.drawLine(roundPen(body, 0.16f), {0.35f, 0.65f}, {0.82f, 0.18f});
  const PointF tip[] = {{0.22f, 0.78f}, {0.30f, 0.58f}, {0.42f, 0.70f}};
  g.fillPolygon(gdip::Brush::solid(body), tip);
}

void eraserMotif(gdip::Graphics& g, float scale) {
  const float w = 0.5f * scale, h = 0.3f * scale;
  const RectF r{0.5f - w / 2, 0.5f - h / 2, w, h};
  g.fillRectangle(gdip::Brush::solid(kPink), r);
  g.drawRectangle(gdip::Pen(kDark, 0.05f), r);
}

void arrow(gdip::Graphics& g, gdip::ARGB color, PointF from, PointF to) {
  gdip::Pen pen = roundPen(color, 0.08f);
  g.drawLine(pen, from, to);
  const float a = std::atan2(to.Y - from.Y, to.X - from.X);
  for (float side : {2.5f, -2.5f})
    g.drawLine(pen, to, {to.X + 0.15f * std::cos(a + side), to.Y + 0.15f * std::sin(a + side)});
}

void starPolygon(std::vector<PointF>& points, int corners, float outer, float inner) {
  for (int i = 0; i < corners * 2; ++i) {
    const float r = i % 2 ? inner : outer;
    const float a = float(i) * std::numbers::pi_v<float> / float(corners) - std::numbers::pi_v<float> / 2;
    points.push_back({0.5f + r * std::cos(a), 0.5f + r * std::sin(a)});
  }
}

}  // namespace

ZORV_PUBLISHED(TIconsForm)

void DrawIconMotif(gdip::Graphics& g, int index, float size) {
  gdip::GraphicsStateGuard state(g);
  g.setSmoothingMode(gdip::SmoothingModeAntiAlias);
  g.scaleTransform(size, size);
  switch (index) {
    case 0: penMotif(g, kInk, roundPen(kInk, 0.06f)); break;           // normal pen
    case 1: penMotif(g, kYellow, roundPen(0x80FFD600, 0.22f)); break;  // highlighter
    case 2: penMotif(g, kGreen, gdip::Pen(kGreen, 0.14f)); break;      // flat brush
    case 3: penMotif(g, kDark, roundPen(kDark, 0.10f)); break;         // writing brush
    case 4: penMotif(g, kRed, roundPen(kYellow, 0.10f)); break;        // colour pen
    case 5:                                                            // shape-recognising pen
      penMotif(g, kInk, roundPen(kInk, 0.05f));
      g.drawRectangle(gdip::Pen(kGreen, 0.06f), RectF{0.58f, 0.58f, 0.3f, 0.3f});
      break;
    case 6: {  // laser pointer
      g.fillEllipse(gdip::Brush::solid(kRed), RectF{0.35f, 0.35f, 0.3f, 0.3f});
      gdip::Pen ray = roundPen(0xC0D32F2F, 0.05f);
      for (int i = 0; i < 8; ++i) {
        const float a = float(i) * std::numbers::pi_v<float> / 4;
        g.drawLine(ray, {0.5f + 0.24f * std::cos(a), 0.5f + 0.24f * std::sin(a)},
                   {0.5f + 0.42f * std::cos(a), 0.5f + 0.42f * std::sin(a)});
      }
      break;
    }
    case 7:  // texture pen
      penMotif(g, kDark, gdip::Pen(gdip::Brush::hatch(gdip::HatchStyle(4), kDark, kYellow), 0.18f));
      break;
    case 8: {  // gesture pen: a stroke with a turn
      const PointF curve[] = {{0.15f, 0.75f}, {0.35f, 0.25f}, {0.6f, 0.7f}, {0.85f, 0.3f}};
      g.drawCurve(roundPen(kInk, 0.08f), curve);
      arrow(g, kInk, {0.75f, 0.45f}, {0.85f, 0.3f});
      break;
    }
    case 9:  // airbrush: a spray of dots
      for (int i = 0; i < 12; ++i) {
        const float a = float(i) * 2.4f, r = 0.08f + 0.025f * float(i);
        g.fillEllipse(gdip::Brush::solid(kInk),
                      RectF{0.5f + r * std::cos(a) - 0.04f, 0.5f + r * std::sin(a) - 0.04f, 0.08f, 0.08f});
      }
      break;
    case 10:  // undo
      arrow(g, kDark, {0.8f, 0.6f}, {0.2f, 0.6f});
      g.drawArc(roundPen(kDark, 0.08f), RectF{0.45f, 0.3f, 0.35f, 0.3f}, 270, 180);
      break;
    case 11:  // redo
      arrow(g, kDark, {0.2f, 0.6f}, {0.8f, 0.6f});
      g.drawArc(roundPen(kDark, 0.08f), RectF{0.2f, 0.3f, 0.35f, 0.3f}, 90, 180);
      break;
    case 12: {  // arrow cursor
      const PointF cursor[] = {{0.25f, 0.1f},  {0.25f, 0.8f},  {0.42f, 0.63f}, {0.58f, 0.9f},
                               {0.68f, 0.84f}, {0.53f, 0.58f}, {0.75f, 0.58f}};
      g.fillPolygon(gdip::Brush::solid(kWhite), cursor);
      g.drawPolygon(gdip::Pen(kDark, 0.05f), cursor);
      break;
    }
    case 13:  // hand
      g.fillEllipse(gdip::Brush::solid(0xFFFFCC80), RectF{0.25f, 0.4f, 0.5f, 0.5f});
      for (int i = 0; i < 4; ++i)
        g.drawLine(roundPen(0xFFFFCC80, 0.1f), {0.3f + 0.13f * float(i), 0.5f}, {0.3f + 0.13f * float(i), 0.15f});
      break;
    case 14:  // text
      g.drawLine(roundPen(kDark, 0.1f), {0.2f, 0.2f}, {0.8f, 0.2f});
      g.drawLine(roundPen(kDark, 0.1f), {0.5f, 0.2f}, {0.5f, 0.85f});
      break;
    case 15:  // colours
      for (int i = 0; i < 4; ++i) {
        const gdip::ARGB colors[] = {kRed, kYellow, kGreen, kInk};
        g.fillEllipse(gdip::Brush::solid(colors[i]),
                      RectF{0.12f + 0.4f * float(i % 2), 0.12f + 0.4f * float(i / 2), 0.36f, 0.36f});
      }
      break;
    case 16:  // scroll view: arrows four ways
      arrow(g, kDark, {0.5f, 0.5f}, {0.5f, 0.1f});
      arrow(g, kDark, {0.5f, 0.5f}, {0.5f, 0.9f});
      arrow(g, kDark, {0.5f, 0.5f}, {0.1f, 0.5f});
      arrow(g, kDark, {0.5f, 0.5f}, {0.9f, 0.5f});
      break;
    case 17:  // zoom in
      g.drawEllipse(gdip::Pen(kDark, 0.08f), RectF{0.12f, 0.12f, 0.5f, 0.5f});
      g.drawLine(roundPen(kDark, 0.12f), {0.58f, 0.58f}, {0.88f, 0.88f});
      g.drawLine(gdip::Pen(kDark, 0.07f), {0.25f, 0.37f}, {0.49f, 0.37f});
      g.drawLine(gdip::Pen(kDark, 0.07f), {0.37f, 0.25f}, {0.37f, 0.49f});
      break;
    case 18:  // spotlight
      g.fillRectangle(gdip::Brush::solid(kDark), RectF{0.08f, 0.08f, 0.84f, 0.84f});
      g.fillEllipse(gdip::Brush::solid(kYellow), RectF{0.3f, 0.3f, 0.4f, 0.4f});
      break;
    case 19:  // reveal: a screen half covered
      g.drawRectangle(gdip::Pen(kDark, 0.06f), RectF{0.1f, 0.15f, 0.8f, 0.7f});
      g.fillRectangle(gdip::Brush::solid(kGrey), RectF{0.1f, 0.5f, 0.8f, 0.35f});
      break;
    case 20:  // close
      g.drawLine(roundPen(kRed, 0.14f), {0.22f, 0.22f}, {0.78f, 0.78f});
      g.drawLine(roundPen(kRed, 0.14f), {0.78f, 0.22f}, {0.22f, 0.78f});
      break;
    case 21: {  // settings: a gear
      std::vector<PointF> gear;
      starPolygon(gear, 8, 0.42f, 0.3f);
      g.fillPolygon(gdip::Brush::solid(kGrey), gear);
      g.fillEllipse(gdip::Brush::solid(kWhite), RectF{0.38f, 0.38f, 0.24f, 0.24f});
      break;
    }
    case 22: eraserMotif(g, 0.7f); break;  // small eraser
    case 23: eraserMotif(g, 1.4f); break;  // big eraser
    case 24:                               // object eraser
      g.drawEllipse(gdip::Pen(kInk, 0.06f), RectF{0.1f, 0.1f, 0.45f, 0.45f});
      eraserMotif(g, 1.0f);
      break;
    case 25: {  // rectangle eraser
      gdip::Pen dashed(kDark, 0.05f);
      dashed.setDashStyle(gdip::DashStyleDash);
      g.drawRectangle(dashed, RectF{0.1f, 0.1f, 0.8f, 0.8f});
      eraserMotif(g, 0.8f);
      break;
    }
    case 26: {  // polygon eraser
      gdip::Pen dashed(kDark, 0.05f);
      dashed.setDashStyle(gdip::DashStyleDash);
      const PointF polygon[] = {{0.1f, 0.3f}, {0.5f, 0.08f}, {0.9f, 0.35f}, {0.75f, 0.9f}, {0.2f, 0.85f}};
      g.drawPolygon(dashed, polygon);
      eraserMotif(g, 0.8f);
      break;
    }
    case 27:  // clean screen
      g.drawRectangle(gdip::Pen(kDark, 0.06f), RectF{0.1f, 0.15f, 0.8f, 0.6f});
      g.drawLine(roundPen(kRed, 0.1f), {0.3f, 0.3f}, {0.7f, 0.6f});
      g.drawLine(roundPen(kRed, 0.1f), {0.7f, 0.3f}, {0.3f, 0.6f});
      g.drawLine(gdip::Pen(kDark, 0.06f), {0.5f, 0.75f}, {0.5f, 0.9f});
      break;
    case 28: {  // save as picture: a framed landscape
      g.drawRectangle(gdip::Pen(kDark, 0.06f), RectF{0.1f, 0.15f, 0.8f, 0.7f});
      const PointF hills[] = {{0.15f, 0.8f}, {0.4f, 0.45f}, {0.55f, 0.65f}, {0.68f, 0.5f}, {0.85f, 0.8f}};
      g.fillPolygon(gdip::Brush::solid(kGreen), hills);
      g.fillEllipse(gdip::Brush::solid(kYellow), RectF{0.65f, 0.22f, 0.14f, 0.14f});
      break;
    }
    case 29:  // save to board and restore
      g.fillRectangle(gdip::Brush::solid(kGreen), RectF{0.1f, 0.1f, 0.8f, 0.55f});
      arrow(g, kInk, {0.5f, 0.95f}, {0.5f, 0.45f});
      break;
    default: {  // 30, snapshot: a camera
      g.fillRectangle(gdip::Brush::solid(kDark), RectF{0.1f, 0.3f, 0.8f, 0.5f});
      g.fillRectangle(gdip::Brush::solid(kDark), RectF{0.35f, 0.2f, 0.3f, 0.12f});
      g.fillEllipse(gdip::Brush::solid(kWhite), RectF{0.35f, 0.38f, 0.3f, 0.3f});
      break;
    }
  }
}

TIconsForm::TIconsForm(vcl::TComponent* owner) : vcl::TForm(owner) {
  SetName("IconsForm");
  PngImageList22 = new vcl::TImageList(this);
  PngImageList22->SetName("PngImageList22");
  PngImageList24 = new vcl::TImageList(this);
  PngImageList24->SetName("PngImageList24");
  PngImageList23 = new vcl::TImageList(this);
  PngImageList23->SetName("PngImageList23");
  const std::pair<vcl::TImageList*, int> lists[] = {
      {PngImageList22, kSmallSize}, {PngImageList24, kLargeSize}, {PngImageList23, kSmallSize}};
  for (const auto& [list, size] : lists) {
    list->SetWidth(size);
    list->SetHeight(size);
    for (int i = 0; i < kImageCount; ++i) {
      gdip::Bitmap picture(size, size);
      {
        gdip::Graphics g(picture);
        g.clear(0);
        DrawIconMotif(g, i, float(size));
      }
      list->Add(picture);
    }
  }
  if (!theIconsForm) theIconsForm = this;
}

TIconsForm::~TIconsForm() {
  if (theIconsForm == this) theIconsForm = nullptr;
}

void TIconsForm::UseIconSet(bool large) {
  const vcl::TImageList& source = large ? *PngImageList24 : *PngImageList23;
  PngImageList22->SetWidth(source.Width());
  PngImageList22->SetHeight(source.Height());
  PngImageList22->Clear();
  PngImageList22->AddImages(source);
}

TIconsForm* IconsForm() { return theIconsForm; }

int PenStyleImageIndex(int style) {
  switch (style) {
    case boardctrl::bpsHighlightPen: return 1;
    case boardctrl::bpsPaibiPen: return 2;
    case boardctrl::bpsMaobiPen: return 3;
    case boardctrl::bpsColorPen: return 4;
    case boardctrl::bpsPicIdentifyPen: return 5;
    case boardctrl::bpsLaserPen:
    case boardctrl::bpsHandRecogPen: return 6;
    case boardctrl::bpsTexturePen: return 7;
    case boardctrl::bpsGesturePen: return 8;
    case boardctrl::bpsAirBrushPen: return 9;
    default: return 0;  // normal, soft and screen-marking pens, and anything else
  }
}

int EraserTypeImageIndex(int type) {
  switch (type) {
    case boardctrl::eteBigEraser: return 23;
    case boardctrl::eteObjectEraser: return 24;
    case boardctrl::eteRectangleEraser: return 25;
    case boardctrl::etePolygonEraser: return 26;
    default: return 22;  // the small eraser, and anything else
  }
}

gdip::Bitmap DrawIconSheet(const TIconsForm& icons) {
  const vcl::TImageList* rows[] = {icons.PngImageList22, icons.PngImageList23, icons.PngImageList24};
  constexpr int kGap = 4;
  int width = 0, height = kGap;
  for (const vcl::TImageList* list : rows) {
    width = std::max(width, kGap + list->Count() * (list->Width() + kGap));
    height += list->Height() + kGap;
  }
  gdip::Bitmap sheet(width, height);
  gdip::Graphics g(sheet);
  g.clear(kWhite);
  int y = kGap;
  for (const vcl::TImageList* list : rows) {
    for (int i = 0; i < list->Count(); ++i) list->Draw(g, kGap + i * (list->Width() + kGap), y, i);
    y += list->Height() + kGap;
  }
  return sheet;
}

}  // namespace annotation
