// The board model's step of ./do run: a contact sheet of the board's pictures and cursors (as
// the board loads them: the key colour cleared, cursors with their hot spots marked in red),
// and a sample shape drawn with eraser strokes of every kind clipped away.
//
//   board_resources_demo <output folder>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "base/point_f_list.h"
#include "boardctrl/model/board_resources.h"
#include "boardctrl/model/control_point_image.h"
#include "boardctrl/model/eraser_point_list.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/font.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/pen.h"

namespace gp = platform::gdiplus;
namespace fs = std::filesystem;

namespace {

constexpr float kScale = 3;
constexpr float kCell = 110;

void Label(gp::Graphics& g, const gp::Font& font, const std::string& text, float x, float y) {
  g.drawString(std::u16string(text.begin(), text.end()), font, {x, y, kCell, 14}, nullptr, gp::Brush::solid(0xFF000000));
}

// A light checker board, so clear pixels show as clear.
void Checker(gp::Graphics& g, const gp::RectF& r) {
  g.fillRectangle(gp::Brush::hatch(gp::HatchStyleLargeCheckerBoard, 0xFFD8D8D8, 0xFFFFFFFF), r);
}

void Cell(gp::Graphics& g, const gp::Font& font, int index, const std::string& label, const gp::Image& picture,
          int hotX = -1, int hotY = -1, float scale = kScale) {
  const float x = 8 + static_cast<float>(index % 10) * kCell;
  const float y = 8 + static_cast<float>(index / 10) * kCell;
  const float w = static_cast<float>(picture.width()) * scale, h = static_cast<float>(picture.height()) * scale;
  Checker(g, {x, y + 16, w, h});
  g.drawImage(picture, gp::RectF{x, y + 16, w, h});
  if (hotX >= 0)
    g.fillRectangle(gp::Brush::solid(0xFFFF0000), {x + static_cast<float>(hotX) * scale, y + 16 + static_cast<float>(hotY) * scale, scale, scale});
  Label(g, font, label, x, y);
}

std::string ContactSheet(const fs::path& dir) {
  gp::Bitmap sheet(10 * static_cast<int>(kCell) + 16, 11 * static_cast<int>(kCell) + 16);
  gp::Graphics g(sheet);
  g.clear(0xFFFFFFFF);
  g.setInterpolationMode(gp::InterpolationModeNearestNeighbor);
  g.setPixelOffsetMode(gp::PixelOffsetModeHalf);
  const gp::Font font(gp::FontFamily::find(u"DejaVu Sans"), 9, gp::FontStyleRegular, gp::UnitPixel);
  int index = 0;
  const boardctrl::TRuvoControlPointImage& points = boardctrl::GetControlPointImage();
  for (int id = boardctrl::TRuvoControlPointImage::kFirstId; id <= boardctrl::TRuvoControlPointImage::kLastId; ++id)
    Cell(g, font, index++, std::to_string(id), points.GetImage(id));
  index = 30;
  for (int id = 101; id <= 104; ++id) Cell(g, font, index++, std::to_string(id), gp::Bitmap::decode(*boardctrl::FindBoardBitmap(id)), -1, -1, 1.4f);
  index = 40;
  const platform::EmbeddedFiles& files = boardctrl::BoardResources();
  for (const platform::EmbeddedFile& file : files.Files()) {
    std::string name(file.name);
    if (name.rfind("cursors/", 0) != 0) continue;
    name = name.substr(8, name.size() - 12);
    std::optional<boardctrl::TBoardCursorPicture> cursor = boardctrl::LoadBoardCursor(files, name);
    if (!cursor) continue;
    Cell(g, font, index++, name.size() > 16 ? name.substr(1, 15) : name, cursor->Picture, cursor->HotX, cursor->HotY);
  }
  const fs::path file = dir / "board_resources.png";
  sheet.save(file, gp::ImageFormat::Png);
  return file.string();
}

std::string ErasedSample(const fs::path& dir) {
  boardctrl::TEraserPointListStack stack;
  zorv::TZorvPointFList points;
  for (float x = 30; x <= 270; x += 20) points.AddXY(x, 60 + (static_cast<int>(x) % 40 == 10 ? 20.0f : -10.0f));
  stack.Push(points, boardctrl::emPen, 16);
  points.Clear();
  points.AddXY(150, 150);
  stack.Push(points, boardctrl::emPen, 40);
  points.Clear();
  points.SetRectCorners({40, 190}, {110, 240});
  stack.Push(points, boardctrl::emRectangle, 0);
  points.Clear();
  for (auto [x, y] : {std::pair{200.0f, 190.0f}, {270.0f, 200.0f}, {250.0f, 250.0f}, {190.0f, 240.0f}}) points.AddXY(x, y);
  stack.Push(points, boardctrl::emPolygon, 0);

  gp::Bitmap sample(300, 280);
  gp::Graphics g(sample);
  g.clear(0xFFFFFFFF);
  // The shape with the strokes' area clipped away, as a meta is drawn.
  g.setClip(stack.GetRegion(), gp::CombineModeExclude);
  g.fillRectangle(gp::Brush::solid(0xFF3070D0), {20, 20, 260, 240});
  const fs::path file = dir / "board_erased_sample.png";
  sample.save(file, gp::ImageFormat::Png);
  return file.string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const fs::path dir = argv[1];
  fs::create_directories(dir);
  std::printf("board: pictures 130-157, reveal handles 101-104 and %d cursors on %s\n",
              static_cast<int>(boardctrl::BoardResources().Files().size()) - 33, ContactSheet(dir).c_str());
  std::printf("board: a shape with pen, point, rectangle and polygon eraser strokes on %s\n", ErasedSample(dir).c_str());
  return 0;
}
