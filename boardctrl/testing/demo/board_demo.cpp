// The board's step of ./do run: a page made as the canvas makes it (containers from creation
// points, a turned group, a turn, an erase stroke), saved as XML, read back from that file and
// drawn to PNG with the selection frame around the group; and a gallery of the basic shapes and
// lines, made by mouse through their classes, labelled, with the rulers of a creation preview.
// Later board modules add their metas to the page: here a turned text box of Chinese rich
// text in two fonts and colours, a formula, and a half-transparent mirrored picture of a flask
// with a liquid level, a pie drawn with the compasses and labelled, an arc, and a table with a
// merged block and Chinese cell text; and a figure of geometry constructions before and after
// its triangle is dragged.
// A page of pens follows: one stroke of each stored pen style, written at a varying speed on
// virtual time, a small eraser's cut and a fill with a hole, saved, read back and drawn.
// Last the page backgrounds: a page per grid style (through the schemes that have one), a page
// under the spotlight and one with its cover pulled half back, saved as a page list, read back
// and drawn as the canvas draws them.
// Then media: an animated GIF's frame and a movie's frame laid over a canvas, the canvas drawn at
// three steps of the animation, the movie showing its first frame.
//
//   board_demo <output folder>

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "boardctrl/metas/board_classes.h"
#include "boardctrl/model/art_pen_metas.h"
#include "boardctrl/model/basic_metas.h"
#include "boardctrl/model/compasses_metas.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/fill_meta.h"
#include "boardctrl/model/frame_metas.h"
#include "boardctrl/ui/media_frames.h"
#include "boardctrl/model/image_meta.h"
#include "boardctrl/model/pages.h"
#include "boardctrl/model/pen_states.h"
#include "boardctrl/model/rect_metas.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/text_metas.h"
#include "boardctrl/model/selection.h"
#include "boardctrl/model/table_meta.h"
#include "boardctrl/testing/page_drawing.h"
#include "boardctrl/testing/table_cells.h"
#include "boardctrl/testing/test_metas.h"
#include "boardctrl/ui/control_surface.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"
#include "platform/code_page.h"
#include "platform/richtext/rtf_writer.h"
#include "platform/vcl/controls.h"
#include "platform/main_loop.h"
#include "platform/vcl/forms.h"
#include "platform/virtual_clock.h"
#include "video_writer.h"

namespace gp = platform::gdiplus;
namespace fs = std::filesystem;

namespace {

// The demo draws on one board no view shows: the host of its pages.
boardctrl::TPlainBoard& Board() {
  static boardctrl::TPlainBoard board;
  return board;
}
boardctrl::TRuvoDesignData& Design() { return Board().Pens().Designs().Current(); }

boardctrl::TContainer& Add(boardctrl::TContainerList& page, const boardctrl::TMetaClass& metaClass,
                           std::initializer_list<gp::PointF> points) {
  boardctrl::TRuvoDesignData& data = Design();
  data.CreationPoints()->Clear();
  for (gp::PointF p : points) data.CreationPoints()->AddPoint(p);
  // Made for the board its page lies on: a media meta makes its frame over that board's canvas.
  auto cont = std::make_unique<boardctrl::TContainer>();
  cont->SetBoard(&Board());
  cont->SetMetaClass(metaClass);
  cont->Meta()->AssignDesignData(data);
  cont->EnsureBounds();
  boardctrl::TContainer& result = *cont;
  page.Add(std::move(cont));
  return result;
}

// Mouse events of one creation: press, moves, release, with a button.
struct Event {
  enum Kind { Down, Move, Up } kind;
  gp::PointF at;
  std::uint8_t button = boardctrl::mbLeft;
};

// Drives the class's creation operations as the canvas does; the finished meta's container
// is added to the page (none when the events do not finish it).
boardctrl::TContainer* Drive(boardctrl::TContainerList& page, const char* className, const std::vector<Event>& events) {
  const boardctrl::TMetaClass* metaClass = boardctrl::GetMetaClassList().FindClass(className);
  if (!metaClass) throw std::runtime_error(std::string("not registered: ") + className);
  boardctrl::TRuvoDesignData& data = Design();
  boardctrl::TShapePointList& points = *data.CreationPoints();
  points.Clear();
  for (const Event& e : events) {
    boardctrl::TMouseRecord mouse;
    mouse.Pens = &Board().Pens();
    mouse.Button = e.button;
    mouse.X = static_cast<std::int32_t>(e.at.X);
    mouse.Y = static_cast<std::int32_t>(e.at.Y);
    if (e.kind == Event::Down) metaClass->CreatingMouseDown(mouse, points);
    if (e.kind == Event::Move) metaClass->CreatingMouseMove(mouse, points);
    if (e.kind != Event::Up) continue;
    bool cancelled = false, finished = false;
    metaClass->CreatingMouseUp(mouse, points, cancelled, finished);
    if (cancelled) return nullptr;
    if (!finished) continue;
    auto cont = std::make_unique<boardctrl::TContainer>();
    cont->SetBoard(&Board());
    cont->SetMetaClass(*metaClass);
    cont->Meta()->AssignDesignData(data);
    cont->EnsureBounds();
    points.Clear();
    boardctrl::TContainer& result = *cont;
    page.Add(std::move(cont));
    return &result;
  }
  return nullptr;
}

// A drag from one point to another.
boardctrl::TContainer* DragOut(boardctrl::TContainerList& page, const char* className, gp::PointF from, gp::PointF to) {
  return Drive(page, className,
               {{Event::Down, from}, {Event::Move, {(from.X + to.X) / 2, (from.Y + to.Y) / 2}}, {Event::Move, to},
                {Event::Up, to}});
}

void Gallery(const fs::path& dir) {
  boardctrl::TRuvoDesignData& data = Design();
  boardctrl::TRuvoFormats& formats = *data.Formats();
  data.CurrentPenData = formats.ShapePenData();
  formats.ShapePenData()->NormalPenEx()->SetWidth(3);
  formats.ShapePenData()->NormalPenEx()->Brush()->SetSolidColor(0xFF204080);
  formats.BrushEx()->SetSolidColor(0xFFFFE0A0);
  formats.PolygonSides = 5;

  boardctrl::TContainerList page;

  page.SetHost(&Board());
  DragOut(page, "TRectangleMeta", {30, 40}, {150, 110})->Meta()->SetShowScaleValue(true);
  DragOut(page, "TRoundRectangleMeta", {220, 40}, {330, 110});
  DragOut(page, "TEllipseMeta", {370, 40}, {480, 110});
  DragOut(page, "TParallelogramMeta", {520, 40}, {640, 110});
  DragOut(page, "TPolygonMeta", {690, 30}, {780, 120});
  using E = Event;
  DragOut(page, "TBeelineMeta", {30, 200}, {150, 160})->Meta()->SetShowScaleValue(true);
  DragOut(page, "TAngleLineMeta", {190, 150}, {290, 220})->Meta()->SetShowScaleValue(true);
  Drive(page, "TCurveLineMeta",
        {{E::Down, {320, 220}}, {E::Up, {320, 220}}, {E::Move, {350, 160}}, {E::Down, {350, 160}},
         {E::Up, {350, 160}}, {E::Move, {390, 210}}, {E::Down, {390, 210}}, {E::Up, {390, 210}},
         {E::Move, {420, 160}}, {E::Down, {420, 160}, boardctrl::mbRight}, {E::Up, {420, 160}, boardctrl::mbRight}});
  Drive(page, "TBezierLineMeta",
        {{E::Down, {450, 220}}, {E::Move, {500, 220}}, {E::Up, {500, 220}}, {E::Move, {540, 160}},
         {E::Down, {540, 160}}, {E::Move, {580, 160}}, {E::Up, {580, 160}}, {E::Down, {580, 160}, boardctrl::mbRight},
         {E::Up, {580, 160}, boardctrl::mbRight}});
  DragOut(page, "THorzVertLineMeta", {600, 160}, {690, 220});
  Drive(page, "TFreedomLineMeta",
        {{E::Down, {710, 200}}, {E::Move, {725, 160}}, {E::Move, {740, 210}}, {E::Move, {755, 165}},
         {E::Move, {770, 205}}, {E::Up, {770, 205}}});

  gp::Bitmap bitmap(820, 400);
  {
    gp::Graphics graphics(bitmap);
    graphics.clear(0xFFFFFFFF);
    for (int i = 0; i < page.Count(); ++i) page.GetCont(i)->Draw(graphics, false, boardctrl::kPaintDraw);
    // Creation previews with the rulers on: a box being dragged and a line.
    formats.ShowRuler = true;
    const gp::Pen& pen = data.CurrentPenData->GetPen()->GetGPPen();
    const gp::Brush& brush = formats.BrushEx()->GetGPBrush();
    for (const auto& [className, from, to] :
         {std::tuple{"TRectangleMeta", gp::PointF{80, 330}, gp::PointF{230, 290}},
          std::tuple{"TBeelineMeta", gp::PointF{450, 370}, gp::PointF{600, 290}}}) {
      const boardctrl::TMetaClass& metaClass = *boardctrl::GetMetaClassList().FindClass(className);
      boardctrl::TShapePointList points;
      points.AddPoint(from);
      points.AddPoint(to);
      gp::GraphicsStateGuard state(graphics);
      graphics.setSmoothingMode(gp::SmoothingModeAntiAlias);
      metaClass.DrawCreating(graphics, points, pen, brush, data);
    }
    formats.ShowRuler = false;
  }
  const fs::path png = dir / "shapes.png";
  bitmap.save(png, gp::ImageFormat::Png);
  std::printf("board shapes: %d shapes and lines with labels and two ruler previews drawn to %s\n", page.Count(),
              png.c_str());
}

// The construction figure of the tests (a 30-40-50 triangle with its median, angle bisector,
// altitude, mid-segment, incircle and circumcircle; two circles with tangents, radius,
// diameter, chord, a touching circle and their crossing; a line with its perpendicular,
// parallel, extension, midpoint and dividing points), drawn, then drawn again after its
// triangle was dragged: every construction on the triangle follows it.
void Constructions(const fs::path& dir) {
  std::ifstream in(CT_CONSTRUCTION_FIGURE, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + std::string(CT_CONSTRUCTION_FIGURE));
  std::stringstream text;
  text << in.rdbuf();
  boardctrl::TContainerList page;
  page.SetHost(&Board());
  boardctrl::TRuvoDesignDataList& designData = Board().Pens().Designs();
  designData.OnFindCont = [&page](platform::TObject*, const std::string& guid) { return page.FindByGUID(guid); };
  page.LoadFromString(text.str());
  boardctrl::TContainer* triangle = page.FindByGUID("{TRIANGLE}");
  if (!triangle) throw std::runtime_error("the figure has no triangle");
  triangle->Meta()->SetShowScaleValue(true);
  auto draw = [&](const char* name) {
    gp::Bitmap bitmap(440, 300);
    {
      gp::Graphics graphics(bitmap);
      graphics.clear(0xFFFFFFFF);
      for (int i = 0; i < page.Count(); ++i) page.GetCont(i)->Draw(graphics, false, boardctrl::kPaintDraw);
    }
    const fs::path png = dir / name;
    bitmap.save(png, gp::ImageFormat::Png);
    return png;
  };
  const fs::path before = draw("constructions.png");
  triangle->Offset(60, -60);
  const fs::path after = draw("constructions_dragged.png");
  designData.OnFindCont = nullptr;
  std::printf("board constructions: %d containers linked by GUID drawn to %s, and after the triangle was dragged "
              "by (60, -60) to %s\n",
              page.Count(), before.c_str(), after.c_str());
}

// One stroke of each stored pen style, an eraser's cut and a fill, on virtual time so that the
// art pens see the speed they are written at.
void Pens(const fs::path& dir) {
  platform::VirtualClock clock;
  platform::ScopedClock useClock(clock);
  clock.advance(1000);
  boardctrl::TRuvoDesignData& data = Design();
  boardctrl::TRuvoFormats& formats = *data.Formats();
  data.CurrentPenData = formats.PenData1();
  boardctrl::TRuvoPenData& pens = *data.CurrentPenData;
  pens.ColorPenMidColor = 0xFFFFD000;
  pens.ColorPenInColor = 0xFFE02020;

  boardctrl::TContainerList page;

  page.SetHost(&Board());
  struct Style {
    const char* className;
    boardctrl::TBoardPenStyleEnum style;
    float width;
    gp::ARGB color;
  } styles[] = {
      {"TNormalPenMeta", boardctrl::bpsNormalPen, 4, 0xFF202020},
      {"THighlightPenMeta", boardctrl::bpsHighlightPen, 16, 0xFFFFE000},
      {"TColorPenMeta", boardctrl::bpsColorPen, 12, 0xFF2040C0},
      {"TAirBrushPenMeta", boardctrl::bpsAirBrushPen, 14, 0xFF208020},
      {"TScreenMarkPenMeta", boardctrl::bpsScreenMarkPen, 3, 0xFFC02080},
      {"TMaobiPenMeta", boardctrl::bpsMaobiPen, 18, 0xFF000000},
      {"TPaibiPenMeta", boardctrl::bpsPaibiPen, 12, 0xFF603010},
      {"TSoftPenMeta", boardctrl::bpsSoftPen, 10, 0xFF0060A0},
  };
  float y = 40;
  for (const Style& style : styles) {
    pens.SetStyle(style.style);
    pens.GetPen()->SetWidth(style.width);
    pens.GetPen()->Brush()->SetMainColor(style.color);
    // A wave written slowly at first, then faster: the brushes thin as they speed up.
    const boardctrl::TMetaClass& metaClass = *boardctrl::GetMetaClassList().FindClass(style.className);
    boardctrl::TShapePointList& points = *data.CreationPoints();
    points.Clear();
    boardctrl::TMouseRecord mouse;
    mouse.Pens = &Board().Pens();
    mouse.X = 30;
    mouse.Y = static_cast<std::int32_t>(y);
    metaClass.CreatingMouseDown(mouse, points);
    for (int i = 1; i <= 40; ++i) {
      clock.advance(i < 20 ? 12 : 3);
      mouse.X = 30 + 12 * i;
      mouse.Y = static_cast<std::int32_t>(y + 14 * std::sin(i / 4.0));
      metaClass.CreatingMouseMove(mouse, points);
    }
    bool cancelled = false, finished = false;
    metaClass.CreatingMouseUp(mouse, points, cancelled, finished);
    if (!finished) throw std::runtime_error(std::string("no stroke of ") + style.className);
    auto cont = std::make_unique<boardctrl::TContainer>();
    cont->SetMetaClass(metaClass);
    cont->Meta()->AssignDesignData(data);
    cont->EnsureBounds();
    points.Clear();
    page.Add(std::move(cont));
    y += 50;
  }

  // A small eraser cut across the first three strokes, pushed onto them as the document does.
  formats.SmallEraserSize = 14;
  formats.SetEraserType(boardctrl::eteSmallEraser);
  formats.UseSmallEraser();
  boardctrl::TContainer* eraser =
      DragOut(page, "TSmallPenEraserMeta", {400, 20}, {400, 170});
  if (!eraser) throw std::runtime_error("no eraser stroke");
  eraser->Prop()->CanSelect = false;
  const auto& cut = static_cast<boardctrl::TBasePenEraserMeta&>(*eraser->Meta());
  for (int i = 0; i < 3; ++i) {
    page.GetCont(i)->Meta()->AddEraseStroke(*cut.PaintPoints(), boardctrl::emPen, cut.PenEx()->GetWidth());
    page.GetCont(i)->UpdateBounds();
  }

  // The flood fill's area: a ring, its hole carried by the point types.
  gp::Path ring;
  ring.addEllipse({600, 120, 160, 160});
  ring.addEllipse({650, 170, 60, 60});
  formats.BrushEx()->SetSolidColor(0xC0F08030);
  const gp::PathData outline = ring.data();
  boardctrl::TShapePointList& points = *data.CreationPoints();
  points.Clear();
  for (std::size_t i = 0; i < outline.points.size(); ++i)
    points.GetItems(points.AddPoint(outline.points[i]))->SetTime(outline.types[i]);
  auto fill = std::make_unique<boardctrl::TContainer>();
  fill->SetMetaClass(boardctrl::TRuvoFillMeta::MetaClassInfo());
  fill->Meta()->AssignDesignData(data);
  fill->EnsureBounds();
  points.Clear();
  page.Add(std::move(fill));

  const fs::path xmlFile = dir / "pens.xml";
  page.SaveToFile(xmlFile.string(), zorv::TBaseFlavour::Annotation);
  boardctrl::TContainerList loaded;
  loaded.SetHost(&Board());
  loaded.LoadFromFile(xmlFile.string());
  gp::Bitmap bitmap(800, 440);
  {
    gp::Graphics graphics(bitmap);
    graphics.clear(0xFFFFFFFF);
    for (int i = 0; i < loaded.Count(); ++i) loaded.GetCont(i)->Draw(graphics, false, boardctrl::kPaintDraw);
  }
  const fs::path png = dir / "pens.png";
  bitmap.save(png, gp::ImageFormat::Png);
  std::printf("board pens: %d strokes, an eraser's cut and a fill saved to %s, read back and drawn to %s\n",
              static_cast<int>(std::size(styles)), xmlFile.c_str(), png.c_str());
}

// "Electrolysis of water" in two fonts and colours.
std::string ChineseRtf() {
  namespace rt = platform::richtext;
  rt::Paragraph title;
  title.format.alignment = rt::Alignment::Center;
  title.runs.push_back({"水的电解", {"WenQuanYi Micro Hei", 36, true, false, false, false, 0xFFC00000}});
  rt::Paragraph line;
  line.runs.push_back({"实验: ", {"DejaVu Serif", 24, false, false, false, false, 0xFF0050A0}});
  line.runs.push_back({"通电后产生氢气和氧气", {"WenQuanYi Micro Hei", 24, false, false, true, false, 0xFF008040}});
  return rt::writeRtf({{title, line}});
}

// A flask drawn in grey on transparency, a scale on its left so its mirroring shows.
void DrawFlask(zorv::TZorvImageEx& picture) {
  picture.SetSize(120, 160);
  gp::Graphics g(*picture.GetBitmap());
  g.setSmoothingMode(gp::SmoothingModeAntiAlias);
  gp::Pen glass(0xFF505060, 5);
  g.drawLines(glass, std::vector<gp::PointF>{{45, 5}, {45, 50}, {15, 150}, {105, 150}, {75, 50}, {75, 5}});
  for (int i = 0; i < 5; ++i) g.drawLine(gp::Pen(0xFF202020, 2), {10, 60.0f + 18 * i}, {22, 60.0f + 18 * i});
}

// A pie swept with the compasses by mouse (its radius and angle labels shown), an arc, and a
// table of 5 x 4 cells whose top-left 2 x 2 block is merged, with Chinese text in its cells.
void CompassesAndTable(boardctrl::TContainerList& page) {
  boardctrl::TRuvoDesignData& data = Design();
  boardctrl::TRuvoFormats& formats = *data.Formats();
  formats.BrushEx()->SetSolidColor(0xFFB0E0B0);
  const gp::PointF centre{110, 500};
  auto at = [centre](float degrees, float radius) {
    const float a = degrees * 3.14159265f / 180;
    return gp::PointF{centre.X + radius * std::cos(a), centre.Y + radius * std::sin(a)};
  };
  std::vector<Event> sweep{{Event::Down, centre}, {Event::Up, centre}, {Event::Down, at(-150, 90)}};
  for (float angle = -140; angle <= -10; angle += 10) sweep.push_back({Event::Move, at(angle, 140)});
  sweep.push_back({Event::Up, at(-10, 140)});
  boardctrl::TContainer* pie = Drive(page, "TPieMeta", sweep);
  if (!pie) throw std::runtime_error("no pie");
  pie->Meta()->SetShowScaleValue(true);
  std::vector<Event> arc{{Event::Down, {300, 520}}, {Event::Up, {300, 520}}, {Event::Down, {360, 520}}};
  for (float angle = 10; angle <= 200; angle += 15)
    arc.push_back({Event::Move, {300 + 100 * std::cos(angle * 3.14159265f / 180),
                                 520 + 100 * std::sin(angle * 3.14159265f / 180)}});
  arc.push_back({Event::Up, arc.back().at});
  if (!Drive(page, "TArcMeta", arc)) throw std::runtime_error("no arc");

  formats.BrushEx()->SetBrushType(zorv::BrushTypeNone);
  formats.TableColumns = 5;
  formats.TableRows = 4;
  boardctrl::TContainer* table = DragOut(page, "TTableMeta", {430, 400}, {705, 560});
  if (!table) throw std::runtime_error("no table");
  auto& meta = static_cast<boardctrl::TTableMeta&>(*table->Meta());
  const int rows = meta.LatticeRows();
  boardctrl::testing::MergeCells(meta, 0, (rows + 1) + 1);  // two columns, two rows
  auto cellText = [&meta](int index, const char* utf8) {
    meta.CellContent()->GetCell(index)->Text = platform::utf8ToCodePage(utf8, platform::kAnsiCodePage);
  };
  cellText(0, "水的电解实验");
  cellText(2 * (rows + 1), "氢气");
  cellText(3 * (rows + 1), "氧气");
  cellText(2 * (rows + 1) + 1, "2 : 1");
  meta.ShapeChanged();
  table->UpdateBounds();
}

// A page per grid style, the spotlight and the half-pulled cover.
void Backgrounds(const fs::path& dir) {
  constexpr int kWidth = 640, kHeight = 400;
  boardctrl::RegisterPageSchemes();
  boardctrl::TRuvoPageList pages;
  pages.Host = &Board();
  struct Grid {
    const char* file;
    const boardctrl::TPageSchemeClass* scheme;  // null: set by hand
    boardctrl::TGridStyleEnum style;
  } grids[] = {
      {"page_grid_dot.png", nullptr, boardctrl::gseDot},
      {"page_grid_line.png", &boardctrl::PageSchemeClassOf<boardctrl::TGridBlackBoardPageScheme>(), boardctrl::gseLine},
      {"page_grid_horizontal.png", &boardctrl::PageSchemeClassOf<boardctrl::TStandardYellowPageScheme>(),
       boardctrl::gseHorizontal},
      {"page_grid_vertical.png", nullptr, boardctrl::gseVertical},
      {"page_grid_music.png", &boardctrl::PageSchemeClassOf<boardctrl::TMusicSheetPageScheme>(),
       boardctrl::gseMusicSheet},
      {"page_grid_tian_zi.png", &boardctrl::PageSchemeClassOf<boardctrl::TTianWordGridPageScheme>(),
       boardctrl::gseTianWordGrid},
      {"page_grid_cursive.png", &boardctrl::PageSchemeClassOf<boardctrl::TCursivePageScheme>(),
       boardctrl::gseCursive},
      {"page_grid_four_lines.png", &boardctrl::PageSchemeClassOf<boardctrl::TFourSheetPageScheme>(),
       boardctrl::gseFourSheet},
  };
  for (const Grid& grid : grids) {
    boardctrl::TRuvoPageProp& prop = *pages.AddPage()->Prop();
    if (grid.scheme) {
      grid.scheme->ApplyTo(prop);
    } else {
      boardctrl::PageSchemeClassOf<boardctrl::TGreenBoardPageScheme>().ApplyTo(prop);
      prop.GridStyle = grid.style;
      prop.GridWidth = prop.GridHeight = 24;
      prop.SetGridLineWidth(3);
      prop.SetGridColor(0xFFE0E0A0);
    }
  }
  // Content for the two extensions: a picture tiled under a few shapes.
  boardctrl::TRuvoPage& lit = *pages.AddPage();
  boardctrl::TRuvoPage& covered = *pages.AddPage();
  for (boardctrl::TRuvoPage* page : {&lit, &covered}) {
    boardctrl::TRuvoPageProp& prop = *page->Prop();
    zorv::TZorvImageEx tile;
    tile.SetSize(40, 40);
    {
      gp::Graphics g(*tile.GetBitmap());
      g.clear(0xFFF4F0E0);
      g.fillEllipse(gp::Brush::solid(0xFFE0D0B0), {10, 10, 20, 20});
    }
    prop.SetPicture(&tile);
    prop.PicDrawStyle = boardctrl::pdsTile;
    prop.GridStyle = boardctrl::gseLine;
    prop.GridWidth = prop.GridHeight = 40;
    prop.SetGridColor(0x60808080);
    Add(*page->Conts(), boardctrl::TEllipseMeta::MetaClassInfo(), {{120, 90}, {300, 260}});
    Add(*page->Conts(), boardctrl::TRectangleMeta::MetaClassInfo(), {{360, 140}, {560, 320}});
  }
  lit.Prop()->PageExtend = boardctrl::peeSpotlight;
  lit.Prop()->PView()->SetPViewRegionClassName("TPentaclePViewRegion");
  lit.Prop()->PView()->SetPViewRect({200, 60, 260, 260});
  lit.Prop()->PView()->ShowHandle = true;
  covered.Prop()->PageExtend = boardctrl::peeReveal;
  covered.Prop()->Reveal()->SetRevealOn(true);
  covered.Prop()->Reveal()->SetRevealColor(0x404040);

  const fs::path xmlFile = dir / "pages.xml";
  pages.SaveToFile(xmlFile.string(), zorv::TBaseFlavour::Annotation);
  boardctrl::TRuvoPageList loaded;
  loaded.Host = &Board();
  loaded.LoadFromFile(xmlFile.string());
  vcl::TWinControl control;
  control.SetBounds(0, 0, kWidth, kHeight);
  boardctrl::TControlSurface surface(control);
  std::string files;
  for (int i = 0; i < loaded.Count(); ++i) {
    boardctrl::TRuvoPage& page = *loaded.GetPage(i);
    gp::Bitmap bitmap(kWidth, kHeight);
    gp::Graphics graphics(bitmap);
    boardctrl::testing::DrawPage(page, graphics, kWidth, kHeight);
    std::string name = i < static_cast<int>(std::size(grids)) ? grids[i].file : "";
    if (page.Prop()->PageExtend == boardctrl::peeSpotlight) {
      boardctrl::TRuvoPView& view = *page.Prop()->PView();
      view.SetSurface(&surface);
      view.Draw(graphics);
      name = "page_spotlight.png";
    } else if (page.Prop()->PageExtend == boardctrl::peeReveal) {
      // The cover's left edge pulled half way across, as by a drag of its left handle.
      boardctrl::TPicBkReveal& cover = *page.Prop()->Reveal();
      cover.SetSurface(&surface);
      cover.MouseDown(boardctrl::mbLeft, 10, kHeight / 2);
      cover.MouseMove(10 + kWidth / 2, kHeight / 2);
      cover.MouseUp(boardctrl::mbLeft, 10 + kWidth / 2, kHeight / 2);
      cover.Draw(graphics);
      name = "page_reveal.png";
    }
    bitmap.save(dir / name, gp::ImageFormat::Png);
    files += (files.empty() ? "" : ", ") + name;
  }
  std::printf("board pages: %d pages saved to %s, read back and drawn to %s in %s\n", loaded.Count(),
              xmlFile.c_str(), files.c_str(), dir.c_str());
}

// A GIF meta and a movie meta over a canvas form, drawn at three steps of the GIF's animation
// on virtual time; the movie's still player shows the first frame of a video written here.
void Media(const fs::path& dir) {
  platform::VirtualClock clock;
  platform::ScopedClock useClock(clock);
  clock.advance(1000);
  vcl::TForm canvas;
  canvas.SetBorderStyle(vcl::bsNone);
  canvas.SetBounds(0, 0, 600, 300);
  canvas.SetColor(vcl::clWhite);
  vcl::Application().SetMainForm(&canvas);
  boardctrl::TRuvoDesignDataList& designData = Board().Pens().Designs();
  designData.OnGetCanvas = [&canvas](platform::TObject*) -> vcl::TWinControl* { return &canvas; };
  struct Unhook {
    boardctrl::TRuvoDesignDataList& list;
    ~Unhook() {
      list.OnGetCanvas = nullptr;
      vcl::Application().SetMainForm(nullptr);
    }
  } unhook{designData};

  const fs::path video = dir / "media_clip.avi";
  // A sky over a meadow with a sun in the first frame; later frames grey.
  zorv::testing::WriteTestVideo(video.string(), 160, 120, 3, [](int frame, int x, int y) -> std::uint32_t {
    if (frame > 0) return 0x808080;
    if ((x - 120) * (x - 120) + (y - 30) * (y - 30) < 300) return 0xFFD020;
    return y < 80 ? 0x60A0E0 : 0x40A040;
  });
  boardctrl::TRuvoFormats& formats = *Design().Formats();
  formats.GifFileName = CT_MEDIA_GIF;
  formats.MovieFileName = video.string();
  boardctrl::TContainerList page;
  page.SetHost(&Board());
  Add(page, boardctrl::TGifMeta::MetaClassInfo(), {{20, 20}, {252, 202}});
  Add(page, boardctrl::TMovieMeta::MetaClassInfo(), {{280, 20}, {568, 272}});
  page.SaveToFile((dir / "media.xml").string(), zorv::TBaseFlavour::Annotation);

  std::vector<std::string> pictures;
  for (int step = 0; step < 3; ++step) {
    const fs::path png = dir / ("media_step" + std::to_string(step + 1) + ".png");
    canvas.Surface()->save(png, gp::ImageFormat::Png);
    pictures.push_back(png.string());
    // The GIF's frames last 0.1 s, 0.2 s and 0.3 s.
    for (int ms = 0; ms < (step + 1) * 100; ms += 10) {
      clock.advance(10);
      vcl::Application().Loop().processPending();
    }
  }
  std::printf("board media: a GIF and a movie over the canvas, saved to %s; the GIF's three frames and the "
              "movie's first frame drawn to %s, %s and %s\n",
              (dir / "media.xml").c_str(), pictures[0].c_str(), pictures[1].c_str(), pictures[2].c_str());
}

void Run(const fs::path& dir) {
  using namespace boardctrl::testing;
  boardctrl::RegisterBoardClasses();
  boardctrl::RegisterMediaFrames();
  RegisterTestMetas();
  fs::create_directories(dir);
  boardctrl::TRuvoDesignData& data = Design();
  boardctrl::TRuvoFormats& formats = *data.Formats();
  data.CurrentPenData = formats.ShapePenData();
  formats.ShapePenData()->NormalPenEx()->SetWidth(3);
  formats.BrushEx()->SetSolidColor(0xFF4080D0);

  boardctrl::TContainerList page;

  page.SetHost(&Board());
  boardctrl::TContainer& box = Add(page, TTestPathMeta::MetaClassInfo(), {{40, 40}, {160, 110}});
  box.Rotate({100, 75}, 0.35f);
  formats.BrushEx()->SetSolidColor(0xFFE0A030);
  Add(page, TTestPathMeta::MetaClassInfo(), {{200, 50}, {260, 90}});
  Add(page, TTestPathMeta::MetaClassInfo(), {{210, 110}, {280, 150}});
  auto group = std::make_unique<boardctrl::TContainer>();
  group->ChildConts()->Add(page.Extract(page.GetCont(2)));
  group->ChildConts()->Add(page.Extract(page.GetCont(1)));
  group->EnsureBounds();
  group->Rotate({240, 100}, -0.2f);
  page.Add(std::move(group));
  data.CurrentPenData->GetPen()->SetWidth(5);
  Add(page, TTestLineMeta::MetaClassInfo(), {{30, 170}, {90, 140}, {150, 180}, {210, 150}, {290, 185}});
  zorv::TZorvPointFList stroke;
  stroke.AddXY(60, 60);
  stroke.AddXY(140, 95);
  box.Meta()->AddEraseStroke(stroke, boardctrl::emPen, 10);
  box.UpdateBounds();

  data.InsertTemplate()->Stream.str(ChineseRtf());
  boardctrl::TContainer& text =
      Add(page, boardctrl::TTextMeta::MetaClassInfo(), {{420, 30}, {640, 30}, {640, 110}, {420, 110}});
  text.Rotate({530, 70}, -0.35f);
  Add(page, boardctrl::TSubjectSymbolMeta::MetaClassInfo(), {{410, 150}, {710, 150}, {710, 200}, {410, 200}});
  DrawFlask(*data.InsertTemplate()->Picture());
  boardctrl::TContainer& flask = Add(page, boardctrl::TImageMeta::MetaClassInfo(), {{550, 210}, {670, 370}});
  auto& flaskMeta = dynamic_cast<boardctrl::TImageMeta&>(*flask.Meta());
  auto liquid = std::make_unique<boardctrl::TLiquid>();
  for (gp::PointF p : {gp::PointF{598, 262}, {622, 262}, {651, 357}, {569, 357}}) liquid->Points()->AddPoint(p);
  liquid->Level = 310;
  flaskMeta.LiquidList()->Add(std::move(liquid));
  flaskMeta.BrushEx()->SetHatchFgColor(0xFF2080F0);
  flaskMeta.BrushEx()->SetHatchStyle(gp::HatchStyleNarrowHorizontal);
  flaskMeta.SetAlpha(128);
  flaskMeta.FlipX = true;

  CompassesAndTable(page);

  const fs::path xmlFile = dir / "page.xml";
  page.SaveToFile(xmlFile.string(), zorv::TBaseFlavour::Annotation);
  boardctrl::TContainerList loaded;
  loaded.SetHost(&Board());
  loaded.LoadFromFile(xmlFile.string());

  gp::Bitmap bitmap(720, 620);
  {
    gp::Graphics graphics(bitmap);
    graphics.clear(0xFFFFFFFF);
    for (int i = 0; i < loaded.Count(); ++i) loaded.GetCont(i)->Draw(graphics, false, boardctrl::kPaintDraw);
    // The group picked as the canvas picks it, its frame drawn as the canvas draws it.
    boardctrl::TSelectContList selection;
    selection.AddCont(loaded.GetCont(1));
    selection.UpdateFrame(boardctrl::TFrameRotation::Reset);
    selection.Frame()->Draw(graphics, selection.FrameState(), selection.FrameFlags & selection.HandleSet, false);
  }
  const fs::path png = dir / "page.png";
  bitmap.save(png, gp::ImageFormat::Png);
  std::printf("board page: %d containers saved to %s, read back and drawn to %s\n", loaded.Count(),
              xmlFile.c_str(), png.c_str());
  Gallery(dir);
  Constructions(dir);
  Pens(dir);
  Backgrounds(dir);
  Media(dir);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: board_demo <output folder>\n");
    return 2;
  }
  try {
    Run(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "board_demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
