#pragma once
// TRecongenitio: the outside shape-recognition library of the picture-identify pen. The
// library ("libRecognition.so") is looked for in the program's folder only, by full path, and
// bound on first use; when the file or its entry point is missing, the next call tries again,
// so a library copied in later is taken up by the next stroke.
//
// The entry point: extern "C" bool Recognise(const int32_t* input, int32_t* output,
// uint8_t* area). Its 8-bit answer is taken as a byte: any non-zero value is true (a C++ bool
// holding another value than 0 or 1 would be read as the compiler pleases). Input: x0, y0,
// x1, y1, ... of the stroke, each rounded to the nearest integer (halves to even), then -1
// (2n + 1 cells). Output: a zero-filled buffer of 2n + 1001 cells, where the library writes
// the shape's points as x, y pairs ended by -1. Area: 8 zero bytes the library may fill; they
// are not read.
//
// One instance per process, made on first use and freed explicitly (which unloads the library).
// Main thread only.

#include <cstdint>
#include <span>
#include <vector>

#include "base/gdip_types.h"
#include "platform/shared_library.h"

namespace zorv {
class TZorvPointFList;
}

namespace boardctrl {

class TShapePointList;

class TRecongenitio {
 public:
  static constexpr const char* kLibraryName = "libRecognition.so";
  static constexpr const char* kEntryName = "Recognise";
  // Called through a byte result, which is passed as the library's bool is.
  using TRecogniseFunc = std::uint8_t (*)(const std::int32_t* input, std::int32_t* output, std::uint8_t* area);

  // The instance, made on first use.
  static TRecongenitio& Instance();
  // Frees the instance and unloads the library; the next Instance() starts afresh.
  static void FreeInstance();

  // Loads and binds the library when not bound yet; whether Recognise is bound.
  bool IsAvailable();
  // True when the library recognised a shape: its points are then appended to `shape`
  // (ClosedFigure untouched). False when the library is missing, answers false or throws.
  bool Recognise(const zorv::TZorvPointFList& points, TShapePointList& shape);

  TRecongenitio(const TRecongenitio&) = delete;
  TRecongenitio& operator=(const TRecongenitio&) = delete;

 private:
  TRecongenitio() = default;
  ~TRecongenitio() = default;

  platform::SharedLibrary library_;
  TRecogniseFunc recognise_ = nullptr;
  std::string lastError_;  // the last load or bind failure traced, so a retry traces only news
};

// The library's input for a stroke: the points rounded (halves to even, kept within int32),
// then -1.
std::vector<std::int32_t> RecogniserInput(std::span<const zorv::PointF> points);
// Appends the x, y pairs of a library answer to `shape` until an x of -1 or until fewer than
// two cells remain.
void ReadRecognisedPoints(std::span<const std::int32_t> output, TShapePointList& shape);

}  // namespace boardctrl
