#pragma once
// The canvas fixture for creating with the pointer: the tool of every pen, strokes by the
// mouse, a board pen or touch, starting over between the cases of a table, and pixels.

#include <filesystem>
#include <string>
#include <vector>

#include "boardctrl/canvas/hand_recog_svr.h"
#include "boardctrl/foundation/multi_pen_list.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/meta_class.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/testing/canvas_fixture.h"
#include "platform/vcl/types.h"
#include "platform/win/touch.h"

namespace boardctrl::testing {

enum class TInput { Mouse, BoardPen, Touch };

inline const char* InputName(TInput input) {
  switch (input) {
    case TInput::Mouse: return "mouse";
    case TInput::BoardPen: return "board pen 3";
    case TInput::Touch: return "touch";
  }
  return "";
}

class CreateTest : public CanvasTest {
 public:
  // The board pen the scripts use (multi-pen mode on).
  static constexpr int kBoardPen = 3;
  using CanvasTest::AddCountingBox;
  using CanvasTest::Canvas;
  using CanvasTest::Document;

  CreateTest() {
    Canvas().OnGesture = [this](platform::TObject*, TGestureTypeEnum gesture) { Gestures.push_back(gesture); };
    Paint();
  }
  ~CreateTest() override { THandRecogSvr::FreeInstance(); }

  // What OnGesture reported.
  std::vector<TGestureTypeEnum> Gestures;

  // Every pen creates the class next, keeping the tool after each object or not; command type 3.
  void UseTool(const TMetaClass& cls, bool keepCommand) { UseTool(Canvas(), cls, keepCommand); }
  // The same on any canvas: its own pens take the tool.
  static void UseTool(TRuvoCustomImage& canvas, const TMetaClass& cls, bool keepCommand) {
    TRuvoDesignDataList& designs = canvas.PenStates().Designs();
    for (int i = 0; i < designs.Count(); ++i) {
      TRuvoDesignData& design = designs.GetItem(i);
      design.InsertTemplate()->MetaClass = &cls;
      design.InsertTemplate()->DesignClass = &cls;
      design.KeepCommand = keepCommand;
    }
    canvas.ChangeCommandType(cmd::Create);
  }

  // An empty page and chain, no pen pressed or holding points, multi-pen mode off, painted.
  void StartOver() {
    GetMultiPenList().SetEnabled(false);
    MakePenCurrent(0);
    TRuvoDesignDataList& designs = Designs();
    for (int i = 0; i < designs.Count(); ++i) designs.GetItem(i).CreationPoints()->Clear();
    for (int pen = 0; pen <= kMaxPenId; ++pen)
      if (TMouseData* mouse = Canvas().MouseDataList()->FindByPenId(pen)) mouse->Pressed = false;
    PenSlotDown().fill(false);
    Canvas().ForgetTouches();
    Document().Clear();
    Gestures.clear();
    Canvas().ChangeCommandType(cmd::Select);
    Paint();
  }

  // Press at the first client point, a move to each later one, release at the last.
  void Stroke(TInput input, const std::vector<vcl::TPoint>& points) {
    if (input != TInput::Mouse) GetMultiPenList().SetEnabled(true);
    const vcl::TPoint first = points.front(), last = points.back();
    const platform::win::LPARAM pen = input == TInput::BoardPen ? kBoardPen : 0;
    if (input == TInput::Touch) {
      namespace win = platform::win;
      Touch({{7, first.X, first.Y, win::TOUCHEVENTF_DOWN | win::TOUCHEVENTF_PRIMARY}});
      for (std::size_t i = 1; i < points.size(); ++i)
        Touch({{7, points[i].X, points[i].Y, win::TOUCHEVENTF_MOVE | win::TOUCHEVENTF_PRIMARY}});
      Touch({{7, last.X, last.Y, win::TOUCHEVENTF_UP | win::TOUCHEVENTF_PRIMARY}});
      return;
    }
    Press(first.X, first.Y, pen);
    for (std::size_t i = 1; i < points.size(); ++i) Move(points[i].X, points[i].Y, pen);
    Release(last.X, last.Y, pen);
  }

  // A finished normal-pen stroke through the page points.
  void AddStroke(const std::vector<platform::gdiplus::PointF>& points) {
    TRuvoDesignData& design = Designs().GetItem(0);
    const TRuvoMetaXmlData& insert = *design.InsertTemplate();
    const TMetaClass* metaClass = insert.MetaClass;
    const TMetaClass* designClass = insert.DesignClass;
    design.InsertTemplate()->MetaClass = &TNormalPenMeta::MetaClassInfo();
    design.CreationPoints()->Clear();
    for (platform::gdiplus::PointF p : points) design.CreationPoints()->AddPoint(p);
    {
      TNoUndoScope noUndo(Document());
      Document().AddMeta(design);
    }
    design.CreationPoints()->Clear();
    design.InsertTemplate()->MetaClass = metaClass;
    design.InsertTemplate()->DesignClass = designClass;
  }

  // Writes the picture as <pictures folder>/<name>.png for people to look at.
  static void SavePicture(const platform::gdiplus::Bitmap& shot, const std::string& name) {
    const std::filesystem::path dir = CT_PICTURES_DIR;
    std::filesystem::create_directories(dir);
    shot.save(dir / (name + ".png"), platform::gdiplus::ImageFormat::Png);
  }

  // The pixel differs from the page's colour.
  bool Ink(const platform::gdiplus::Bitmap& shot, int x, int y) const { return shot.pixel(x, y) != shot.pixel(kWidth - 2, 2); }
};

}  // namespace boardctrl::testing
