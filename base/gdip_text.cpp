#include "base/gdip_fn.h"

#include "platform/gdiplus/font.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace zorv {

SizeF TZorvGDIPfn::MeasureText(const std::u16string& Text, const platform::gdiplus::Graphics& Graphics,
                               const platform::gdiplus::Font& Font,
                               const platform::gdiplus::StringFormat* StringFormat) {
  // A layout of zero width and height places no limit on the text.
  const platform::gdiplus::Graphics::TextMetrics m = Graphics.measureString(Text, Font, {0, 0, 0, 0}, StringFormat);
  return {m.bounds.Width, m.bounds.Height};
}

SizeF TZorvGDIPfn::MeasureText(const std::u16string& Text, const platform::gdiplus::Font& Font) {
  struct Measuring {
    platform::gdiplus::Bitmap scratch{1, 1};
    platform::gdiplus::Graphics graphics{scratch};
  };
  thread_local Measuring measuring;
  return MeasureText(Text, measuring.graphics, Font);
}

}  // namespace zorv
