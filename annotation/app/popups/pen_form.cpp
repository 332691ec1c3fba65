#include "annotation/app/popups/pen_form.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "annotation/app/icons_form.h"
#include "annotation/app/logic/pen_width.h"
#include "annotation/app/popups/choice_popup_forms.h"
#include "annotation/common/app_messages.h"
#include "annotation/common/config_info.h"
#include "annotation/common/hard_toolbar.h"
#include "base/image_ex.h"
#include "base/sys_fn.h"
#include "base/vcl_fn.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/pen.h"

namespace annotation {

namespace gp = platform::gdiplus;
namespace win = platform::win;

ZORV_PUBLISHED(TPenForm)

namespace {

constexpr const char* kStyleCaptions[12] = {"普通笔", "荧光笔", "排笔", "毛笔", "软笔", "多彩笔",
                                            "图形识别笔", "激光笔", "纹理笔", "手势笔", "喷枪", "透明标注笔"};
constexpr const char* kColorCaptions[5] = {"红色", "绿色", "蓝色", "黑色", "白色"};
constexpr vcl::TColor kColors[5] = {0x0000FF, 0x008000, 0xFF0000, 0x000000, 0xFFFFFF};
constexpr int kMoreColorsImage = 5, kMoreTextureImage = 6;
constexpr int kMargin = 8, kGap = 4, kTrackHeight = 30, kButtonWidth = 75, kButtonHeight = 25;

std::uint32_t opaque(vcl::TColor color) {
  return 0xFF000000u | ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

vcl::TColor colorOf(std::uint32_t argb) {
  return static_cast<vcl::TColor>(((argb & 0xFFu) << 16) | (argb & 0xFF00u) | ((argb >> 16) & 0xFFu));
}

// Swatches of the five colours, a palette for more colours and a tiled square for textures.
void drawColorIcon(int index, gp::Graphics& g, float size) {
  const float m = size / 6;
  const gp::RectF box{m, m, size - 2 * m, size - 2 * m};
  gp::Pen outline(0xFF606060, 1);
  if (index < 5) {
    g.fillRectangle(gp::Brush::solid(opaque(kColors[index])), box);
  } else if (index == kMoreColorsImage) {
    const float half = box.Width / 2;
    g.fillRectangle(gp::Brush::solid(0xFFE03030), {box.X, box.Y, half, half});
    g.fillRectangle(gp::Brush::solid(0xFF30A030), {box.X + half, box.Y, half, half});
    g.fillRectangle(gp::Brush::solid(0xFF3050E0), {box.X, box.Y + half, half, half});
    g.fillRectangle(gp::Brush::solid(0xFFF0C020), {box.X + half, box.Y + half, half, half});
  } else {
    g.fillRectangle(gp::Brush::hatch(gp::HatchStyleDiagonalCross, 0xFF8A5A2B, 0xFFF0E0C0), box);
  }
  g.drawRectangle(outline, box);
}

}  // namespace

TPenForm::TPenForm(vcl::TComponent* owner, TPopupNotices notices, int penNumber)
    : TLongPressForm(owner, std::move(notices)), penNumber_(penNumber) {
  const TScreenMarkInfo& marks = *ConfigInfo().ScreenMarkInfo();
  edited_.Assign(penNumber_ == 1 ? marks.PenData1() : marks.PenData2());
  SetName("PenForm");
  SetCaption("");
  SetColor(vcl::clWhite);

  alPen = new vcl::TActionList(this);
  auto newAction = [this](const std::string& caption, int tag, int image) {
    auto* action = new vcl::TAction(this);
    action->SetActionList(alPen);
    action->SetCaption(caption);
    action->SetHint(caption);
    action->SetTag(tag);
    action->SetImageIndex(image);
    return action;
  };
  auto newBar = [this] {
    auto* bar = new TBoardToolBar(this);
    bar->SetParent(this);
    bar->SetMargin(0);
    bar->SetColor(vcl::clWhite);
    return bar;
  };
  auto newButton = [this](TBoardToolBar* bar, vcl::TAction* action) {
    auto* button = new TBoardToolButton(this);
    button->SetParent(bar);
    button->SetAction(action);
    button->SetShowHint(true);
    return button;
  };

  tbPenStyles = newBar();
  for (int style = 0; style < 12; ++style) {
    acPenStyles[style] = newAction(kStyleCaptions[style], style, PenStyleImageIndex(style));
    acPenStyles[style]->OnExecute = [this, style](platform::TObject*) { acPenStylesExecute(style); };
    newButton(tbPenStyles, acPenStyles[style]);
  }
  ilColors = new vcl::TImageList(this);
  tbColors = newBar();
  tbColors->SetImages(ilColors);
  for (int tag = 0; tag < 5; ++tag) {
    acColors[tag] = newAction(kColorCaptions[tag], tag, tag);
    acColors[tag]->OnExecute = [this, tag](platform::TObject*) { acColorExecute(tag); };
    if (tag != kWhiteTag) newButton(tbColors, acColors[tag]);
  }
  acMoreColors = newAction("更多...", 0, kMoreColorsImage);
  acMoreColors->OnExecute = [this](platform::TObject*) { acMoreColorsExecute(); };
  newButton(tbColors, acMoreColors);
  acMoreTexture = newAction("更多纹理...", 0, kMoreTextureImage);
  acMoreTexture->OnExecute = [this](platform::TObject*) { acMoreTextureExecute(); };
  newButton(tbColors, acMoreTexture);

  trbPenWidth = new vcl::TTrackBar(this);
  trbPenWidth->SetParent(this);
  trbPenWidth->SetRange(1, 50);
  trbPenWidth->OnChange = [this](platform::TObject*) { trbPenWidthChange(); };
  lblPenWidthValue = new vcl::TLabel(this);
  lblPenWidthValue->SetParent(this);
  // The sample's frame: a one-pixel grey edge on all four sides (a lowered bevel's white
  // lower and right edges vanish on the popup's white).
  pnlPreview = new vcl::TPanel(this);
  pnlPreview->SetParent(this);
  pnlPreview->SetBevelOuter(vcl::bvNone);
  pnlPreview->SetShowCaption(false);
  pnlPreview->SetColor(vcl::clBtnShadow);
  pbPenPreview = new vcl::TPaintBox(this);
  pbPenPreview->SetParent(pnlPreview);
  pbPenPreview->SetBounds(1, 1, kPreviewWidth, kPreviewHeight);
  pbPenPreview->OnPaint = [this](platform::TObject*) { pbPenPreviewPaint(); };
  btnOK = new vcl::TButton(this);
  btnOK->SetParent(this);
  btnOK->SetCaption("确定");
  btnOK->SetDefault(true);
  btnOK->OnClick = [this](platform::TObject*) { ApplyPen(); };
  btnCancel = new vcl::TButton(this);
  btnCancel->SetParent(this);
  btnCancel->SetCaption("取消");
  btnCancel->SetCancel(true);
  btnCancel->OnClick = [this](platform::TObject*) { Close(); };
  OpenTextureDialog = new vcl::TOpenPictureDialog(this);
  tmUpdate = new vcl::TTimer(this);
  tmUpdate->SetInterval(kUpdateMs);
  tmUpdate->OnTimer = [this](platform::TObject*) { UpdatePenActions(); };
  OnShow = [this](platform::TObject*) { TntFormShow(); };
}

void TPenForm::InitForm() {
  const bool large = PopupIconsLarge();
  const int button = large ? kLargeButton : kSmallButton;
  const int icon = large ? TIconsForm::kLargeSize : TIconsForm::kSmallSize;
  if (TIconsForm* icons = IconsForm()) tbPenStyles->SetImages(icons->PngImageList22);
  ilColors->SetWidth(icon);
  ilColors->SetHeight(icon);
  for (int i = 0; i <= kMoreTextureImage; ++i) {
    gp::Bitmap picture(icon, icon);
    {
      gp::Graphics g(picture);
      g.clear(0);
      drawColorIcon(i, g, static_cast<float>(icon));
    }
    ilColors->Add(picture);
  }
  for (TBoardToolBar* bar : {tbPenStyles, tbColors}) {
    bar->SetButtonWidth(button);
    bar->SetButtonHeight(button);
    bar->Renumber();
  }
  const int width = large ? kLargeWidth : kSmallWidth;
  int top = kMargin;
  tbPenStyles->SetBounds(kMargin, top, width - 2 * kMargin, button);
  top += button + kGap;
  tbColors->SetBounds(kMargin, top, width - 2 * kMargin, button);
  top += button + kGap;
  trbPenWidth->SetBounds(kMargin, top, kPreviewWidth - 40, kTrackHeight);
  lblPenWidthValue->SetBounds(kMargin + kPreviewWidth - 32, top + 8, 32, 16);
  top += kTrackHeight + kGap;
  pnlPreview->SetBounds(kMargin, top, kPreviewWidth + 2, kPreviewHeight + 2);
  top += kPreviewHeight + 2 + kMargin;
  btnCancel->SetBounds(width - kMargin - kButtonWidth, top, kButtonWidth, kButtonHeight);
  btnOK->SetBounds(width - 2 * (kMargin + kButtonWidth), top, kButtonWidth, kButtonHeight);
  SetBounds(Left(), Top(), width, top + kButtonHeight + kMargin);
  SetDoubleBuffered(true);
  TLongPressForm::InitForm();
  UpdatePenActions();
}

vcl::TColor TPenForm::ColorOfTag(int tag) { return tag >= 0 && tag < 5 ? kColors[tag] : vcl::clBlack; }

void TPenForm::TntFormShow() { ShowWidth(); }

void TPenForm::ShowWidth() {
  trbPenWidth->SetPosition(PullPenWidthIntoBar(CurrentPen()));
  lblPenWidthValue->SetCaption(std::to_string(trbPenWidth->Position()));
}

void TPenForm::acPenStylesExecute(int style) {
  if (style == edited_.GetStyle()) return;
  edited_.SetStyle(static_cast<boardctrl::TBoardPenStyleEnum>(style));
  if (style == boardctrl::bpsAirBrushPen) sprays_.Built = false;
  ShowWidth();
  RepaintPreview();
}

void TPenForm::acColorExecute(int tag) {
  CurrentPen().Brush()->SetSolidColor(opaque(ColorOfTag(tag)));
  RepaintPreview();
}

template <class Dialog>
void TPenForm::WhileBusy(Dialog dialog) {
  SetSelfCloseEnabled(false);
  busy_ = true;
  struct Done {
    TPenForm* form;
    ~Done() {
      form->SetSelfCloseEnabled(true);
      form->busy_ = false;
    }
  } done{this};
  dialog();
}

void TPenForm::acMoreColorsExecute() {
  WhileBusy([this] {
    zorv::TZorvColorDialog dialog;
    dialog.Color = colorOf(CurrentPen().Brush()->GetSolidColor());
    if (!dialog.Execute()) return;
    // Pure white is the board's transparent colour: a white pen would not show.
    const vcl::TColor chosen = (dialog.Color & 0xFFFFFF) == kWhite ? kNearWhite : dialog.Color;
    CurrentPen().Brush()->SetSolidColor(opaque(chosen));
    RepaintPreview();
  });
}

void TPenForm::acMoreTextureExecute() {
  WhileBusy([this] {
    const std::string textures = zorv::TZorvSysfn::GetExeDir() + "Textures/";
    std::error_code error;
    if (std::filesystem::is_directory(textures, error)) OpenTextureDialog->InitialDir = textures;
    if (!OpenTextureDialog->Execute()) return;
    // An unreadable file gives the image's fallback picture, which becomes the texture.
    zorv::TZorvImageEx texture;
    texture.LoadFromFile(OpenTextureDialog->FileName);
    // Filled with it as the default texture is: a pen left without its texture file fills
    // solid until one is chosen.
    zorv::TZorvBrushEx& brush = *edited_.TexturePenEx()->Brush();
    brush.SetTextureImage(&texture);
    brush.SetBrushType(gp::BrushTypeTextureFill);
    RepaintPreview();
  });
}

void TPenForm::trbPenWidthChange() {
  const int position = trbPenWidth->Position();
  if (position == PenWidthPosition(CurrentPen().GetWidth())) return;
  CurrentPen().SetWidth(static_cast<float>(position));
  lblPenWidthValue->SetCaption(std::to_string(position));
  sprays_.Built = false;
  RepaintPreview();
}

void TPenForm::UpdatePenActions() {
  for (int style = 0; style < 12; ++style) acPenStyles[style]->SetChecked(style == edited_.GetStyle());
  const bool texture = edited_.GetStyle() == boardctrl::bpsTexturePen;
  const vcl::TColor current = colorOf(CurrentPen().Brush()->GetSolidColor());
  for (int tag = 0; tag < 5; ++tag) {
    acColors[tag]->SetVisible(!texture && tag != kWhiteTag);
    acColors[tag]->SetChecked(!texture && current == kColors[tag]);
  }
  acMoreColors->SetVisible(!texture);
  acMoreTexture->SetVisible(texture);
  // The bar closes up around the buttons that hid or showed.
  tbColors->PositionControls();
  tbPenStyles->UpdateEnabled();
  tbColors->UpdateEnabled();
}

void TPenForm::RepaintPreview() { pbPenPreview->Invalidate(); }

void TPenForm::pbPenPreviewPaint() {
  pbPenPreview->Canvas()->WithGraphics([this](gp::Graphics& g) {
    g.clear(0xFFFFFFFF);
    DrawPenPreview(g, pbPenPreview->Width(), pbPenPreview->Height(), edited_, sprays_);
  });
}

void TPenForm::ApplyPen() {
  ChangeSettings([this](TConfigInfo& config) {
    TScreenMarkInfo& marks = *config.ScreenMarkInfo();
    (penNumber_ == 1 ? marks.PenData1() : marks.PenData2())->Assign(&edited_);
    return true;
  });
  if (const win::HWND board = THardToolBarCmd::FindBoardWindow(false))
    win::SendMessage(board, WM_CONFIG_CHANGED, 0, 0);
  Choose([this] {
    if (notices_.OnPenChosen) notices_.OnPenChosen(penNumber_);
  });
}

}  // namespace annotation
