// Voice blocks of 640 bytes on their way to a remote client: made into a JSON message (Base64
// of the audio), framed and queued, beside the Base64 encoding of the same blocks alone.
// Goal: queueing costs at most 3 times the encoding.
#include <benchmark/benchmark.h>

#include <vector>

#include "keypadsdk/json_base.h"
#include "keypadsdk/remote_frame.h"
#include "keypadsdk/remote_outbox.h"

namespace {

std::vector<unsigned char> voiceBlock() {
  std::vector<unsigned char> b(640);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(i * 131 + 7);
  return b;
}

void BM_Base64OfVoiceBlock(benchmark::State& state) {
  const auto block = voiceBlock();
  for (auto _ : state) benchmark::DoNotOptimize(keypad::base64Encode(block.data(), block.size()));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Base64OfVoiceBlock);

void BM_VoiceBlockQueuedAndFramed(benchmark::State& state) {
  const auto block = voiceBlock();
  keypad::setRemotePrintQuiet(true);
  keypad::RemoteOutbox outbox(1 << 20);
  std::size_t queued = 0;
  for (auto _ : state) {
    keypad::queueVoiceBlock(outbox, 7, "0001234567", 16000, 16, 1, block.data(), static_cast<int>(block.size()), 0);
    if (++queued == 4096) {  // a client's acknowledgements empty the queue as it goes
      state.PauseTiming();
      outbox.clear();
      queued = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VoiceBlockQueuedAndFramed);

}  // namespace
