#pragma once
// TEngPhoneticsMeta: English text word by word, with each word's transcription from the
// meta's own dictionary written "[...]" above it. Lines are cut into words at every blank (two
// blanks make an empty column one blank wide), each column as wide as the wider of word and
// transcription; words are not wrapped, the rectangle clips them. The transcriptions have
// their own font (Tahoma, opaque black) at half the words' size, and keep their colour when
// the meta's alpha changes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/font_ex.h"
#include "base/string_format_ex.h"
#include "boardctrl/model/path_metas.h"
#include "boardctrl/model/pinyin_dict.h"
#include "platform/vcl/strings.h"

namespace boardctrl {

// One word's column: the transcription on top, the word below.
struct TPhoneticColumn {
  std::string Word;
  std::string Phonetic;  // "[...]", or empty when the dictionary has none
  platform::gdiplus::RectF PhoneticRect;
  platform::gdiplus::RectF WordRect;
};

class TEngPhoneticsMeta : public TBaseRectMeta {
  BOARD_META(TEngPhoneticsMeta, TBaseRectMeta)
 public:
  explicit TEngPhoneticsMeta(TContainer* owner);

  zorv::TZorvFontEx* FontEx() const { return fontEx_.get(); }
  TEngPhoneticDict* EngPhoneticDict() const { return engPhoneticDict_.get(); }
  // The lines joined, each followed by CR LF; setting splits at CR LF, LF or CR.
  std::string GetText() const { return lines_->Text(); }
  void SetText(const std::string& value) { lines_->SetText(value); }
  const vcl::TStringList& Lines() const { return *lines_; }
  // Not persisted: the wrapper's defaults but for its size, half of FontEx's.
  const zorv::TZorvFontEx& PhoneticFontEx() const { return *phoneticFontEx_; }

  // The alpha of FontEx's brush (the words only).
  std::uint8_t GetAlpha() const override;
  void SetAlpha(std::uint8_t alpha) override;
  // The lines from the rectangle's top-left corner down, clipped to the rectangle.
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // The base, then EngText, EngPhoneticDict and EngFontEx of the formats.
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;
  // The base, united with the paint rectangle.
  void GetHitRegion(platform::gdiplus::Region& region, bool includeFill) override;

  // The columns of one line at (x, y) as DrawLine places them.
  std::vector<TPhoneticColumn> LayoutLine(const platform::gdiplus::Graphics& graphics, const std::string& line,
                                          float x, float y) const;
  // The line's height, whatever its words: that of "[" in the transcriptions' font and of "A"
  // in the words' font.
  float LineHeight(const platform::gdiplus::Graphics& graphics) const;
  // Draws the line at (x, y); returns LineHeight.
  float DrawLine(platform::gdiplus::Graphics& graphics, const std::string& line, float x, float y);

 private:
  void FontChanged();
  std::unique_ptr<zorv::TZorvFontEx> fontEx_;
  std::unique_ptr<TEngPhoneticDict> engPhoneticDict_;
  std::unique_ptr<vcl::TStringList> lines_;
  std::unique_ptr<zorv::TZorvFontEx> phoneticFontEx_;
  std::unique_ptr<zorv::TZorvStringFormatEx> stringFormat_;
};

}  // namespace boardctrl
