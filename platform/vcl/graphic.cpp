#include <optional>
#include <sstream>
#include <string>

#include "platform/read_file.h"
#include "platform/safe_save.h"

#include "platform/vcl/graphics.h"

namespace vcl {

ZORV_PUBLISHED(TGraphic)

void CheckGraphicSize(int width, int height, const char* what) {
  if (width < 0 || height < 0 || width > kMaxGraphicSide || height > kMaxGraphicSide ||
      static_cast<std::int64_t>(width) * height > kMaxGraphicPixels)
    throw EInvalidGraphic(std::string(what) + " is too large or has an invalid size");
}

std::string ReadPictureFile(const std::string& fileName) {
  std::string why;
  std::optional<std::string> bytes = platform::ReadRegularFile(fileName, kMaxPictureFileBytes, &why);
  if (!bytes) throw EInvalidGraphic("Cannot open file \"" + fileName + "\": " + why);
  return std::move(*bytes);
}

void TGraphic::LoadFromFile(const std::string& fileName) {
  std::istringstream in(ReadPictureFile(fileName));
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
