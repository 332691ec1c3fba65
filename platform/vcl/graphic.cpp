#include <fstream>
#include <string>

#include "platform/safe_save.h"

#include "platform/vcl/graphics.h"

namespace vcl {

ZORV_PUBLISHED(TGraphic)

void CheckGraphicSize(int width, int height, const char* what) {
  if (width < 0 || height < 0 || width > kMaxGraphicSide || height > kMaxGraphicSide ||
      static_cast<std::int64_t>(width) * height > kMaxGraphicPixels)
    throw EInvalidGraphic(std::string(what) + " is too large or has an invalid size");
}

void TGraphic::LoadFromFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EInvalidGraphic("Cannot open file \"" + fileName + "\"");
  LoadFromStream(in);
}

void TGraphic::SaveToFile(const std::string& fileName) const {
  platform::SaveFileSafely(fileName, [this](std::ostream& out) { SaveToStream(out); });
}

void TGraphic::Draw(TCanvas& canvas, const TRect& rect) const { canvas.DrawImage(Raster(), rect); }

void TGraphic::Changed() {
  if (OnChange) OnChange(this);
}

}  // namespace vcl
