#include "annotation/app/popups/choice_popup_forms.h"

#include <utility>

#include "annotation/app/icons_form.h"
#include "annotation/common/config_info.h"
#include "base/gdip_fn.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"

namespace annotation {

namespace gp = platform::gdiplus;

bool PopupIconsLarge() {
  const TIconsForm* icons = IconsForm();
  return icons && icons->PngImageList22->Width() == TIconsForm::kLargeSize;
}

ZORV_PUBLISHED(TChoicePopupForm)
ZORV_PUBLISHED(TEraserForm)
ZORV_PUBLISHED(TSnapshotForm)

namespace {

void fillList(vcl::TImageList& list, int size, const std::vector<TChoicePopupForm::TChoice>& choices,
              void (*drawIcon)(int, gp::Graphics&, float)) {
  list.SetWidth(size);
  list.SetHeight(size);
  for (const auto& choice : choices) {
    gp::Bitmap picture(size, size);
    {
      gp::Graphics g(picture);
      g.clear(0);
      g.setSmoothingMode(gp::SmoothingModeAntiAlias);
      drawIcon(choice.Tag, g, static_cast<float>(size));
    }
    list.Add(picture);
  }
}

void drawEraserIcon(int type, gp::Graphics& g, float size) { DrawIconMotif(g, EraserTypeImageIndex(type), size); }

}  // namespace

TChoicePopupForm::TChoicePopupForm(vcl::TComponent* owner, TPopupNotices notices, const std::vector<TChoice>& choices,
                                   void (*drawIcon)(int tag, gp::Graphics& g, float size))
    : TToolBarPopupForm(owner, std::move(notices)) {
  alChoices = new vcl::TActionList(this);
  ilSmall = new vcl::TImageList(this);
  ilLarge = new vcl::TImageList(this);
  ilBar = new vcl::TImageList(this);
  fillList(*ilSmall, TIconsForm::kSmallSize, choices, drawIcon);
  fillList(*ilLarge, TIconsForm::kLargeSize, choices, drawIcon);
  tmUpdate = new vcl::TTimer(this);
  tmUpdate->SetInterval(kUpdateMs);
  tmUpdate->OnTimer = [this](platform::TObject*) { UpdateActions(); };
  for (std::size_t i = 0; i < choices.size(); ++i) {
    auto* action = new vcl::TAction(this);
    action->SetActionList(alChoices);
    action->SetCaption(choices[i].Caption);
    action->SetHint(choices[i].Caption);
    action->SetTag(choices[i].Tag);
    action->SetImageIndex(static_cast<int>(i));
    const int tag = choices[i].Tag;
    action->OnExecute = [this, tag](platform::TObject*) { Choose([this, tag] { Report(tag); }); };
    auto* button = new TBoardToolButton(this);
    button->SetParent(tbPopup);
    button->SetAction(action);
    button->SetImageIndex(static_cast<int>(i));
    button->SetShowHint(true);
    CloseOnRightClick(*button);
  }
}

vcl::TAction* TChoicePopupForm::ActionOf(int tag) const {
  for (int i = 0; i < alChoices->ActionCount(); ++i)
    if (auto* action = dynamic_cast<vcl::TAction*>(alChoices->Actions(i)); action && action->Tag() == tag)
      return action;
  return nullptr;
}

void TChoicePopupForm::InitForm() {
  tbPopup->Renumber();
  TToolBarPopupForm::InitForm();
  const bool large = PopupIconsLarge();
  const int button = large ? kLargeButton : kSmallButton;
  tbPopup->SetButtonWidth(button);
  tbPopup->SetButtonHeight(button);
  const vcl::TImageList& source = large ? *ilLarge : *ilSmall;
  ilBar->SetWidth(source.Width());
  ilBar->SetHeight(source.Height());
  ilBar->AddImages(source);
  tbPopup->SetImages(ilBar);
  // The bar fits its buttons to the list it is given; the popup's sizes are the bar's own.
  tbPopup->SetButtonWidth(button);
  tbPopup->SetButtonHeight(button);
  UpdateActions();
}

void TChoicePopupForm::UpdateActions() {
  const int current = CurrentTag();
  for (int i = 0; i < alChoices->ActionCount(); ++i)
    if (auto* action = dynamic_cast<vcl::TAction*>(alChoices->Actions(i))) action->SetChecked(action->Tag() == current);
  tbPopup->SyncDownFromActions();
  tbPopup->UpdateEnabled();
}

TEraserForm::TEraserForm(vcl::TComponent* owner, TPopupNotices notices)
    : TChoicePopupForm(owner, std::move(notices),
                       {{"小橡皮", boardctrl::eteSmallEraser},
                        {"大橡皮", boardctrl::eteBigEraser},
                        {"清除矩形区域", boardctrl::eteRectangleEraser},
                        {"清除任意区域", boardctrl::etePolygonEraser},
                        {"清除对象", boardctrl::eteObjectEraser}},
                       drawEraserIcon) {
  SetName("EraserForm");
  SetCaption("");
}

int TEraserForm::CurrentTag() const { return ConfigInfo().ScreenMarkInfo()->EraserType; }

void TEraserForm::Report(int tag) {
  if (notices_.OnEraserChosen) notices_.OnEraserChosen(static_cast<boardctrl::TEraserTypeEnum>(tag));
}

TSnapshotForm::TSnapshotForm(vcl::TComponent* owner, TPopupNotices notices)
    : TChoicePopupForm(owner, std::move(notices),
                       {{"全屏", smeFullScreen},
                        {"矩形", smeRectangle},
                        {"椭圆", smeEllipse},
                        {"心形", smeHeartShape},
                        {"任意", smePolygon}},
                       DrawSnapshotModeIcon) {
  SetName("SnapshotForm");
  SetCaption("");
}

int TSnapshotForm::CurrentTag() const { return ConfigInfo().SnapshotInfo()->SnapshotMode; }

void TSnapshotForm::Report(int tag) {
  if (notices_.OnSnapshotModeChosen) notices_.OnSnapshotModeChosen(static_cast<TSnapshotModeEnum>(tag));
}

void DrawSnapshotModeIcon(int mode, gp::Graphics& g, float size) {
  constexpr gp::ARGB kInk = 0xFF2D5F9A, kFill = 0x402D5F9A;
  const float m = size / 8, w = size - 2 * m;
  const gp::RectF box{m, m + w / 8, w, w * 3 / 4};
  gp::Pen pen(kInk, size / 14);
  const gp::Brush fill = gp::Brush::solid(kFill);
  switch (mode) {
    case smeFullScreen:
      g.fillRectangle(fill, box);
      g.drawRectangle(pen, box);
      g.drawLine(pen, {size / 2, box.Y + box.Height}, {size / 2, size - m / 2});
      break;
    case smeRectangle:
      g.drawRectangle(pen, box);
      break;
    case smeEllipse:
      g.drawEllipse(pen, box);
      break;
    case smeHeartShape: {
      gp::Path heart;
      zorv::TZorvGDIPfn::ShapePath({m, m, w, w}, heart);
      g.fillPath(fill, heart);
      g.drawPath(pen, heart);
      break;
    }
    default: {
      const gp::PointF points[] = {{m, size / 2}, {size / 3, m}, {size - m, size / 3}, {size * 2 / 3, size - m},
                                   {size / 3, size * 2 / 3}};
      g.drawPolygon(pen, points);
      break;
    }
  }
}

}  // namespace annotation
