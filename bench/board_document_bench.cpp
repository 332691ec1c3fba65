// A board document of 10 pages x 200 pen strokes x 50 points: saving it (XML, zlib level 9,
// bundle) and loading it (inflate, parse, pages), each beside zlib alone compressing at level 9
// and inflating the same XML text in the same run (goal: each within 1.5x of zlib alone).
//
// Latest, save (release build, CPU, load 16-20 on 8 cores, malloc kept from returning memory as
// in persist_xml_bench.cpp): 348-396 ms against zlib alone 272-293 ms (1.28-1.35x: met). The
// XML goes through deflate as it is written, and the saved state's fingerprint hashes the
// pages' XML as it is written (no second serialisation of the pages).

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/sys_fn.h"
#include "boardctrl/document/ruvo_graphic.h"
#include "boardctrl/metas/board_classes.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/pen_states.h"

namespace {

constexpr int kPages = 10, kStrokes = 200, kPoints = 50;

struct Fixture {
  boardctrl::TRuvoGraphic doc;
  std::string file;
  std::vector<std::uint8_t> xml, packed;
};

Fixture& TheDocument() {
  static const std::unique_ptr<Fixture> fixture = [] {
    boardctrl::RegisterBoardClasses();
    auto f = std::make_unique<Fixture>();
    boardctrl::TRuvoDesignData& data = f->doc.Pens().Designs().Current();
    const boardctrl::TMetaClass& pen = boardctrl::TNormalPenMeta::MetaClassInfo();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(0, 1000), step(-6, 6);
    boardctrl::TNoUndoScope noUndo(f->doc);
    for (int p = 0; p < kPages; ++p) {
      if (p > 0) f->doc.AddPage();
      for (int s = 0; s < kStrokes; ++s) {
        data.CreationPoints()->Clear();
        float x = at(rng), y = at(rng);
        for (int i = 0; i < kPoints; ++i) data.CreationPoints()->AddXY(x += step(rng), y += step(rng));
        auto cont = std::make_unique<boardctrl::TContainer>();
        cont->SetMetaClass(pen);
        cont->Meta()->AssignDesignData(data);
        cont->EnsureBounds();
        f->doc.CurrentConts()->Add(std::move(cont));
      }
    }
    std::stringstream out;
    f->doc.SaveToStream(out);
    f->file = std::move(out).str();
    const std::string text = f->doc.SaveToString(zorv::TBaseFlavour::Annotation);
    f->xml.assign(text.begin(), text.end());
    zorv::TZorvSysfn::CompressStream(f->xml, f->packed);
    return f;
  }();
  return *fixture;
}

void BM_DocumentSave(benchmark::State& state) {
  Fixture& f = TheDocument();
  for (auto _ : state) {
    std::stringstream out;
    f.doc.SaveToStream(out);
    benchmark::DoNotOptimize(out.tellp());
  }
  state.counters["xml_bytes"] = static_cast<double>(f.xml.size());
  state.counters["file_bytes"] = static_cast<double>(f.file.size());
}
BENCHMARK(BM_DocumentSave)->Unit(benchmark::kMillisecond);

void BM_ZlibCompressXml(benchmark::State& state) {
  Fixture& f = TheDocument();
  for (auto _ : state) {
    std::vector<std::uint8_t> packed;
    zorv::TZorvSysfn::CompressStream(f.xml, packed);
    benchmark::DoNotOptimize(packed.data());
  }
}
BENCHMARK(BM_ZlibCompressXml)->Unit(benchmark::kMillisecond);

void BM_DocumentLoad(benchmark::State& state) {
  Fixture& f = TheDocument();
  for (auto _ : state) {
    std::istringstream in(f.file);
    boardctrl::TRuvoGraphic doc;
    doc.LoadFromStream(in);
    benchmark::DoNotOptimize(doc.GetPageCount());
  }
}
BENCHMARK(BM_DocumentLoad)->Unit(benchmark::kMillisecond);

void BM_ZlibInflateXml(benchmark::State& state) {
  Fixture& f = TheDocument();
  for (auto _ : state) {
    std::vector<std::uint8_t> text;
    zorv::TZorvSysfn::DecompressStream(f.packed, text);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_ZlibInflateXml)->Unit(benchmark::kMillisecond);

}  // namespace
