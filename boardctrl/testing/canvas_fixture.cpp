#include "boardctrl/testing/canvas_fixture.h"

#include "boardctrl/foundation/multi_pen_list.h"
#include "boardctrl/metas/board_classes.h"
#include "boardctrl/model/basic_metas.h"
#include "boardctrl/model/compasses_metas.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/testing/board_harness.h"
#include "platform/registry.h"
#include "platform/win/input.h"

namespace boardctrl::testing {

namespace gp = platform::gdiplus;
namespace win = platform::win;

ZORV_PUBLISHED(TCountingMeta)
BOARD_META_CLASS(TCountingMeta, TTestPathMetaClass)

void TCountingMeta::Draw(gp::Graphics& graphics, std::uint32_t flags) {
  ++Draws;
  if (OnDraw) OnDraw();
  TTestPathMeta::Draw(graphics, flags);
}

CanvasTest::CanvasTest() : CanvasTest([](vcl::TForm* form) { return new TRuvoCustomImage(form); }) {}

CanvasTest::CanvasTest(const std::function<TRuvoCustomImage*(vcl::TForm* form)>& make) {
  env_.set("XDG_RUNTIME_DIR", (folder_.path() / "run").string());
  env_.set("XDG_CONFIG_HOME", (folder_.path() / "config").string());
  std::filesystem::create_directories(folder_.path() / "run");
  scopedClock_ = std::make_unique<platform::ScopedClock>(clock_);
  RegisterBoardClasses();
  RegisterTestMetas();
  GetMetaClassList().Register(TCountingMeta::MetaClassInfo());
  form_ = std::make_unique<vcl::TForm>();
  form_->SetBorderStyle(vcl::bsNone);
  form_->SetBounds(kLeft, kTop, kWidth, kHeight);
  canvas_ = make(form_.get());
  canvas_->SetBounds(0, 0, kWidth, kHeight);
  form_->Show();
}

CanvasTest::~CanvasTest() {
  form_.reset();
}

gp::Bitmap CanvasTest::Paint() {
  canvas_->Repaint();
  return *canvas_->SurfaceBitmap();
}

TCountingMeta& CanvasTest::AddCountingBox(gp::RectF box, bool selected) {
  TRuvoDesignData& design = canvas_->PenStates().Designs().GetItem(0);
  TShapePointList& points = *design.CreationPoints();
  points.Clear();
  points.AddPoint({box.X, box.Y});
  points.AddPoint({box.X + box.Width, box.Y + box.Height});
  auto container = std::make_unique<TContainer>();
  container->SetBoard(canvas_);
  container->SetMetaClass(TCountingMeta::MetaClassInfo());
  container->Meta()->AssignDesignData(design);
  container->EnsureBounds();
  points.Clear();
  TContainer* added = container.get();
  Document().CurrentConts()->Add(std::move(container));
  if (selected) Document().Selection().AddCont(added);
  return static_cast<TCountingMeta&>(*added->Meta());
}

void CanvasTest::Press(int x, int y, win::LPARAM extraInfo, vcl::TMouseButton button) {
  vcl::SendMouseDown(button, ScreenX(x), ScreenY(y), {}, extraInfo);
}

void CanvasTest::Move(int x, int y, win::LPARAM extraInfo) { vcl::SendMouseMove(ScreenX(x), ScreenY(y), {}, extraInfo); }

void CanvasTest::Release(int x, int y, win::LPARAM extraInfo, vcl::TMouseButton button) {
  vcl::SendMouseUp(button, ScreenX(x), ScreenY(y), {}, extraInfo);
}

void CanvasTest::PostPen(win::UINT msg, int penId, int x, int y, int keys) {
  win::PostMessage(canvas_->Handle(), msg, win::MakeWParam(keys, penId), win::MakeLParam(x, y));
  Pump();
}

void CanvasTest::Touch(std::vector<vcl::TouchContact> contacts) {
  for (vcl::TouchContact& c : contacts) {
    c.x = ScreenX(c.x);
    c.y = ScreenY(c.y);
  }
  vcl::SendTouch(contacts);
  Pump();
}

void CanvasTest::Pump() {
  // Posted messages may post more (touch becomes pen messages).
  while (win::PumpMessages() > 0) {
  }
}

TScriptedHandler& CanvasTest::ScriptType(std::uint8_t type) {
  return canvas_->AddInputHandler(std::make_unique<TScriptedHandler>(canvas_->InputHandlerOf(type)), {type});
}

void CanvasTest::RecordActions() {
  for (int type = 0; type < 256; ++type) {
    TScriptedHandler& handler = ScriptType(static_cast<std::uint8_t>(type));
    auto line = [this, type](const char* what, const TMouseData& mouse) {
      actions_.push_back(std::string(what) + " " + std::to_string(type) + " pen " + std::to_string(mouse.PenId) + " at " +
                         std::to_string(mouse.X) + "," + std::to_string(mouse.Y));
    };
    handler.OnPress = [line](TRuvoCustomImage&, TMouseData& mouse) { line("press", mouse); };
    handler.OnSetup = [line](TRuvoCustomImage&, TMouseData& mouse) { line("setup", mouse); };
    handler.OnMove = [line](TRuvoCustomImage&, TMouseData& mouse) { line("move", mouse); };
    handler.OnRelease = [line](TRuvoCustomImage&, TMouseData& mouse) { line("release", mouse); };
  }
}

void CanvasTest::SetLogPixels(std::optional<int> value) {
  platform::Registry reg;
  ASSERT_TRUE(reg.openKey("\\Control Panel\\Desktop", true));
  if (value)
    reg.writeInteger("LogPixels", *value);
  else
    reg.deleteValue("LogPixels");
}

}  // namespace boardctrl::testing
