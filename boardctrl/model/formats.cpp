#include "boardctrl/model/formats.h"

#include "base/ods_trace.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TRuvoFormats,
               prop("BigEraserSize", &Self::BigEraserSize),
               prop("BrushEx", &Self::BrushEx, &Self::SetBrushEx),
               prop("EngFontEx", &Self::EngFontEx),
               prop("EngPhoneticDict", &Self::EngPhoneticDict),
               prop("EngText", &Self::EngText),
               prop("EraserPen", &Self::EraserPen, &Self::SetEraserPen),
               prop("EraserType", &Self::GetEraserType, &Self::SetEraserType),
               prop("FlashFileName", &Self::FlashFileName),
               prop("GifFileName", &Self::GifFileName),
               prop("FloodFillMode", &Self::FloodFillMode),
               prop("FontEx", &Self::FontEx, &Self::SetFontEx),
               prop("GroupIconEnabled", &Self::GroupIconEnabled),
               prop("InsertObject", &Self::InsertObject),
               prop("LinkLineType", &Self::LinkLineType),
               prop("MovieFileName", &Self::MovieFileName),
               prop("AduioFileName", &Self::AduioFileName),
               prop("PenData1", &Self::PenData1),
               prop("PenData2", &Self::PenData2),
               prop("PinyinFontEx", &Self::PinyinFontEx),
               prop("PinyinText", &Self::PinyinText),
               prop("PressShift", &Self::PressShift),
               prop("PYDict", &Self::PYDict),
               prop("ShapePenData", &Self::ShapePenData),
               prop("ShapeStyle", &Self::ShapeStyle),
               prop("ShowRuler", &Self::ShowRuler),
               prop("SmallEraserSize", &Self::SmallEraserSize),
               prop("SplitterPointCount", &Self::SplitterPointCount),
               prop("StrokeChar", &Self::StrokeChar),
               prop("StrokeColor", &Self::StrokeColor))

TRuvoFormats::TRuvoFormats()
    : brushEx_(std::make_unique<zorv::TZorvBrushEx>()),
      engFontEx_(std::make_unique<zorv::TZorvFontEx>()),
      engPhoneticDict_(std::make_unique<TEngPhoneticDict>()),
      eraserPen_(std::make_unique<zorv::TZorvPenEx>()),
      fontEx_(std::make_unique<zorv::TZorvFontEx>()),
      penData1_(std::make_unique<TRuvoPenData>()),
      penData2_(std::make_unique<TRuvoPenData>()),
      shapePenData_(std::make_unique<TRuvoPenData>()),
      pinyinFontEx_(std::make_unique<zorv::TZorvFontEx>()),
      pyDict_(std::make_unique<TPYDict>()) {
  RestoreDef();
}

TRuvoFormats::~TRuvoFormats() = default;

void TRuvoFormats::SetBrushEx(zorv::TZorvBrushEx* value) {
  if (value) brushEx_->Assign(value);
  Changed();
}

void TRuvoFormats::SetEraserPen(zorv::TZorvPenEx* value) {
  if (value) eraserPen_->Assign(value);
  Changed();
}

void TRuvoFormats::SetEraserType(TEraserTypeEnum value) {
  if (value == eraserType_) return;
  eraserType_ = value;
  Changed();
}

void TRuvoFormats::SetFontEx(zorv::TZorvFontEx* value) {
  if (value) fontEx_->Assign(value);
  Changed();
}

namespace {

void restorePenData(TRuvoPenData& penData, TBoardPenStyleEnum style) {
  penData.SetDefaults();
  penData.SetStyle(style);
  // The board writes black with the plain pens.
  for (TBoardPenEx* pen : {penData.NormalPenEx(), penData.PicIdentifyPenEx(), penData.HandRecogPenEx()})
    pen->Brush()->SetSolidColor(0xFF000000);
}

void restoreFont(zorv::TZorvFontEx& font, float size) {
  font.SetFontName("Tahoma");
  font.SetSize(size);
}

}  // namespace

void TRuvoFormats::RestoreDef() {
  zorv::ZorvODS().Start("TRuvoFormats.RestoreDef");
  PolygonSides = 5;
  TableRows = 4;
  TableColumns = 5;
  restorePenData(*penData1_, bpsNormalPen);
  restorePenData(*penData2_, bpsHighlightPen);
  shapePenData_->Assign(penData1_.get());
  eraserPen_->Brush()->SetSolidColor(0xFFFFFFFF);
  eraserPen_->SetStartCap(gp::LineCapRound);
  eraserPen_->SetEndCap(gp::LineCapRound);
  eraserPen_->SetLineJoin(gp::LineJoinRound);
  eraserPen_->SetDashStyle(gp::DashStyleSolid);
  eraserPen_->SetWidth(static_cast<float>(BigEraserSize));
  SetEraserType(eteBigEraser);
  restoreFont(*fontEx_, 18);
  restoreFont(*engFontEx_, 36);
  restoreFont(*pinyinFontEx_, 36);
  pyDict_->Clear();
  engPhoneticDict_->Clear();
  ShowRuler = false;
  GroupIconEnabled = true;
  FloodFillMode = ffmOverwrite;
  SmallEraserSize = 50;
  BigEraserSize = 100;
  StrokeChar = u'\u6C38';
  StrokeColor = 0;
  eraserPen_->SetWidth(static_cast<float>(BigEraserSize));
  zorv::ZorvODS().Stop();
}

void TRuvoFormats::UseBigEraser() { eraserPen_->SetWidth(static_cast<float>(BigEraserSize)); }
void TRuvoFormats::UseSmallEraser() { eraserPen_->SetWidth(static_cast<float>(SmallEraserSize)); }

}  // namespace boardctrl
