// Loading board documents whose cost grows with what they hold, each beside zlib alone
// inflating the same XML block in the same run:
// - 4,000 pictures (distinct GUIDs, a tiny BMP each): every picture finds its bytes in the
//   bundle (goal: the load within 20x of the inflate);
// - the same document loaded, then a page added and undone: the first landing on the loaded
//   state reads the kept file again to fingerprint it (the cost a load no longer pays);
// - one play-mode offset record naming 100,000 objects in its ObjectsGUID element (a 270 KB
//   file): its attributes are read in one pass (goal: the load within 20x of the inflate).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/sys_fn.h"
#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/metas/board_classes.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/image_meta.h"
#include "boardctrl/model/pen_states.h"
#include "platform/little_endian.h"

namespace {

constexpr int kPictures = 4000, kNamedObjects = 100'000;

// A 2 x 2 24-bit BMP.
std::string tinyBmp() {
  std::vector<std::uint8_t> b{'B', 'M'};
  platform::PutLe32(b, 14 + 40 + 16);
  platform::PutLe32(b, 0);
  platform::PutLe32(b, 14 + 40);
  platform::PutLe32(b, 40);
  platform::PutLe32(b, 2);
  platform::PutLe32(b, 2);
  platform::PutLe16(b, 1);
  platform::PutLe16(b, 24);
  for (int i = 0; i < 6; ++i) platform::PutLe32(b, 0);
  for (int i = 0; i < 16; ++i) b.push_back(static_cast<std::uint8_t>(i * 15));
  return {b.begin(), b.end()};
}

std::string guid(int n) {
  char text[48];
  std::snprintf(text, sizeof text, "{00000000-0000-0000-0000-%012d}", n);
  return text;
}

struct Saved {
  std::string file;
  std::vector<std::uint8_t> packed;  // the XML block
};

Saved savedFrom(const std::string& file) {
  Saved saved{file, {}};
  const std::int64_t size = platform::LeReader(std::string_view(file)).i64(0);
  saved.packed.assign(file.begin() + 24, file.begin() + 24 + size);
  return saved;
}

const Saved& Pictures() {
  static const Saved saved = [] {
    boardctrl::RegisterBoardClasses();
    boardctrl::TRuvoGraphic doc;
    boardctrl::TNoUndoScope noUndo(doc);
    boardctrl::TRuvoDesignData& data = doc.Pens().Designs().Current();
    zorv::TZorvImageEx& picture = *data.InsertTemplate()->Picture();
    picture.SetFileExt(".BMP");
    picture.LoadFromFileBytes(tinyBmp());
    for (int i = 0; i < kPictures; ++i) {
      data.CreationPoints()->Clear();
      data.CreationPoints()->AddXY(static_cast<float>(i % 100) * 20, static_cast<float>(i / 100) * 20);
      auto cont = std::make_unique<boardctrl::TContainer>();
      cont->SetMetaClass(boardctrl::TImageMeta::MetaClassInfo());
      cont->Meta()->AssignDesignData(data);
      dynamic_cast<boardctrl::TImageMeta&>(*cont->Meta()).Image()->SetGUID(guid(i));
      cont->EnsureBounds();
      doc.CurrentConts()->Add(std::move(cont));
    }
    std::stringstream out;
    doc.SaveToStream(out);
    return savedFrom(std::move(out).str());
  }();
  return saved;
}

const Saved& NamedObjects() {
  static const Saved saved = [] {
    std::string xml =
        "<TRuvoGraphic FileMode=\"fmePlayMode\" PageIndex=\"0\"><PageList><Items><TRuvoPage/></Items></PageList>"
        "<TReUndoChain Position=\"0\"><Items><TContReUndoOffset OffsetX=\"1\" OffsetY=\"0\"><ObjectsGUID";
    for (int i = 1; i <= kNamedObjects; ++i) xml += " GUID" + std::to_string(i) + "=\"" + guid(i) + "\"";
    xml += "/></TContReUndoOffset></Items></TReUndoChain></TRuvoGraphic>";
    std::vector<std::uint8_t> packed;
    zorv::TZorvSysfn::CompressStream(std::vector<std::uint8_t>(xml.begin(), xml.end()), packed);
    std::vector<std::uint8_t> header;
    platform::PutLe64(header, packed.size());
    platform::PutLe64(header, 0);
    platform::PutLe64(header, 0);
    return savedFrom(std::string(header.begin(), header.end()) + std::string(packed.begin(), packed.end()));
  }();
  return saved;
}

void load(benchmark::State& state, const Saved& saved) {
  for (auto _ : state) {
    std::istringstream in(saved.file);
    boardctrl::TRuvoGraphic doc;
    doc.LoadFromStream(in);
    benchmark::DoNotOptimize(doc.GetPageCount());
  }
  state.counters["file_bytes"] = static_cast<double>(saved.file.size());
}

void loadAndUndoBack(benchmark::State& state, const Saved& saved) {
  for (auto _ : state) {
    std::istringstream in(saved.file);
    boardctrl::TRuvoGraphic doc;
    doc.LoadFromStream(in);
    doc.AddPage();
    doc.ReUndoChain()->Undo();
    benchmark::DoNotOptimize(doc.GetPageCount());
  }
}

void inflate(benchmark::State& state, const Saved& saved) {
  for (auto _ : state) {
    std::vector<std::uint8_t> text;
    zorv::TZorvSysfn::DecompressStream(saved.packed, text);
    benchmark::DoNotOptimize(text.data());
  }
}

void BM_LoadPictures(benchmark::State& state) { load(state, Pictures()); }
void BM_LoadPicturesAndUndoBack(benchmark::State& state) { loadAndUndoBack(state, Pictures()); }
void BM_InflatePicturesXml(benchmark::State& state) { inflate(state, Pictures()); }
void BM_LoadNamedObjects(benchmark::State& state) { load(state, NamedObjects()); }
void BM_InflateNamedObjectsXml(benchmark::State& state) { inflate(state, NamedObjects()); }
BENCHMARK(BM_LoadPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPicturesAndUndoBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflatePicturesXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadNamedObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateNamedObjectsXml)->Unit(benchmark::kMillisecond);

}  // namespace
