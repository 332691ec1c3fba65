#include "boardctrl/canvas/shape_recognition.h"

#include <filesystem>
#include <utility>

#include "base/gdip_fn.h"
#include "boardctrl/model/shape_point_list.h"
#include "platform/debug_output.h"
#include "platform/folders.h"

namespace boardctrl {

namespace {

// Cells the output buffer has beyond the input's.
constexpr std::size_t kOutputSpare = 1000;
// Bytes of the area the library may fill.
constexpr std::size_t kAreaSize = 8;

TRecongenitio* instance = nullptr;

}  // namespace

std::vector<std::int32_t> RecogniserInput(std::span<const zorv::PointF> points) {
  std::vector<std::int32_t> input;
  input.reserve(points.size() * 2 + 1);
  for (const zorv::PointF& p : points) {
    const zorv::Point r = zorv::TZorvGDIPfn::RoundPoint(p.X, p.Y);
    input.push_back(r.X);
    input.push_back(r.Y);
  }
  input.push_back(-1);
  return input;
}

void ReadRecognisedPoints(std::span<const std::int32_t> output, TShapePointList& shape) {
  // The buffer has an odd number of cells: a library that fills it without -1 leaves a last
  // cell with no partner, which is not read.
  for (std::size_t i = 0; i + 1 < output.size() && output[i] != -1; i += 2)
    shape.AddXY(static_cast<float>(output[i]), static_cast<float>(output[i + 1]));
}

TRecongenitio& TRecongenitio::Instance() {
  if (!instance) instance = new TRecongenitio;
  return *instance;
}

void TRecongenitio::FreeInstance() { delete std::exchange(instance, nullptr); }

bool TRecongenitio::IsAvailable() {
  if (recognise_) return true;
  if (!library_.loaded()) {
    // Only from the program's own folder: one it cannot tell has no recognition (never "/").
    const std::string folder = platform::folders::exeDir();
    if (folder.empty()) return false;
    const std::string path = folder + "/" + kLibraryName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;  // not installed: no trace
    library_ = platform::SharedLibrary::load(path);
  }
  if (library_.loaded()) recognise_ = library_.function<TRecogniseFunc>(kEntryName);
  if (recognise_) {
    lastError_.clear();
    return true;
  }
  if (library_.error() != lastError_) {
    lastError_ = library_.error();
    platform::debugOutput("TRecongenitio: " + lastError_);
  }
  // Unloaded again, so that a library replaced in the folder is loaded afresh next time.
  library_.unload();
  return false;
}

bool TRecongenitio::Recognise(const zorv::TZorvPointFList& points, TShapePointList& shape) {
  if (!IsAvailable()) return false;
  try {
    const std::vector<std::int32_t> input = RecogniserInput(points.GetPointArray());
    std::vector<std::int32_t> output(input.size() + kOutputSpare, 0);
    std::uint8_t area[kAreaSize] = {};
    if (recognise_(input.data(), output.data(), area) == 0) return false;
    ReadRecognisedPoints(output, shape);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace boardctrl
