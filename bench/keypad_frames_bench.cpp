// Frames cut from a long base-station byte stream per second, beside a plain copy of the
// same bytes as the floor.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "keypadsdk/base_frame.h"

namespace {

// A captured-like stream: keypad reports and answers of the usual sizes, read in 1200-byte chunks.
std::vector<std::uint8_t> makeStream(std::size_t frames) {
  std::mt19937 rng(7);
  std::vector<std::uint8_t> s;
  for (std::size_t i = 0; i < frames; ++i) {
    std::uint8_t L = (i % 3 == 0) ? 0x3C : 0x1F;
    std::uint8_t head[] = {0xF5, 0xAA, 0xAA, L, static_cast<std::uint8_t>(i % 2 ? 0xE0 : 0xE1), 1, 5};
    s.insert(s.end(), head, head + sizeof head);
    for (int k = 3; k < L; ++k) s.push_back(static_cast<std::uint8_t>(rng()));
  }
  return s;
}

const std::vector<std::uint8_t>& stream() {
  static const auto s = makeStream(20000);
  return s;
}

void BM_SplitFrames(benchmark::State& state) {
  const auto& s = stream();
  std::size_t frames = 0;
  keypad::BaseFrame slot;
  for (auto _ : state) {
    keypad::FrameSplitter splitter;
    for (std::size_t i = 0; i < s.size(); i += 1200) {
      splitter.feed(s.data() + i, std::min<std::size_t>(1200, s.size() - i), keypad::FrameSplitter::Source::Stream,
                    [&](const std::uint8_t* f, std::size_t n) {
                      std::memcpy(slot.data.data(), f, n);
                      slot.length = static_cast<std::int32_t>(n);
                      ++frames;
                    });
    }
    benchmark::DoNotOptimize(slot);
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.size()));
}
BENCHMARK(BM_SplitFrames);

void BM_MemcpySameBytes(benchmark::State& state) {
  const auto& s = stream();
  std::vector<std::uint8_t> out(s.size());
  for (auto _ : state) {
    std::memcpy(out.data(), s.data(), s.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.size()));
}
BENCHMARK(BM_MemcpySameBytes);

}  // namespace
