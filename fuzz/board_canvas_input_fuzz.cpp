// The board canvas's input: bytes become a script of mouse messages (extra information 0 to 12
// or the touch signature), private pen messages (any pen id), touch frames, multi-pen
// switches, command types, resizes, paints, the pens' tools (none, a line, compasses, a pen)
// with points of a line in progress, switching a pen among what it creates (pens, shapes,
// erasers, the fill) with its eraser kind and pen style, the zoom, keys, typed characters,
// input-method texts, the edit messages and tables editing a cell, run against one canvas on
// the virtual screen. Nothing may crash, and every touch handle is closed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/foundation/multi_pen_list.h"
#include "boardctrl/metas/board_classes.h"
#include "boardctrl/model/basic_metas.h"
#include "boardctrl/model/table_meta.h"
#include "boardctrl/model/beeline_meta.h"
#include "boardctrl/model/compasses_metas.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/fill_meta.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/rect_metas.h"
#include "boardctrl/model/table_meta.h"
#include "boardctrl/model/zoomer.h"
#include "platform/assert.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/input.h"
#include "platform/win/touch.h"
#include "scratch_folder.h"

namespace {

namespace win = platform::win;
using boardctrl::TRuvoCustomImage;

constexpr int kLeft = 50, kTop = 40;

struct Reader {
  const std::uint8_t* data;
  std::size_t size, pos = 0;
  bool more() const { return pos < size; }
  std::uint8_t byte() { return pos < size ? data[pos++] : 0; }
  int word() { return byte() | (byte() << 8); }
};

struct Board {
  Board() {
    boardctrl::RegisterBoardClasses();
    form = std::make_unique<vcl::TForm>();
    form->SetBorderStyle(vcl::bsNone);
    form->SetBounds(kLeft, kTop, 320, 240);
    canvas = new TRuvoCustomImage(form.get());
    canvas->SetBounds(0, 0, 320, 240);
    form->Show();
  }
  fuzzing::ScratchFolder scratch{"board-canvas-fuzz"};  // first, so the form is gone before its folder
  std::unique_ptr<vcl::TForm> form;
  TRuvoCustomImage* canvas;
};

// The tools a pen's touch contacts are chosen by: none, a line, compasses, and a pen (which
// ends the nearest-line walk).
const boardctrl::TMetaClass* toolClass(int choice) {
  switch (choice % 4) {
    case 1: return &boardctrl::TBeelineMeta::MetaClassInfo();
    case 2: return &boardctrl::TPieMeta::MetaClassInfo();
    case 3: return &boardctrl::TNormalPenMeta::MetaClassInfo();
    default: return nullptr;
  }
}

// What a pen can be set to create with the pointer.
const boardctrl::TMetaClass* createdClass(int choice) {
  using namespace boardctrl;
  static const TMetaClass* const classes[] = {
      nullptr,
      &TNormalPenMeta::MetaClassInfo(),
      &THighlightPenMeta::MetaClassInfo(),
      &TAirBrushPenMeta::MetaClassInfo(),
      &TColorPenMeta::MetaClassInfo(),
      &TGesturePenMeta::MetaClassInfo(),
      &TPicIdentifyPenMeta::MetaClassInfo(),
      &TLaserPenMeta::MetaClassInfo(),
      &TScreenMarkPenMeta::MetaClassInfo(),
      &TRectangleMeta::MetaClassInfo(),
      &TBeelineMeta::MetaClassInfo(),
      &TFreedomLineMeta::MetaClassInfo(),
      &TTableMeta::MetaClassInfo(),
      &TSmallPenEraserMeta::MetaClassInfo(),
      &TLargePenEraserMeta::MetaClassInfo(),
      &TObjectEraserMeta::MetaClassInfo(),
      &TRectangleEraserMeta::MetaClassInfo(),
      &TPolygonEraserMeta::MetaClassInfo(),
      &TRuvoFillMeta::MetaClassInfo(),
  };
  return classes[choice % std::size(classes)];
}

void pump() {
  for (int i = 0; i < 64 && win::PumpMessages() > 0; ++i) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Board board;
  TRuvoCustomImage& canvas = *board.canvas;
  // Pen 0 current on the canvas, as multi-pen mode going off leaves it (the last input let
  // every pen go).
  boardctrl::GetMultiPenList().SetEnabled(true);
  boardctrl::GetMultiPenList().SetEnabled(false);
  boardctrl::PenSlotDown().fill(false);
  canvas.ChangeCommandType(0);
  canvas.SetBounds(0, 0, 320, 240);
  for (int pen = 0; pen <= boardctrl::kMaxPenId; ++pen) {
    boardctrl::TRuvoDesignData& state = *canvas.PenStates().Designs().FindByPenId(pen);
    state.InsertTemplate()->MetaClass = nullptr;
    state.InsertTemplate()->DesignClass = nullptr;
    state.CreationPoints()->Clear();
  }
  canvas.Graphic()->Clear();
  canvas.ForgetTouches();

  Reader in{data, size};
  for (int step = 0; step < 200 && in.more(); ++step) {
    const std::uint8_t op = in.byte() % 13;
    const int x = kLeft + in.word() % 400 - 40, y = kTop + in.word() % 300 - 30;
    switch (op) {
      case 0:
      case 1:
      case 2: {
        const std::uint8_t e = in.byte();
        const win::LPARAM extra = e % 14 == 13 ? win::kTouchMouseSignature : e % 14;
        const auto button = static_cast<vcl::TMouseButton>(e / 14 % 3);
        // Some presses come as the double click the system makes of a second tap.
        if (op == 0 && e / 42 % 2) {
          const win::ScopedMessageExtraInfo from(extra);
          vcl::DeliverDoubleClick(vcl::WindowFromScreenPoint(x, y), button, x, y, {});
        } else if (op == 0) vcl::SendMouseDown(button, x, y, {}, extra);
        else if (op == 1) vcl::SendMouseMove(x, y, {}, extra);
        else vcl::SendMouseUp(button, x, y, {}, extra);
        break;
      }
      case 3: {
        const win::UINT msg = boardctrl::WM_PEN_LBUTTONDOWN + in.byte() % 7;
        win::PostMessage(canvas.Handle(), msg, win::MakeWParam(in.byte(), in.word()), win::MakeLParam(x - kLeft, y - kTop));
        pump();
        break;
      }
      case 4: {
        std::vector<vcl::TouchContact> frame(in.byte() % 12 + 1);
        for (auto& c : frame) {
          c.id = in.byte() % 16;
          c.flags = in.byte() & 0x1F;
          c.x = kLeft + in.word() % 360 - 20;
          c.y = kTop + in.word() % 280 - 20;
        }
        vcl::SendTouch(frame);
        pump();
        break;
      }
      case 5: boardctrl::GetMultiPenList().SetEnabled(in.byte() & 1); break;
      case 6: canvas.ChangeCommandType(in.byte()); break;
      case 7: canvas.SetBounds(0, 0, in.byte() + 1, in.byte() + 1); break;
      case 8:
        canvas.Invalidate();
        canvas.Repaint();
        break;
      case 9: {
        // A pen's tool, and a point of its line in progress (added, or all cleared).
        boardctrl::TRuvoDesignData& state = *canvas.PenStates().Designs().FindByPenId(in.byte() % 11);
        const std::uint8_t how = in.byte();
        state.InsertTemplate()->MetaClass = toolClass(how);
        if (how & 4) state.CreationPoints()->AddPoint({float(x - kLeft), float(y - kTop)});
        if (how & 8) state.CreationPoints()->Clear();
        break;
      }
      case 10: {
        // What a pen creates, whether its tool stays, its eraser kind and pen style; command
        // type 3 or 9.
        boardctrl::TRuvoDesignData& state = *canvas.PenStates().Designs().FindByPenId(in.byte() % 11);
        const boardctrl::TMetaClass* cls = createdClass(in.byte());
        state.InsertTemplate()->MetaClass = cls;
        state.InsertTemplate()->DesignClass = cls;
        const std::uint8_t how = in.byte();
        state.KeepCommand = how & 1;
        state.Formats()->SetEraserType(static_cast<boardctrl::TEraserTypeEnum>(how / 2 % 5));
        if (state.CurrentPenData)
          state.CurrentPenData->SetStyle(static_cast<boardctrl::TBoardPenStyleEnum>(how / 10 % 13));
        canvas.ChangeCommandType(how & 0x80 ? boardctrl::cmd::Fill : boardctrl::cmd::Create);
        break;
      }
      case 11: canvas.Graphic()->CurrentPage()->Zoomer().SetZoomRate(in.word() % 400 + 5); break;
      case 12: {
        // The keyboard, typed text, the input method and the edit messages; a table editing a
        // cell as the selection gives them a cell to work on.
        const std::uint8_t what = in.byte();
        canvas.SetFocus();
        switch (what % 6) {
          case 0: {
            static constexpr std::uint16_t kKeys[] = {vcl::VK_LEFT, vcl::VK_UP,     vcl::VK_RIGHT, vcl::VK_DOWN, vcl::VK_RETURN,
                                                      vcl::VK_ESCAPE, vcl::VK_BACK, vcl::VK_TAB,   'A',          'V'};
            vcl::SendKey(kKeys[in.byte() % 10], (what & 0x40) ? vcl::TShiftState{vcl::ssCtrl} : vcl::TShiftState{});
            break;
          }
          case 1: vcl::SendChar(static_cast<char16_t>(in.word())); break;
          case 2: {
            std::string text;
            for (int n = in.byte() % 8; n > 0; --n) text += static_cast<char>(in.byte());
            vcl::SendImeResult(text);
            break;
          }
          case 3: canvas.Perform(0x0300 + in.byte() % 5, 0, 0); break;  // cut, copy, paste, clear, undo
          case 4: canvas.Perform(0x00B1, 0, (what & 0x40) ? 2147483647 : in.word()); break;  // EM_SETSEL
          default: {
            boardctrl::TRuvoGraphic& doc = *canvas.Graphic();
            boardctrl::TRuvoDesignData& design = canvas.PenStates().Designs().GetItem(0);
            design.CreationPoints()->Clear();
            design.CreationPoints()->AddPoint({float(x - kLeft), float(y - kTop)});
            design.CreationPoints()->AddPoint({float(x - kLeft + 20 + in.byte()), float(y - kTop + 20 + in.byte())});
            auto table = std::make_unique<boardctrl::TContainer>();
            table->SetMetaClass(boardctrl::TTableMeta::MetaClassInfo());
            table->Meta()->AssignDesignData(design);
            table->EnsureBounds();
            design.CreationPoints()->Clear();
            auto& meta = static_cast<boardctrl::TTableMeta&>(*table->Meta());
            meta.EditingCellIndex = in.byte() % 4;
            meta.CellEditing = true;
            boardctrl::TContainer* added = table.get();
            doc.CurrentConts()->Add(std::move(table));
            doc.Selection().Clear();
            doc.Selection().AddCont(added);
            break;
          }
        }
        pump();
        break;
      }
    }
  }
  pump();
  // Whatever the script left pressed is let go, so the next input starts clean.
  for (int pen = 0; pen <= boardctrl::kMaxPenId; ++pen)
    if (auto* mouse = canvas.MouseDataList()->FindByPenId(pen)) mouse->Pressed = false;
  ZORV_ASSERT(win::OpenTouchHandleCount() == 0, "a touch handle was left open");
  return 0;
}
