// Pen data packages: the input is a run of [length][payload] pieces, each wrapped into a
// package frame with a good check byte and handed to one decoder, so index gaps, lost lists,
// held slots and record walks all meet outside input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ap_frame.h"
#include "pen_package.h"

namespace {
struct NullListener : quillet::ap::PackageListener {
  void onPenSample(const quillet::ap::PenSample&) override {}
  void onPackageGap(int, int) override {}
  void onPackageLost(int) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NullListener listener;
  quillet::ap::PackageDecoder decoder(listener);
  std::size_t pos = 0;
  while (pos < size) {
    std::size_t length = data[pos++];
    if (length > size - pos) length = size - pos;
    std::vector<std::uint8_t> payload(data + pos, data + pos + length);
    pos += length;
    decoder.onPackageFrame(quillet::ap::buildFrame(quillet::ap::rplPackage, payload));
    if (decoder.resendPayload().size() > 33) __builtin_trap();  // the lost list stays bounded
  }
  return 0;
}
