// Saving and loading a list of 100,000 persisted strokes through the property tables, beside
// pugixml alone building and parsing the same document with hand-written code (the floor).
// Goal: the load within 1.5x of pugixml alone (BM_LoadOverPugixml alternates both in one run
// and gives the ratio of CPU time).
//
// Method: release build (RelWithDebInfo); GLIBC_TUNABLES=glibc.malloc.mmap_threshold=
// 4294967296:glibc.malloc.trim_threshold=4294967296 so that the freed memory stays with the
// process (on this machine faulting pages in again made every row up to ten times slower, as
// the heap happened to be).
//
// Latest (one run at load 9 on 8 cores): load 89.8 ms against pugixml alone 64.4 ms,
// load_over_pugixml 1.39. What is left above pugixml alone is the objects made (a stroke, its
// brush and their texts), the tables' walk through the platform's XML handles (each step a few
// calls into the pugixml library) and each kind's own checks on its text.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <time.h>

#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/float_text.h"
#include "base/testing/persist_test_classes.h"

namespace {

using namespace persisttest;
constexpr int kItems = 100000;

void fill(TTestStrokeList& list) {
  for (int i = 0; i < kItems; ++i) {
    auto s = std::make_unique<TTestStroke>();
    s->PenColor = 0xFF000000u + static_cast<unsigned>(i);
    s->PenType = static_cast<TPenType>(i % 3);
    s->PenWidth = 1.5f + static_cast<float>(i % 10);
    s->Caption = "stroke " + std::to_string(i);
    s->Stamp = 1700000000000LL + i;
    s->Ratio = i / 7.0;
    list.Add(std::move(s));
  }
}

const TTestStrokeList& sourceList() {
  static TTestStrokeList list;
  if (list.Count() == 0) fill(list);
  return list;
}

const std::string& savedText() {
  static const std::string text = const_cast<TTestStrokeList&>(sourceList()).SaveToString(zorv::TBaseFlavour::Hubdeck);
  return text;
}

void BM_PersistSave(benchmark::State& state) {
  auto& list = const_cast<TTestStrokeList&>(sourceList());
  for (auto _ : state) benchmark::DoNotOptimize(list.SaveToString(zorv::TBaseFlavour::Hubdeck));
  state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_PersistLoad(benchmark::State& state) {
  const std::string& text = savedText();
  for (auto _ : state) {
    TTestStrokeList list;
    list.LoadFromString(text);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}

// This thread's CPU time in seconds.
double threadSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// --- The floor: the same document with pugixml and plain structs.

struct PlainStroke {
  std::uint32_t penColor;
  int penType;
  float penWidth;
  bool visible;
  std::string caption;
  std::string styles;
  std::int64_t stamp;
  double ratio;
  int hotKey;
  std::string guid;
  std::uint32_t brushColor;
  bool hatched;
};

const char* const kPenTypes[] = {"ptNormal", "ptHighlight", "ptEraser"};

std::vector<PlainStroke> plainStrokes() {
  std::vector<PlainStroke> out;
  for (int i = 0; i < sourceList().Count(); ++i) {
    const auto* s = sourceList()[i];
    out.push_back({s->PenColor, s->PenType, s->PenWidth, s->Visible, s->Caption, "fsBold", s->Stamp, s->Ratio,
                   s->HotKey, s->GetGUID(), s->Brush()->SolidColor, s->Brush()->Hatched});
  }
  return out;
}

std::string pugiSave(const std::vector<PlainStroke>& strokes) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("TTestStrokeList");
  root.append_attribute("SelectedIndex") = -1;
  pugi::xml_node items = root.append_child("Items");
  for (const PlainStroke& s : strokes) {
    pugi::xml_node e = items.append_child("TTestStroke");
    e.append_attribute("Caption") = s.caption.c_str();
    e.append_attribute("GUID") = s.guid.c_str();
    e.append_attribute("HotKey") = s.hotKey;
    e.append_attribute("PenColor") = static_cast<int>(s.penColor);
    e.append_attribute("PenType") = kPenTypes[s.penType];
    e.append_attribute("PenWidth") = zorv::FloatToStr(s.penWidth).c_str();
    e.append_attribute("Ratio") = zorv::FloatToStr(s.ratio).c_str();
    e.append_attribute("Stamp") = static_cast<long long>(s.stamp);
    e.append_attribute("Styles") = s.styles.c_str();
    e.append_attribute("Visible") = s.visible ? "True" : "False";
    pugi::xml_node b = e.append_child("Brush");
    b.append_attribute("Hatched") = s.hatched ? "True" : "False";
    b.append_attribute("SolidColor") = static_cast<int>(s.brushColor);
  }
  struct Writer : pugi::xml_writer {
    std::string out;
    void write(const void* d, size_t n) override { out.append(static_cast<const char*>(d), n); }
  } w;
  w.out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  doc.save(w, "  ", pugi::format_indent | pugi::format_no_declaration);
  return w.out;
}

std::vector<PlainStroke> pugiLoad(const std::string& text) {
  pugi::xml_document doc;
  doc.load_buffer(text.data(), text.size());
  std::vector<PlainStroke> out;
  for (pugi::xml_node e : doc.document_element().child("Items").children()) {
    PlainStroke s{};
    s.caption = e.attribute("Caption").value();
    s.guid = e.attribute("GUID").value();
    s.hotKey = e.attribute("HotKey").as_int();
    s.penColor = static_cast<std::uint32_t>(e.attribute("PenColor").as_int());
    std::string_view type = e.attribute("PenType").value();
    for (int k = 0; k < 3; ++k)
      if (type == kPenTypes[k]) s.penType = k;
    s.penWidth = static_cast<float>(std::strtod(e.attribute("PenWidth").value(), nullptr));
    s.ratio = std::strtod(e.attribute("Ratio").value(), nullptr);
    s.stamp = e.attribute("Stamp").as_llong();
    s.styles = e.attribute("Styles").value();
    s.visible = std::string_view(e.attribute("Visible").value()) == "True";
    pugi::xml_node b = e.child("Brush");
    s.hatched = std::string_view(b.attribute("Hatched").value()) == "True";
    s.brushColor = static_cast<std::uint32_t>(b.attribute("SolidColor").as_int());
    out.push_back(std::move(s));
  }
  return out;
}

void BM_PugixmlAloneSave(benchmark::State& state) {
  std::vector<PlainStroke> strokes = plainStrokes();
  for (auto _ : state) benchmark::DoNotOptimize(pugiSave(strokes));
  state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_PugixmlAloneLoad(benchmark::State& state) {
  const std::string& text = savedText();
  for (auto _ : state) benchmark::DoNotOptimize(pugiLoad(text));
  state.SetItemsProcessed(state.iterations() * kItems);
}

// Loading through the property tables and pugixml alone, alternated in one run (the machine's
// load moves both alike); the counter "load_over_pugixml" is their ratio of CPU time.
void BM_LoadOverPugixml(benchmark::State& state) {
  const std::string& text = savedText();
  double ours = 0, alone = 0;
  for (auto _ : state) {
    const double t0 = threadSeconds();
    {
      TTestStrokeList list;
      list.LoadFromString(text);
      benchmark::DoNotOptimize(list.Count());
    }
    const double t1 = threadSeconds();
    benchmark::DoNotOptimize(pugiLoad(text));
    const double t2 = threadSeconds();
    ours += t1 - t0;
    alone += t2 - t1;
  }
  state.counters["load_ms"] = 1000 * ours / double(state.iterations());
  state.counters["pugixml_ms"] = 1000 * alone / double(state.iterations());
  state.counters["load_over_pugixml"] = alone > 0 ? ours / alone : 0;
}

}  // namespace

BENCHMARK(BM_PersistSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlAloneSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PersistLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlAloneLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadOverPugixml)->Unit(benchmark::kMillisecond)->Iterations(20);
