#pragma once
// TStrokeMeta: one Chinese character drawn from the contours of its glyph in a KaiTi face
// ("楷体_GB2312"), filled and outlined in the character colour in the largest square centred
// in the meta's rectangle. Its alpha is the colour's; Color keeps the alpha and Alpha keeps
// the colour.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "base/pen_ex.h"
#include "boardctrl/metas/ttf_char.h"
#include "boardctrl/model/path_metas.h"

namespace boardctrl {

class TStrokeMeta : public TBaseRectMeta {
  BOARD_META(TStrokeMeta, TBaseRectMeta)
 public:
  static constexpr const char* kKaiTiFontName = "楷体_GB2312";
  static constexpr const char* kKaiTiFontFile = "simkaiGB2312.ttf";

  // Makes sure of the KaiTi face first (EnsureKaiTiFont).
  explicit TStrokeMeta(TContainer* owner);

  char16_t GetChar() const { return glyph_->GetChar(); }
  // A change rebuilds the strokes.
  void SetChar(char16_t value) { glyph_->SetChar(value); }
  // A TColor (red in the low byte) of the character colour's red, green and blue.
  std::int32_t GetColor() const;
  void SetColor(std::int32_t value);
  zorv::TZorvPenEx* CharPen() const { return charPen_.get(); }
  const TTTFChar& Glyph() const { return *glyph_; }

  // The alpha of the character colour.
  std::uint8_t GetAlpha() const override;
  void SetAlpha(std::uint8_t alpha) override;
  // The character filled and outlined into TargetSquare.
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // The base, then Char and Color from the formats' StrokeChar and StrokeColor.
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;
  // The base, united with the paint rectangle.
  void GetHitRegion(platform::gdiplus::Region& region, bool includeFill) override;

  // The largest square centred in the paint rectangle, its corners rounded half to even.
  zorv::TRect TargetSquare() const;

  // Once per run: unless the font list has "楷体_GB2312" already, the file "simkaiGB2312.ttf"
  // of the program's folder is added for the process when it is there.
  static void EnsureKaiTiFont();
  // The same with another folder (the program's folder in EnsureKaiTiFont); true when the run
  // has added the file, now or before.
  static bool EnsureKaiTiFontIn(const std::filesystem::path& folder);
  // At program end: the added file is removed again.
  static void ReleaseKaiTiFont();

 private:
  std::unique_ptr<zorv::TZorvPenEx> charPen_;
  std::unique_ptr<TTTFChar> glyph_;
};

}  // namespace boardctrl
