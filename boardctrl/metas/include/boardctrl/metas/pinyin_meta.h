#pragma once
// TPinyinMeta: Chinese text with the pinyin of every character above it, line by line, each
// character in a cell as wide as the wider of the two and both centred in it. The readings
// travel with the meta (PYDict); a document's meta with text but no PYDict element gets them
// looked up once while it loads (TFELanguageProxy).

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

// One character's cell: the pinyin on top, the character below.
struct TPinyinCell {
  char16_t Char = 0;  // the first UTF-16 unit, by which the dictionary knows the character
  std::u16string Text;  // the character drawn: one unit, or the pair of one outside the BMP
  std::string Pinyin;
  platform::gdiplus::RectF PinyinRect;
  platform::gdiplus::RectF CharRect;
};

class TPinyinMeta : public TBaseRectMeta {
  BOARD_META(TPinyinMeta, TBaseRectMeta)
 public:
  explicit TPinyinMeta(TContainer* owner);

  zorv::TZorvFontEx* FontEx() const { return fontEx_.get(); }
  TPYDict* PYDict() const { return pyDict_.get(); }
  // The lines joined, each followed by CR LF; setting splits at CR LF, LF or CR.
  std::string GetText() const { return lines_->Text(); }
  void SetText(const std::string& value) { lines_->SetText(value); }
  const vcl::TStringList& Lines() const { return *lines_; }
  // "Tahoma" at half of FontEx's size, following every change of FontEx.
  const zorv::TZorvFontEx& PinyinFontEx() const { return *pinyinFontEx_; }

  // The alpha of FontEx's brush, which paints both the characters and the pinyin.
  std::uint8_t GetAlpha() const override;
  void SetAlpha(std::uint8_t alpha) override;
  // The lines from the rectangle's top-left corner down, clipped to the rectangle.
  void Draw(platform::gdiplus::Graphics& graphics, std::uint32_t flags) override;
  // The base, then PinyinText, PYDict and PinyinFontEx (as FontEx) of the formats.
  void AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) override;
  // The base, united with the paint rectangle.
  void GetHitRegion(platform::gdiplus::Region& region, bool includeFill) override;
  // The base, then the readings of the text's characters when the element had no PYDict.
  void LoadFromXmlNode(platform::XmlNode node) override;

  // The cells of one line at (x, y) as Draw places them (an empty line is one blank), and
  // the line's height: the tallest pinyin-and-character pair.
  std::vector<TPinyinCell> LayoutLine(const platform::gdiplus::Graphics& graphics, const std::string& line, float x,
                                      float y, float& height) const;

 private:
  void FontChanged();
  std::unique_ptr<zorv::TZorvFontEx> fontEx_;
  std::unique_ptr<TPYDict> pyDict_;
  std::unique_ptr<vcl::TStringList> lines_;
  std::unique_ptr<zorv::TZorvFontEx> pinyinFontEx_;
  std::unique_ptr<zorv::TZorvStringFormatEx> stringFormat_;
};

}  // namespace boardctrl
