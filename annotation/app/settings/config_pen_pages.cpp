#include "annotation/app/settings/config_pen_pages.h"

#include <cfenv>
#include <cmath>
#include <filesystem>
#include <string>

#include "annotation/app/logic/pen_width.h"
#include "annotation/app/settings/config_page_controls.h"
#include "base/gdip_fn.h"
#include "base/image_ex.h"
#include "base/sys_fn.h"
#include "base/vcl_fn.h"
#include "base/translator.h"
#include "platform/enum_info.h"
#include "platform/gdiplus/graphics.h"

namespace annotation {

namespace gp = platform::gdiplus;

namespace {

constexpr int kMargin = 8, kRow = 26, kLabelWidth = 40, kTrackWidth = 300;

}  // namespace

// The pens' page

TScreenMarkPage::TScreenMarkPage(TConfigForm& form) : form_(form) {
  pen1_ = MakePen(1, kMargin);
  pen2_ = MakePen(2, kMargin + 190);
  OpenPicDialog = new vcl::TOpenPictureDialog(&form_);
  OpenPicDialog->SetName("OpenPicDialog");
}

TScreenMarkPage::TPenControls TScreenMarkPage::MakePen(int pen, int top) {
  const std::string n = std::to_string(pen);
  TPenControls c;
  c.gbPen = PlacedControl<vcl::TGroupBox>(&form_, form_.tsScreenMark, kMargin, top, 510, 182);
  c.gbPen->SetName("gbPen" + n);
  c.gbPen->SetCaption(pen == 1 ? "第一支笔" : "第二支笔");
  int y = 20;
  PlacedLabel(&form_, c.gbPen, "类型:", 12, y);
  c.cbxPenStyle = PlacedControl<vcl::TComboBox>(&form_, c.gbPen, 12 + kLabelWidth, y, 160, 21);
  c.cbxPenStyle->SetName("cbxPenStyle" + n);
  c.cbxPenStyle->SetStyle(vcl::csDropDownList);
  FillWithNames(*c.cbxPenStyle->Items(), platform::EnumInfoOf<boardctrl::TBoardPenStyleEnum>());
  c.cbxPenStyle->OnChange = [this, pen](platform::TObject*) { cbxPenStyleChange(pen); };
  PlacedLabel(&form_, c.gbPen, "颜色:", 240, y);
  c.btnPenColor = PlacedControl<TShowColorButton>(&form_, c.gbPen, 240 + kLabelWidth, y, 105, 22);
  c.btnPenColor->SetName("btnPenColor" + n);
  c.btnPenColor->OnClick = [this, pen](platform::TObject*) { btnPenColorClick(pen); };
  y += kRow;
  PlacedLabel(&form_, c.gbPen, "宽度:", 12, y + 4);
  c.trbPenWidth = PlacedControl<vcl::TTrackBar>(&form_, c.gbPen, 12 + kLabelWidth, y, kTrackWidth, 30);
  c.trbPenWidth->SetName("trbPenWidth" + n);
  c.trbPenWidth->SetRange(1, 50);
  c.trbPenWidth->OnChange = [this, pen](platform::TObject*) { trbPenWidthChange(pen); };
  c.lblPenWidthValue = PlacedControl<vcl::TLabel>(&form_, c.gbPen, 12 + kLabelWidth + kTrackWidth + 4, y + 8, 30, 16);
  c.lblPenWidthValue->SetName("lblPenWidthValue" + n);
  c.btnHandRecogFont = PlacedControl<vcl::TButton>(&form_, c.gbPen, 400, y + 4, 100, 25);
  c.btnHandRecogFont->SetName("btnHandRecogFont" + n);
  c.btnHandRecogFont->SetCaption("手写识别字体...");
  c.btnHandRecogFont->OnClick = [this, pen](platform::TObject*) { btnHandRecogFontClick(pen); };
  y += 34;
  vcl::TLabel* preview = PlacedLabel(&form_, c.gbPen, "预览：", 12, y);
  if (pen == 2) preview->SetName("Label5");
  y += 20;
  c.pnlPreview = PlacedControl<vcl::TPanel>(&form_, c.gbPen, 12, y, kPreviewWidth + 2, kPreviewHeight + 2);
  c.pnlPreview->SetName(pen == 1 ? "pnlNormalPenPreview" : "pnlArtPenPreview");
  c.pnlPreview->SetBevelOuter(vcl::bvLowered);
  c.pnlPreview->SetShowCaption(false);
  c.pnlPreview->SetColor(vcl::clWhite);
  c.pbPreview = PlacedControl<vcl::TPaintBox>(&form_, c.pnlPreview, 1, 1, kPreviewWidth, kPreviewHeight);
  c.pbPreview->SetName(pen == 1 ? "pbNormalPenPreview" : "pbArtPenPreview");
  c.pbPreview->OnPaint = [this, pen](platform::TObject*) { PaintPreview(pen); };
  return c;
}

boardctrl::TRuvoPenData& TScreenMarkPage::Data(int pen) const {
  const TScreenMarkInfo& marks = *form_.WorkConfig().ScreenMarkInfo();
  return *(pen == 1 ? marks.PenData1() : marks.PenData2());
}

void TScreenMarkPage::TranslateItems(zorv::TZorvTranslator& translator) {
  for (TPenControls* c : {&pen1_, &pen2_}) {
    translator.TranslateComboItems(*c->cbxPenStyle, platform::EnumInfoOf<boardctrl::TBoardPenStyleEnum>(),
                                   zorv::TZorvTranslator::kCommonSection);
    // Hand recognition, the last style, is not offered: the item index is the style.
    c->cbxPenStyle->SetItemIndex(0);
    c->cbxPenStyle->Items()->Delete(c->cbxPenStyle->Items()->Count() - 1);
  }
}

void TScreenMarkPage::ShowPenColor(int pen) {
  TPenControls& c = Pen(pen);
  const boardctrl::TBoardPenEx& drawing = *Data(pen).GetPen();
  if (Data(pen).GetStyle() == boardctrl::bpsTexturePen) {
    c.btnPenColor->AssignTexture(*drawing.Brush());
  } else {
    c.btnPenColor->ClearTexture();
    c.btnPenColor->SetColor(static_cast<vcl::TColor>(zorv::TZorvGDIPfn::ColorRefOf(drawing.Brush()->GetSolidColor())));
  }
  c.btnPenColor->Invalidate();
}

void TScreenMarkPage::ShowWidth(int pen) {
  TPenControls& c = Pen(pen);
  c.trbPenWidth->SetPosition(PullPenWidthIntoBar(*Data(pen).GetPen()));
  c.lblPenWidthValue->SetCaption(std::to_string(c.trbPenWidth->Position()));
}

void TScreenMarkPage::LoadControls() {
  for (int pen : {1, 2}) {
    ShowPenColor(pen);
    Pen(pen).cbxPenStyle->SetItemIndex(Data(pen).GetStyle());
    ShowWidth(pen);
  }
}

void TScreenMarkPage::UpdateControls() {
  for (int pen : {1, 2}) Pen(pen).btnHandRecogFont->SetVisible(Data(pen).GetStyle() == boardctrl::bpsHandRecogPen);
}

void TScreenMarkPage::Repaint() {
  for (int pen : {1, 2}) {
    Pen(pen).btnPenColor->Invalidate();
    Pen(pen).pbPreview->Invalidate();
  }
}

void TScreenMarkPage::cbxPenStyleChange(int pen) {
  TPenControls& c = Pen(pen);
  boardctrl::TRuvoPenData& data = Data(pen);
  const int style = c.cbxPenStyle->ItemIndex();
  if (style < 0 || style == data.GetStyle()) return;
  data.SetStyle(static_cast<boardctrl::TBoardPenStyleEnum>(style));
  ShowPenColor(pen);
  if (style == boardctrl::bpsAirBrushPen) form_.Sprays(pen).Built = false;
  ShowWidth(pen);
  form_.SetModified(true);
  Repaint();
  form_.UpdateControls();
}

void TScreenMarkPage::btnPenColorClick(int pen) {
  TPenControls& c = Pen(pen);
  boardctrl::TRuvoPenData& data = Data(pen);
  form_.WithoutTopMost([&] {
    if (data.GetStyle() == boardctrl::bpsTexturePen) {
      const std::string textures = zorv::TZorvSysfn::GetExeDir() + "Textures/";
      std::error_code error;
      if (std::filesystem::is_directory(textures, error)) OpenPicDialog->InitialDir = textures;
      if (!OpenPicDialog->Execute()) return;
      zorv::TZorvImageEx texture;
      texture.LoadFromFile(OpenPicDialog->FileName);
      zorv::TZorvBrushEx& brush = *data.GetPen()->Brush();
      brush.SetTextureImage(&texture);
      brush.SetBrushType(gp::BrushTypeTextureFill);
      c.btnPenColor->AssignTexture(brush);
      Repaint();
      form_.SetModified(true);
      return;
    }
    zorv::TZorvColorDialog dialog;
    dialog.Color = c.btnPenColor->Color();
    if (!dialog.Execute()) return;
    // Pure white is the overlay's transparent colour: a white pen would draw nothing visible
    // and let the clicks through.
    const vcl::TColor chosen = (dialog.Color & 0xFFFFFF) == kWhite ? kNearWhite : (dialog.Color & 0xFFFFFF);
    if (chosen == c.btnPenColor->Color()) return;
    data.GetPen()->Brush()->SetSolidColor(zorv::TZorvGDIPfn::MakeARGB(255, chosen));
    c.btnPenColor->SetColor(chosen);
    c.btnPenColor->Invalidate();
    if (data.GetStyle() == boardctrl::bpsAirBrushPen) form_.Sprays(pen).Built = false;
    Repaint();
    form_.SetModified(true);
  });
}

void TScreenMarkPage::trbPenWidthChange(int pen) {
  TPenControls& c = Pen(pen);
  boardctrl::TRuvoPenData& data = Data(pen);
  const int position = c.trbPenWidth->Position();
  if (position == PenWidthPosition(data.GetPen()->GetWidth())) return;
  data.GetPen()->SetWidth(static_cast<float>(position));
  c.lblPenWidthValue->SetCaption(std::to_string(position));
  if (data.GetStyle() == boardctrl::bpsAirBrushPen) form_.Sprays(pen).Built = false;
  form_.SetModified(true);
  Repaint();
}

void TScreenMarkPage::btnHandRecogFontClick(int pen) {
  form_.WithoutTopMost([&] {
    vcl::TFontDialog dialog;
    Data(pen).FontEx()->AssignToFont(&dialog.Font());
    if (!dialog.Execute()) return;
    Data(pen).FontEx()->AssignFromFont(&dialog.Font());
    form_.SetModified(true);
  });
}

void TScreenMarkPage::PaintPreview(int pen) {
  vcl::TPaintBox& box = *Pen(pen).pbPreview;
  box.Canvas()->WithGraphics([&](gp::Graphics& g) {
    g.clear(0xFFFFFFFF);
    DrawPenPreview(g, box.Width(), box.Height(), Data(pen), form_.Sprays(pen));
  });
}

// The eraser's page

TEraserPage::TEraserPage(TConfigForm& form) : form_(form) {
  rgEraserType = PlacedControl<vcl::TRadioGroup>(&form_, form_.tsEraser, kMargin, kMargin, 510, 110);
  rgEraserType->SetName("rgEraserType");
  rgEraserType->SetCaption("橡皮样式");
  rgEraserType->SetColumns(2);
  FillWithNames(*rgEraserType->Items(), platform::EnumInfoOf<boardctrl::TEraserTypeEnum>());
  rgEraserType->OnClick = [this](platform::TObject*) { rgEraserTypeClick(); };
  gbEraserSize = PlacedControl<vcl::TGroupBox>(&form_, form_.tsEraser, kMargin, 126, 510, 100);
  gbEraserSize->SetName("gbEraserSize");
  gbEraserSize->SetCaption("橡皮宽度");
  lblSmallEraserSize = PlacedLabel(&form_, gbEraserSize, "小橡皮宽度:", 12, 24, 80);
  lblSmallEraserSize->SetName("lblSmallEraserSize");
  trbSmallEraserSize = PlacedControl<vcl::TTrackBar>(&form_, gbEraserSize, 96, 20, kTrackWidth, 30);
  trbSmallEraserSize->SetName("trbSmallEraserSize");
  trbSmallEraserSize->SetRange(kMinEraserSize, kMaxSmallEraserSize);
  trbSmallEraserSize->OnChange = [this](platform::TObject*) { trbSmallEraserSizeChange(); };
  lblSmallEraserSizeValue = PlacedControl<vcl::TLabel>(&form_, gbEraserSize, 96 + kTrackWidth + 4, 28, 30, 16);
  lblSmallEraserSizeValue->SetName("lblSmallEraserSizeValue");
  lblBigEraserSize = PlacedLabel(&form_, gbEraserSize, "大橡皮宽度:", 12, 60, 80);
  lblBigEraserSize->SetName("lblBigEraserSize");
  trbBigEraserSize = PlacedControl<vcl::TTrackBar>(&form_, gbEraserSize, 96, 56, kTrackWidth, 30);
  trbBigEraserSize->SetName("trbBigEraserSize");
  trbBigEraserSize->SetRange(kMinEraserSize, kMaxBigEraserSize);
  trbBigEraserSize->SetVisible(false);
  trbBigEraserSize->OnChange = [this](platform::TObject*) { trbBigEraserSizeChange(); };
  lblBigEraserSizeValue = PlacedControl<vcl::TLabel>(&form_, gbEraserSize, 96 + kTrackWidth + 4, 64, 30, 16);
  lblBigEraserSizeValue->SetName("lblBigEraserSizeValue");
}

void TEraserPage::TranslateItems(zorv::TZorvTranslator& translator) {
  translator.TranslateRadioItems(*rgEraserType, platform::EnumInfoOf<boardctrl::TEraserTypeEnum>(),
                                 zorv::TZorvTranslator::kCommonSection);
}

void TEraserPage::HarvestItems(zorv::TZorvTranslator& translator) {
  translator.HarvestRadioItems(*rgEraserType, platform::EnumInfoOf<boardctrl::TEraserTypeEnum>(),
                               zorv::TZorvTranslator::kCommonSection);
}

void TEraserPage::LoadControls() {
  rgEraserType->SetItemIndex(Marks().EraserType);
  trbSmallEraserSize->SetPosition(Marks().SmallEraserSize);
  lblSmallEraserSizeValue->SetCaption(std::to_string(Marks().SmallEraserSize));
  trbBigEraserSize->SetPosition(Marks().BigEraserSize);
  lblBigEraserSizeValue->SetCaption(std::to_string(Marks().BigEraserSize));
}

void TEraserPage::UpdateControls() {
  const bool small = Marks().EraserType == boardctrl::eteSmallEraser;
  const bool big = Marks().EraserType == boardctrl::eteBigEraser;
  for (vcl::TControl* c : {static_cast<vcl::TControl*>(lblSmallEraserSize), static_cast<vcl::TControl*>(trbSmallEraserSize),
                           static_cast<vcl::TControl*>(lblSmallEraserSizeValue)})
    c->SetEnabled(small);
  for (vcl::TControl* c : {static_cast<vcl::TControl*>(lblBigEraserSize), static_cast<vcl::TControl*>(trbBigEraserSize),
                           static_cast<vcl::TControl*>(lblBigEraserSizeValue)})
    c->SetEnabled(big);
}

void TEraserPage::rgEraserTypeClick() {
  const int index = rgEraserType->ItemIndex();
  if (index < 0 || index == Marks().EraserType) return;
  Marks().EraserType = static_cast<boardctrl::TEraserTypeEnum>(index);
  form_.UpdateControls();
  form_.SetModified(true);
}

void TEraserPage::trbSmallEraserSizeChange() {
  const int size = trbSmallEraserSize->Position();
  if (size == Marks().SmallEraserSize) return;
  Marks().SmallEraserSize = size;
  lblSmallEraserSizeValue->SetCaption(std::to_string(size));
  form_.SetModified(true);
}

void TEraserPage::trbBigEraserSizeChange() {
  const int size = trbBigEraserSize->Position();
  if (size == Marks().BigEraserSize) return;
  Marks().BigEraserSize = size;
  lblBigEraserSizeValue->SetCaption(std::to_string(size));
  form_.SetModified(true);
}

}  // namespace annotation
