// The board document step of ./do run: a two-page document with pen strokes and a picture is
// saved as a document file and loaded into a new document; there two edits (a stroke added, the
// picture moved) are recorded, undone and redone; each page is drawn to PNG at every stage.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "boardctrl/document/cont_reundo.h"
#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/metas/board_classes.h"
#include "boardctrl/model/basic_metas.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/image_meta.h"
#include "boardctrl/model/page_schemes.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/pen_states.h"
#include "boardctrl/testing/board_harness.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace {

namespace fs = std::filesystem;
namespace gp = platform::gdiplus;
using boardctrl::TContainer;
using boardctrl::TRuvoGraphic;

// A wavy pen stroke across the page in the colour.
TContainer& AddStroke(TRuvoGraphic& doc, float y, gp::ARGB colour, float phase) {
  boardctrl::TRuvoDesignData& data = doc.Pens().Designs().Current();
  data.CurrentPenData->GetPen()->SetWidth(6);
  data.CurrentPenData->GetPen()->Brush()->SetMainColor(colour);
  data.CreationPoints()->Clear();
  for (int i = 0; i <= 60; ++i)
    data.CreationPoints()->AddXY(40.0f + i * 9.0f, y + 30.0f * std::sin(phase + i * 0.2f));
  auto* cont = new TContainer();
  cont->SetMetaClass(boardctrl::TNormalPenMeta::MetaClassInfo());
  cont->Meta()->AssignDesignData(data);
  cont->EnsureBounds();
  doc.CurrentConts()->Add(cont);
  return *cont;
}

// A picture of a sun at the point.
TContainer& AddPicture(TRuvoGraphic& doc, float x, float y) {
  boardctrl::TRuvoDesignData& data = doc.Pens().Designs().Current();
  zorv::TZorvImageEx& picture = *data.InsertTemplate()->Picture();
  picture.SetSize(120, 120);
  {
    gp::Graphics g(*picture.GetBitmap());
    g.clear(0xFF87CEEB);
    g.fillEllipse(gp::Brush::solid(0xFFFFC000), {30, 30, 60, 60});
  }
  data.InsertTemplate()->MetaClass = &boardctrl::TImageMeta::MetaClassInfo();
  data.CreationPoints()->Clear();
  data.CreationPoints()->AddXY(x, y);  // the picture's box, at its own size
  data.CreationPoints()->AddXY(x + 120, y + 120);
  auto* cont = new TContainer();
  cont->SetMetaClass(boardctrl::TImageMeta::MetaClassInfo());
  cont->Meta()->AssignDesignData(data);
  cont->EnsureBounds();
  doc.CurrentConts()->Add(cont);
  return *cont;
}

void SavePages(TRuvoGraphic& doc, const fs::path& folder, const std::string& stage) {
  for (int p = 0; p < doc.GetPageCount(); ++p) {
    gp::Bitmap bitmap = boardctrl::testing::RenderPage(*doc.PageList()->GetPage(p), 640, 360);
    const fs::path png = folder / (stage + "_page" + std::to_string(p + 1) + ".png");
    bitmap.save(png, gp::ImageFormat::Png);
    std::printf("  %s\n", png.c_str());
  }
}

void Run(const fs::path& folder) {
  fs::create_directories(folder);
  boardctrl::RegisterBoardClasses();
  boardctrl::RegisterPageSchemes();

  TRuvoGraphic doc;
  AddStroke(doc, 80, 0xFFD02020, 0);
  AddStroke(doc, 180, 0xFF2040D0, 1);
  AddPicture(doc, 460, 200);
  doc.AddPage();
  AddStroke(doc, 120, 0xFF20A040, 2);
  AddPicture(doc, 80, 200);
  const fs::path file = folder / "lesson.rvg";
  doc.SaveToFile(file.string());
  std::printf("board document: 2 pages saved to %s (%ju bytes)\n", file.c_str(),
              static_cast<std::uintmax_t>(fs::file_size(file)));

  TRuvoGraphic opened;
  // The canvas answers the design data from its document's current page.
  opened.Pens().Designs().OnFindCont = [&opened](platform::TObject*, const std::string& guid) {
    return opened.CurrentConts()->FindByGUID(guid);
  };
  opened.LoadFromFile(file.string());
  std::printf("  loaded: %d pages, page %d current, %d objects on it\n", opened.GetPageCount(),
              opened.GetPageIndex() + 1, opened.CurrentConts()->Count());
  SavePages(opened, folder, "loaded");

  boardctrl::TReUndoChain& chain = *opened.ReUndoChain();
  auto* add = chain.Add(std::make_unique<boardctrl::TContReUndoAdd>(&chain));
  add->StoreSelsBefore();
  boardctrl::NameCont(*add->Conts(), &AddStroke(opened, 260, 0xFF8040C0, 3));
  add->StoreSelsAfter();
  TContainer& picture = *opened.CurrentConts()->GetCont(1);
  auto* move = chain.Add(std::make_unique<boardctrl::TContReUndoOffset>(&chain));
  move->StoreSelsBefore();
  move->OffsetX = 300;
  move->OffsetY = -150;
  picture.Offset(300, -150);
  boardctrl::NameCont(*move->Conts(), &picture);
  move->StoreSelsAfter();
  std::printf("  two edits on page 2: a purple stroke added, the picture moved up right\n");
  SavePages(opened, folder, "edited");
  chain.Undo();
  chain.Undo();
  std::printf("  both undone (position %d)\n", chain.Position());
  SavePages(opened, folder, "undone");
  for (int i = 0; i < 2; ++i) chain.Redo();
  std::printf("  both redone (position %d)\n", chain.Position());
  SavePages(opened, folder, "redone");
  opened.Pens().Designs().OnFindCont = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: board_document_demo <output folder>\n");
    return 2;
  }
  try {
    Run(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "board_document_demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
