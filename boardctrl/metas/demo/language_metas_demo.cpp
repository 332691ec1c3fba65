// The language-teaching step of ./do run: one page with 永 as a stroke meta, «你好中国» with
// the pinyin the Unihan readings give (looked up as a document without readings is loaded) and
// «good morning» with its transcription; saved as XML, read back from that file and drawn to
// PNG.
//
//   language_metas_demo <output folder>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "boardctrl/metas/board_classes.h"
#include "boardctrl/metas/canvas_metas.h"
#include "boardctrl/metas/eng_phonetics_meta.h"
#include "boardctrl/metas/pinyin_meta.h"
#include "boardctrl/metas/stroke_meta.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/formats.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/pen_states.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace gp = platform::gdiplus;
namespace fs = std::filesystem;

namespace {

boardctrl::TContainer& Add(boardctrl::TContainerList& page, const char* className, gp::PointF from, gp::PointF to) {
  // Made with the pens of the page's board.
  boardctrl::TRuvoDesignData& data = page.Host()->Pens().Designs().Current();
  data.CreationPoints()->Clear();
  data.CreationPoints()->AddPoint(from);
  data.CreationPoints()->AddPoint(to);
  auto container = std::make_unique<boardctrl::TContainer>();
  container->SetMetaClass(*boardctrl::GetMetaClassList().FindClass(className));
  container->Meta()->AssignDesignData(data);
  container->EnsureBounds();
  boardctrl::TContainer& result = *container;
  page.Add(std::move(container));
  return result;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Run(const fs::path& out) {
  fs::create_directories(out);
  boardctrl::RegisterBoardClasses();
  boardctrl::TPlainBoard board;
  boardctrl::TRuvoFormats& formats = *board.Pens().Designs().Current().Formats();

  boardctrl::TContainerList page;
  page.SetHost(&board);
  formats.StrokeChar = u'永';
  formats.StrokeColor = 0x2020C0;  // a TColor: dark red
  Add(page, "TStrokeMeta", {20, 20}, {220, 220});

  // A document's pinyin meta without readings gets them from the Unihan file as it loads.
  formats.PinyinText = "你好中国";
  formats.PinyinFontEx()->SetSize(32);
  formats.PYDict()->Clear();
  Add(page, "TPinyinMeta", {240, 40}, {520, 160});

  formats.EngText = "good morning";
  formats.EngFontEx()->SetSize(28);
  auto good = std::make_unique<boardctrl::TEngPhonetic>();
  good->Eng = "Good";
  good->Phonetic = "gʊd";
  formats.EngPhoneticDict()->Add(std::move(good));
  auto morning = std::make_unique<boardctrl::TEngPhonetic>();
  morning->Eng = "morning";
  morning->Phonetic = "ˈmɔːnɪŋ";
  formats.EngPhoneticDict()->Add(std::move(morning));
  Add(page, "TEngPhoneticsMeta", {240, 170}, {560, 240});

  // Saved without the pinyin meta's (empty) dictionary element, as an older document has it.
  std::string xml = page.SaveToString(zorv::TBaseFlavour::Annotation);
  const std::size_t from = xml.find("<PYDict>");
  const std::size_t to = xml.find("</PYDict>");
  if (from != std::string::npos && to != std::string::npos && to > from)
    xml.erase(from, to + std::string_view("</PYDict>").size() - from);
  const fs::path file = out / "language_page.xml";
  std::ofstream(file, std::ios::binary) << xml;

  boardctrl::TContainerList loaded;
  loaded.SetHost(&board);
  loaded.LoadFromString(ReadFile(file));
  gp::Bitmap bitmap(580, 260);
  {
    gp::Graphics graphics(bitmap);
    graphics.clear(0xFFFFFFFF);
    for (int i = 0; i < loaded.Count(); ++i) loaded.GetCont(i)->Draw(graphics, false, boardctrl::kPaintDraw);
  }
  const fs::path picture = out / "language_page.png";
  bitmap.save(picture, gp::ImageFormat::Png);

  for (int i = 0; i < loaded.Count(); ++i) {
    if (auto* stroke = dynamic_cast<boardctrl::TStrokeMeta*>(loaded.GetCont(i)->Meta()))
      std::printf("stroke meta: %d strokes of the character\n", stroke->Glyph().LineCount());
    if (auto* pinyin = dynamic_cast<boardctrl::TPinyinMeta*>(loaded.GetCont(i)->Meta())) {
      std::printf("pinyin meta: readings looked up on load:");
      for (int k = 0; k < pinyin->PYDict()->Count(); ++k) std::printf(" %s", pinyin->PYDict()->GetItem(k)->PY.c_str());
      std::printf("\n");
    }
  }
  boardctrl::TStrokeMeta::ReleaseKaiTiFont();
  std::printf("language page: %s, drawn to %s\n", file.c_str(), picture.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: language_metas_demo <output folder>\n");
    return 2;
  }
  try {
    return Run(argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "language_metas_demo: %s\n", error.what());
    return 1;
  }
}
