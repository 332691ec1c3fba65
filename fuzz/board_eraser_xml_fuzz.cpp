// A meta's eraser strokes read from a document: any XML as an eraser stack, then its region,
// the moves a meta makes, an eraser's move over it (a segment pushed, a part of it painted, the
// segment dropped at the release), and a save that must read back to the same strokes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/line_f.h"
#include "boardctrl/model/eraser_point_list.h"
#include "platform/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  boardctrl::TEraserPointListStack stack;
  try {
    stack.LoadFromString(text);
  } catch (const platform::EXmlError&) {
    return 0;  // not well-formed XML
  }
  const platform::gdiplus::RectF whole = stack.GetRegion().bounds();
  stack.GetRegionWithin(whole, {whole.X + whole.Width / 4, whole.Y + whole.Height / 4, whole.Width / 2, whole.Height / 2});
  zorv::TZorvPointFList segment;
  if (stack.Count() > 0 && stack.Items(0).Points.Count() > 0) segment.AddPoint(stack.Items(0).Points.LastPoint());
  segment.AddPoint({whole.X + whole.Width / 2, whole.Y + whole.Height / 2});
  stack.Push(segment, boardctrl::emPen, 8);
  stack.GetRegionWithin(whole, {whole.X, whole.Y, whole.Width / 3, whole.Height / 3});
  stack.Pop();
  stack.GetRegion();
  stack.Offset(3, -2);
  stack.GetRegion();
  stack.Zoom(zorv::TZorvLineF({0, 0}, {0, 10}), boardctrl::TEraserWidthZoom::ScaleWidth, -1.5f);
  stack.Rotate(0.7f);
  stack.GetRegion();
  boardctrl::TEraserPointListStack back;
  back.LoadFromString(stack.SaveToString(zorv::TBaseFlavour::Annotation));
  if (back.Count() != stack.Count()) std::abort();
  for (int i = 0; i < stack.Count(); ++i)
    if (back.Items(i).EraseMode != stack.Items(i).EraseMode || back.Items(i).Points.Count() != stack.Items(i).Points.Count())
      std::abort();
  back.GetRegion();
  return 0;
}
