#pragma once
// TRuvoFormats: the drawing formats of one pen id: its two pen sets and the pen set of lines
// and shapes, the fill brush, the eraser, the fonts and dictionaries of the language tools and
// the styles of the next line, shape or inserted object. Persisted by its published
// properties; RestoreDef (run by the constructor) gives the defaults.

#include <cstdint>
#include <memory>
#include <string>

#include "base/brush_ex.h"
#include "base/font_ex.h"
#include "base/pen_ex.h"
#include "boardctrl/foundation/pen_data.h"
#include "boardctrl/foundation/ruvo_types.h"
#include "boardctrl/model/pinyin_dict.h"

namespace boardctrl {

class TRuvoFormats : public zorv::TXmlPersistent {
  ZORV_CLASS(TRuvoFormats, zorv::TXmlPersistent)

 public:
  TRuvoFormats();
  ~TRuvoFormats() override;

  std::int32_t BigEraserSize = 100;
  std::int32_t SmallEraserSize = 50;
  zorv::TZorvBrushEx* BrushEx() const { return brushEx_.get(); }
  // Copies the brush, then Changed.
  void SetBrushEx(zorv::TZorvBrushEx* value);
  zorv::TZorvFontEx* EngFontEx() const { return engFontEx_.get(); }
  TEngPhoneticDict* EngPhoneticDict() const { return engPhoneticDict_.get(); }
  std::string EngText;
  zorv::TZorvPenEx* EraserPen() const { return eraserPen_.get(); }
  void SetEraserPen(zorv::TZorvPenEx* value);
  TEraserTypeEnum GetEraserType() const { return eraserType_; }
  // Changed only when different.
  void SetEraserType(TEraserTypeEnum value);
  std::string FlashFileName;
  std::string GifFileName;
  TFloodFillMode FloodFillMode = ffmOverwrite;
  zorv::TZorvFontEx* FontEx() const { return fontEx_.get(); }
  void SetFontEx(zorv::TZorvFontEx* value);
  bool GroupIconEnabled = true;
  TInsertObjectEnum InsertObject = ioeNone;
  TLinkLineType LinkLineType = lltBeeLine;
  std::string MovieFileName;
  std::string AduioFileName;  // the stored name keeps its spelling
  TRuvoPenData* PenData1() const { return penData1_.get(); }
  TRuvoPenData* PenData2() const { return penData2_.get(); }
  TRuvoPenData* ShapePenData() const { return shapePenData_.get(); }
  zorv::TZorvFontEx* PinyinFontEx() const { return pinyinFontEx_.get(); }
  std::string PinyinText;
  bool PressShift = false;  // creation snaps as with the shift key held
  TPYDict* PYDict() const { return pyDict_.get(); }
  TShapeStyleEnum ShapeStyle = sseRectangle;
  bool ShowRuler = false;
  std::int32_t SplitterPointCount = 0;
  char16_t StrokeChar = u'\u6C38';
  std::uint32_t StrokeColor = 0;

  // Not persisted: the size of a new regular polygon and of a new table.
  int PolygonSides = 5;
  int TableRows = 4;
  int TableColumns = 5;

  // The defaults, inside the trace section "TRuvoFormats.RestoreDef".
  void RestoreDef();
  // The eraser pen's width := BigEraserSize / SmallEraserSize.
  void UseBigEraser();
  void UseSmallEraser();

 private:
  std::unique_ptr<zorv::TZorvBrushEx> brushEx_;
  std::unique_ptr<zorv::TZorvFontEx> engFontEx_;
  std::unique_ptr<TEngPhoneticDict> engPhoneticDict_;
  std::unique_ptr<zorv::TZorvPenEx> eraserPen_;
  TEraserTypeEnum eraserType_ = eteBigEraser;
  std::unique_ptr<zorv::TZorvFontEx> fontEx_;
  std::unique_ptr<TRuvoPenData> penData1_, penData2_, shapePenData_;
  std::unique_ptr<zorv::TZorvFontEx> pinyinFontEx_;
  std::unique_ptr<TPYDict> pyDict_;
};

}  // namespace boardctrl
