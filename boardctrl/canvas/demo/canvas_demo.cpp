// The board canvas step of ./do run: a two-page document at 150 % shown on the virtual screen;
// in multi-pen mode the mouse, board pen 3 and two touch contacts press on it, each press
// printing the pen id it ran as; the screen is saved as PNG. Then on a third page the pens
// create: a stroke by the mouse, a highlighter stroke crossing itself by board pen 3, a
// rectangle by touch, a pen-eraser cut and a fill by the mouse, and a gesture-pen flick whose
// direction is printed; the screen is saved again. Then, on a fourth page, the editing step
// (canvas_demo_edit.cpp).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/foundation/multi_pen_list.h"
#include "boardctrl/metas/board_classes.h"
#include "canvas_demo_steps.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/basic_metas.h"
#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/rect_metas.h"
#include "boardctrl/model/page_prop.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/zoomer.h"
#include "platform/gdiplus/image.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/input.h"
#include "platform/win/touch.h"

namespace {

namespace fs = std::filesystem;
namespace gp = platform::gdiplus;
namespace win = platform::win;
using boardctrl::TRuvoCustomImage;

constexpr int kLeft = 40, kTop = 30;

void addStroke(boardctrl::TRuvoGraphic& doc, float y, float phase) {
  boardctrl::TRuvoDesignData& design = doc.Pens().Designs().GetItem(0);
  design.CurrentPenData = design.Formats()->PenData1();
  design.CreationPoints()->Clear();
  for (int i = 0; i <= 60; ++i)
    design.CreationPoints()->AddPoint({40.0f + i * 8, y + 30 * std::sin(i * 0.2f + phase)});
  auto container = std::make_unique<boardctrl::TContainer>();
  container->SetMetaClass(boardctrl::TNormalPenMeta::MetaClassInfo());
  container->Meta()->AssignDesignData(design);
  container->EnsureBounds();
  doc.CurrentConts()->Add(std::move(container));
  design.CreationPoints()->Clear();
}

void pump() {
  while (win::PumpMessages() > 0) {
  }
}

// Every pen creates the class next, tool kept, in the pen style given.
void useTool(TRuvoCustomImage& canvas, const boardctrl::TMetaClass& cls,
             boardctrl::TBoardPenStyleEnum style = boardctrl::bpsNormalPen) {
  boardctrl::TRuvoDesignDataList& designs = canvas.PenStates().Designs();
  for (int i = 0; i < designs.Count(); ++i) {
    boardctrl::TRuvoDesignData& design = designs.GetItem(i);
    design.InsertTemplate()->MetaClass = &cls;
    design.InsertTemplate()->DesignClass = &cls;
    design.KeepCommand = true;
    design.CurrentPenData = design.Formats()->PenData1();
    design.CurrentPenData->SetStyle(style);
  }
  canvas.ChangeCommandType(boardctrl::cmd::Create);
}

// Mouse or board-pen input (extra information) through the points, screen coordinates.
void drag(const std::vector<vcl::TPoint>& points, win::LPARAM extraInfo = 0) {
  vcl::SendMouseDown(vcl::mbLeft, points.front().X, points.front().Y, {}, extraInfo);
  for (std::size_t i = 1; i < points.size(); ++i) vcl::SendMouseMove(points[i].X, points[i].Y, {}, extraInfo);
  vcl::SendMouseUp(vcl::mbLeft, points.back().X, points.back().Y, {}, extraInfo);
}

std::vector<vcl::TPoint> wave(int x0, int x1, int y, int amplitude) {
  std::vector<vcl::TPoint> points;
  for (int x = x0; x <= x1; x += 12) points.push_back({x, y + static_cast<int>(amplitude * std::sin(x * 0.03))});
  return points;
}

// The third page: what the pens create.
void createOnNewPage(TRuvoCustomImage& canvas, const fs::path& out) {
  boardctrl::TRuvoGraphic& doc = *canvas.Graphic();
  doc.AddPage();
  doc.CurrentPage()->Prop()->PageColor = 0xFFFFFFFF;
  boardctrl::RegisterBoardClasses();
  boardctrl::GetMultiPenList().SetEnabled(true);
  const int x = kLeft, y = kTop;

  std::printf("the mouse draws a stroke:\n");
  useTool(canvas, boardctrl::TNormalPenMeta::MetaClassInfo());
  drag(wave(x + 60, x + 880, y + 120, 40));

  std::printf("board pen 3 draws a highlighter stroke that crosses itself:\n");
  useTool(canvas, boardctrl::THighlightPenMeta::MetaClassInfo(), boardctrl::bpsHighlightPen);
  canvas.PenStates().Designs().FindByPenId(3)->CurrentPenData->GetPen()->SetWidth(24);
  std::vector<vcl::TPoint> loop;
  for (int i = 0; i <= 80; ++i) {
    const double t = i * 0.1;
    loop.push_back({x + 480 + static_cast<int>(300 * std::sin(t)), y + 300 + static_cast<int>(90 * std::sin(2 * t))});
  }
  drag(loop, 3);

  std::printf("a touch contact drags out a rectangle:\n");
  useTool(canvas, boardctrl::TRectangleMeta::MetaClassInfo());
  vcl::SendTouch({{21, x + 120, y + 420, win::TOUCHEVENTF_DOWN | win::TOUCHEVENTF_PRIMARY}});
  pump();
  vcl::SendTouch({{21, x + 250, y + 500, win::TOUCHEVENTF_MOVE | win::TOUCHEVENTF_PRIMARY}});
  pump();
  vcl::SendTouch({{21, x + 380, y + 580, win::TOUCHEVENTF_UP | win::TOUCHEVENTF_PRIMARY}});
  pump();

  std::printf("the mouse cuts the stroke with the big pen eraser:\n");
  boardctrl::GetMultiPenList().SetEnabled(false);
  useTool(canvas, boardctrl::TLargePenEraserMeta::MetaClassInfo());
  drag({{x + 300, y + 40}, {x + 310, y + 120}, {x + 320, y + 200}});

  std::printf("the mouse fills the rectangle:\n");
  canvas.PenStates().Designs().GetItem(0).Formats()->BrushEx()->SetSolidColor(0xFF80C0FF);
  canvas.Repaint();
  canvas.ChangeCommandType(boardctrl::cmd::Fill);
  vcl::SendMouseClick(vcl::mbLeft, x + 250, y + 500);

  std::printf("the gesture pen flicks from right to left:\n");
  canvas.OnGesture = [](platform::TObject*, boardctrl::TGestureTypeEnum gesture) {
    std::printf("flick: %s\n", platform::EnumInfoOf<boardctrl::TGestureTypeEnum>().NameOf(gesture).c_str());
  };
  useTool(canvas, boardctrl::TGesturePenMeta::MetaClassInfo(), boardctrl::bpsGesturePen);
  drag({{x + 800, y + 560}, {x + 700, y + 562}, {x + 600, y + 559}, {x + 500, y + 560}});

  canvas.ChangeCommandType(boardctrl::cmd::Select);
  canvas.Invalidate();
  const fs::path shot = out / "board_canvas_create.png";
  vcl::CaptureScreen(0, 0, 1040, 700).save(shot, gp::ImageFormat::Png);
  std::printf("page %s: %d objects; screen saved as %s\n", canvas.PageNumberText().c_str(),
              doc.CurrentConts()->Count(), shot.c_str());
}

// The select type's presses print where they land; its hovers stay the select handler's.
class TPrintingPress : public boardctrl::TInputHandler {
 public:
  explicit TPrintingPress(TInputHandler& select) : select_(select) {}
  void Press(TRuvoCustomImage&, boardctrl::TMouseData& mouse) override {
    std::printf("press: pen id %d at page point %d,%d\n", mouse.PenId, mouse.X, mouse.Y);
  }
  void Move(TRuvoCustomImage& canvas, boardctrl::TMouseData& mouse) override { select_.Move(canvas, mouse); }
  void Left(TRuvoCustomImage& canvas) override { select_.Left(canvas); }

 private:
  TInputHandler& select_;
};

}  // namespace

int main(int argc, char** argv) {
  const fs::path out = argc > 1 ? fs::path(argv[1]) : fs::path("board_canvas");
  fs::create_directories(out);

  vcl::TForm form;
  form.SetBorderStyle(vcl::bsNone);
  form.SetBounds(kLeft, kTop, 960, 640);
  auto* canvas = new TRuvoCustomImage(&form);
  canvas->SetAlign(vcl::alClient);
  form.Show();

  boardctrl::TRuvoGraphic& doc = *canvas->Graphic();
  addStroke(doc, 120, 0);
  addStroke(doc, 220, 1);
  doc.AddPage();
  doc.CurrentPage()->Prop()->PageColor = 0xFFFFF8E0;
  addStroke(doc, 160, 2);
  addStroke(doc, 260, 3);
  addStroke(doc, 360, 4);
  doc.CurrentPage()->Zoomer().SetZoomRate(150);

  canvas->AddInputHandler(std::make_unique<TPrintingPress>(canvas->InputHandlerOf(boardctrl::cmd::Select)),
                          {boardctrl::cmd::Select});
  boardctrl::GetMultiPenList().SetEnabled(true);

  std::printf("the mouse:\n");
  vcl::SendMouseClick(vcl::mbLeft, kLeft + 150, kTop + 150);
  std::printf("board pen 3 (extra information 3):\n");
  vcl::SendMouseClick(vcl::mbLeft, kLeft + 450, kTop + 300, {}, 3);
  std::printf("two touch contacts:\n");
  vcl::SendTouch({{11, kLeft + 300, kTop + 450, win::TOUCHEVENTF_DOWN | win::TOUCHEVENTF_PRIMARY},
                  {12, kLeft + 600, kTop + 450, win::TOUCHEVENTF_DOWN}});
  pump();
  vcl::SendTouch({{11, kLeft + 300, kTop + 450, win::TOUCHEVENTF_UP | win::TOUCHEVENTF_PRIMARY},
                  {12, kLeft + 600, kTop + 450, win::TOUCHEVENTF_UP}});
  pump();

  canvas->Invalidate();
  const fs::path shot = out / "board_canvas.png";
  vcl::CaptureScreen(0, 0, 1040, 700).save(shot, gp::ImageFormat::Png);
  std::printf("page %s at 150 %%; screen saved as %s\n", canvas->PageNumberText().c_str(), shot.c_str());

  createOnNewPage(*canvas, out);
  RunEditingDemo(*canvas, out, 1040, 700);
  return 0;
}
