#pragma once
// A custom line cap made of a fill path and/or a stroke path, in cap units that are scaled by
// the pen width: the cap's origin sits on the line's end point and its negative Y axis runs
// back along the line. The layer draws and widens custom caps itself, so it keeps the paths.

#include <memory>
#include <optional>

#include "platform/gdiplus/handle.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/types.h"

namespace platform::gdiplus {

class CustomLineCap {
 public:
  CustomLineCap(const Path* fillPath, const Path* strokePath, LineCap baseCap = LineCapFlat, float baseInset = 0);

  const std::optional<Path>& fillPath() const { return fill_; }
  const std::optional<Path>& strokePath() const { return stroke_; }
  LineCap baseCap() const { return baseCap_; }
  float baseInset() const { return baseInset_; }
  LineJoin strokeJoin() const { return strokeJoin_; }
  void setStrokeJoin(LineJoin join);

  flat::GpCustomLineCap* native() const { return native_.get(); }

 private:
  std::optional<Path> fill_;
  std::optional<Path> stroke_;
  LineCap baseCap_;
  float baseInset_;
  LineJoin strokeJoin_ = LineJoinMiter;
  detail::Handle<flat::GpCustomLineCap, flat::GdipCloneCustomLineCap, flat::GdipDeleteCustomLineCap> native_;
};

}  // namespace platform::gdiplus
