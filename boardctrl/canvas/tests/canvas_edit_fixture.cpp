#include "canvas_edit_fixture.h"

#include <fstream>
#include <sstream>

#include "boardctrl/model/board_clipboard.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/image_meta.h"
#include "boardctrl/model/line_metas.h"
#include "boardctrl/model/table_meta.h"
#include "boardctrl/model/text_metas.h"
#include "platform/win/clipboard.h"

namespace boardctrl::testing {

namespace gp = platform::gdiplus;
namespace win = platform::win;

CanvasEditTest::CanvasEditTest() {
  RegisterImageMetas();
  RegisterTextMetas();
  win::OpenClipboard(0);
  win::EmptyClipboard();
  win::CloseClipboard();
  Canvas().SetFocus();
}

CanvasEditTest::~CanvasEditTest() {
  win::OpenClipboard(0);
  win::EmptyClipboard();
  win::CloseClipboard();
}

TContainer& CanvasEditTest::AddShape(const TMetaClass& metaClass, std::initializer_list<gp::PointF> points) {
  TRuvoDesignData& design = Designs().GetItem(0);
  TShapePointList& creation = *design.CreationPoints();
  creation.Clear();
  for (const gp::PointF& p : points) creation.AddPoint(p);
  auto container = std::make_unique<TContainer>();
  container->SetMetaClass(metaClass);
  container->Meta()->AssignDesignData(design);
  container->EnsureBounds();
  creation.Clear();
  TContainer* added = container.get();
  Page().Add(std::move(container));
  return *added;
}

TContainer& CanvasEditTest::AddLine(std::initializer_list<gp::PointF> points) {
  TRuvoDesignData& design = Designs().GetItem(0);
  TRuvoMetaXmlData& insert = *design.InsertTemplate();
  const TMetaClass* saved = insert.MetaClass;
  insert.MetaClass = &TFreedomLineMeta::MetaClassInfo();
  TShapePointList& creation = *design.CreationPoints();
  creation.Clear();
  for (const gp::PointF& p : points) creation.AddPoint(p);
  TContainer* line = Document().AddMeta(design);
  creation.Clear();
  insert.MetaClass = saved;
  return *line;
}

TTableMeta& CanvasEditTest::AddEditingTable(gp::RectF box) {
  TContainer& container = AddShape(TTableMeta::MetaClassInfo(), {{box.X, box.Y}, {box.X + box.Width, box.Y + box.Height}});
  Select({&container});
  auto& table = static_cast<TTableMeta&>(*container.Meta());
  table.EditingCellIndex = 0;
  table.CellEditing = true;
  return table;
}

void CanvasEditTest::Select(std::initializer_list<TContainer*> containers) {
  TSelectContList& selection = Document().Selection();
  selection.Clear();
  for (TContainer* c : containers) selection.AddCont(c);
  selection.UpdateFrame(TFrameRotation::Reset);
}

void CanvasEditTest::ClearPage() {
  Document().ClearSelections();
  Chain().Clear();
  Page().Clear();
}

win::LRESULT CanvasEditTest::Send(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
  return win::SendMessage(Canvas().Handle(), msg, wParam, lParam);
}

void CanvasEditTest::PutBoardBytes(const std::string& bytes) {
  std::stringstream stream(bytes);
  TRuvoMetaClipboard::SetData(stream);
}

std::string CanvasEditTest::ReadFixture(const std::string& name) {
  std::ifstream in(std::string(CT_EDIT_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace boardctrl::testing
