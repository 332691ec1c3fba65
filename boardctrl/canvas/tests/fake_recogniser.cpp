// A stand-in for the outside shape-recognition library: it answers what a test set and keeps
// the last input it was given. Tests load the same file to reach the setters. Built a second
// time without its entry point (FAKE_RECOGNISER_NO_ENTRY) for the missing-export case.

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

enum class Mode : int { Answer = 0, FillBuffer = 1, Throw = 2 };

struct State {
  bool answer = false;
  int answerByte = -1;  // when 0 to 255: the raw byte answered instead of `answer`
  Mode mode = Mode::Answer;
  std::vector<std::int32_t> reply;  // written to the output as it stands
  std::vector<std::int32_t> lastInput;
  bool outputWasZero = false;
  int calls = 0;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

// Mode 0: write `reply` (count cells) to the output and answer `answer`. Mode 1: fill the whole
// output buffer with pairs (i, i + 1) and no -1, answer true. Mode 2: throw a C++ exception.
FAKE_EXPORT void FakeRecogniserSet(int mode, bool answer, const std::int32_t* reply, int count) {
  State& s = state();
  s.mode = static_cast<Mode>(mode);
  s.answer = answer;
  s.reply.assign(reply, reply + std::max(count, 0));
}

// The answer as a raw 8-bit value (a library may answer any non-zero byte for true); -1
// returns to the Boolean of FakeRecogniserSet.
FAKE_EXPORT void FakeRecogniserAnswerByte(int byte) { state().answerByte = byte; }

FAKE_EXPORT void FakeRecogniserReset() { state() = State{}; }

// Copies up to `capacity` cells of the last input (its -1 included); returns its cell count.
FAKE_EXPORT int FakeRecogniserLastInput(std::int32_t* cells, int capacity) {
  const State& s = state();
  std::copy_n(s.lastInput.begin(), std::min<std::size_t>(s.lastInput.size(), std::max(capacity, 0)), cells);
  return static_cast<int>(s.lastInput.size());
}

// Whether the output buffer of the last call held zeros in all of its 2n + 1001 cells.
FAKE_EXPORT bool FakeRecogniserOutputWasZero() { return state().outputWasZero; }
FAKE_EXPORT int FakeRecogniserCalls() { return state().calls; }

#ifndef FAKE_RECOGNISER_NO_ENTRY
// Declared with a byte result (as a C bool is passed) so that any answer byte can be given.
FAKE_EXPORT std::uint8_t Recognise(const std::int32_t* input, std::int32_t* output, std::uint8_t* area) {
  State& s = state();
  ++s.calls;
  s.lastInput.clear();
  for (const std::int32_t* p = input;; ++p) {
    s.lastInput.push_back(*p);
    if (*p == -1 && s.lastInput.size() % 2 == 1) break;  // the end mark stands where an x would
  }
  // The buffer is documented as input length + 1000 cells: read (and, below, write) all of it,
  // so a shorter buffer shows under the address sanitizer.
  const std::size_t outputCells = s.lastInput.size() + 1000;
  s.outputWasZero = std::all_of(output, output + outputCells, [](std::int32_t c) { return c == 0; });
  std::fill_n(area, 8, 0xAB);
  switch (s.mode) {
    case Mode::Throw:
      throw std::runtime_error("recogniser failed");
    case Mode::FillBuffer:
      for (std::size_t i = 0; i < outputCells; ++i) output[i] = static_cast<std::int32_t>(i);
      return 1;
    case Mode::Answer:
      break;
  }
  std::copy_n(s.reply.begin(), std::min(s.reply.size(), outputCells), output);
  return s.answerByte >= 0 ? static_cast<std::uint8_t>(s.answerByte) : s.answer;
}
#endif
