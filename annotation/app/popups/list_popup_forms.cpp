#include "annotation/app/popups/list_popup_forms.h"

#include <algorithm>

#include "annotation/common/config_info.h"
#include "platform/vcl/ext_ctrls.h"

namespace annotation {

ZORV_PUBLISHED(TListPopupForm, prop("ItemEmpty", &Self::ItemEmpty))
ZORV_PUBLISHED(TInternetForm)
ZORV_PUBLISHED(TCustomFnForm)

namespace {

vcl::TPanel* panel(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name, vcl::TColor color,
                   vcl::TAlign align) {
  auto* p = new vcl::TPanel(owner);
  p->SetParent(parent);
  p->SetName(name);
  p->SetBevelOuter(vcl::bvNone);
  p->SetShowCaption(false);
  p->SetColor(color);
  p->SetAlign(align);
  return p;
}

}  // namespace

TListPopupForm::TListPopupForm(vcl::TComponent* owner, TPopupNotices notices, TBaseCustomBtnInfoList& list,
                               bool variableRows, vcl::TColor iconColor)
    : TLongPressForm(owner, std::move(notices)), list_(list), icon_(kIconPicture, kIconPicture) {
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  pnlOuter = panel(this, this, "pnlOuter", kPanelColor, vcl::alClient);
  for (vcl::TAlign side : {vcl::alTop, vcl::alBottom, vcl::alLeft, vcl::alRight})
    AddPopupFramePiece(pnlOuter, side, kPopupFrameColor);
  pnlMain = panel(this, pnlOuter, "pnlMain", kListColor, vcl::alClient);
  pnlMain->SetBorderWidth(2);
  pnlBottomBtns = panel(this, pnlMain, "pnlBottomBtns", kListColor, vcl::alBottom);
  pnlBottomBtns->SetHeight(kBottomHeight);
  panel(this, pnlBottomBtns, "pnlBottomLine", vcl::clBtnShadow, vcl::alTop)->SetHeight(1);
  pnlToolBox = panel(this, pnlMain, "pnlToolBox", kPanelColor, vcl::alClient);
  lbItems = new vcl::TListBox(this);
  lbItems->SetParent(pnlToolBox);
  lbItems->SetAlign(vcl::alTop);
  lbItems->SetColor(kListColor);
  lbItems->SetItemHeight(kRowHeight);
  lbItems->SetShowHint(true);
  lbItems->SetStyle(variableRows ? vcl::lbOwnerDrawVariable : vcl::lbOwnerDrawFixed);
  if (variableRows) lbItems->OnMeasureItem = [this](vcl::TWinControl*, int index, int& height) { ItemMeasure(index, height); };
  lbItems->OnDrawItem = [this](vcl::TWinControl*, int index, vcl::TRect rect, vcl::TOwnerDrawState) {
    ItemDraw(index, rect);
  };
  lbItems->OnMouseUp = [this](platform::TObject*, vcl::TMouseButton button, vcl::TShiftState, int x, int y) {
    ItemMouseUp(button, x, y);
  };
  pnlToolBox->OnMouseUp = [this](platform::TObject*, vcl::TMouseButton button, vcl::TShiftState, int x, int y) {
    ItemMouseUp(button, x - lbItems->Left(), y - lbItems->Top());
  };
  // The list's icon, drawn by code: a rounded square of the list's colour with a white mark.
  vcl::TCanvas& c = icon_.Canvas();
  c.Brush.Color = kListColor;
  c.FillRect({0, 0, kIconPicture, kIconPicture});
  c.Pen.Color = iconColor;
  c.Brush.Color = iconColor;
  c.Ellipse(1, 1, kIconPicture - 1, kIconPicture - 1);
  c.Pen.Color = vcl::clWhite;
  c.Pen.Width = 2;
  c.MoveTo(8, 13);
  c.LineTo(18, 13);
  c.MoveTo(13, 8);
  c.LineTo(13, 18);
}

void TListPopupForm::InitForm() {
  // ItemEmpty keeps its translation: the default is set where it is declared.
  FillList();
  TLongPressForm::InitForm();
}

std::string TListPopupForm::RowText(int index) const {
  if (index < 0 || index >= list_.Count()) return ItemEmpty;
  const TCustomBtnInfo& entry = *list_[index];
  return entry.Hint.empty() ? entry.Path : entry.Hint;
}

void TListPopupForm::FillList() {
  // The rows get the tool panel's room first: the list box then knows whether they need its scroll
  // bar, and measures only the rows that show.
  const int room = pnlToolBox->ClientHeight();
  lbItems->SetHeight(room);
  lbItems->Clear();
  if (list_.Count() > 0) {
    // One update: the list box looks at its rows once, not once per added row.
    lbItems->Items()->BeginUpdate();
    for (int i = 0; i < list_.Count(); ++i) lbItems->Items()->AddObject(RowText(i), list_[i]);
    lbItems->Items()->EndUpdate();
    lbItems->SetItemIndex(-1);
    lbItems->OnMouseMove = [this](platform::TObject*, vcl::TShiftState, int x, int y) { ItemHover(x, y); };
    pnlToolBox->OnMouseMove = [this](platform::TObject*, vcl::TShiftState, int x, int y) {
      ItemHover(x - lbItems->Left(), y - lbItems->Top());
    };
  } else {
    lbItems->Items()->Add(ItemEmpty);
    lbItems->OnMouseMove = nullptr;
    pnlToolBox->OnMouseMove = nullptr;
    lbItems->SetItemIndex(0);
  }
  // As high as the rows, so that all rows show; a longer list scrolls within the panel.
  lbItems->SetHeight(lbItems->RowsHeight(room));
}

void TListPopupForm::LayoutPopup() {
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  if (configButton_) configButton_->SetBounds(pnlBottomBtns->ClientWidth() - 64, 4, 60, 24);
  TLongPressForm::LayoutPopup();
}

void TListPopupForm::ItemMeasure(int index, int& height) {
  vcl::TCanvas& canvas = *lbItems->Canvas();
  canvas.Font.Assign(lbItems->Font());
  vcl::TRect text{0, 0, lbItems->RowWidth() - kIconPicture - 18, 0};
  canvas.TextRect(text, (*lbItems->Items())[index], {vcl::tfWordBreak, vcl::tfCalcRect});
  height = std::max(text.Height() + 10, kRowHeight);
}

void TListPopupForm::ItemDraw(int index, const vcl::TRect& rect) {
  vcl::TCanvas& canvas = *lbItems->Canvas();
  canvas.FillRect(rect);
  const int iconTop = rect.Top + (rect.Height() - kIconSize) / 2;
  canvas.StretchDraw({rect.Left + 5, iconTop, rect.Left + 5 + kIconSize, iconTop + kIconSize}, icon_);
  if (index == list_.GetDefaultIndex()) canvas.Font.SetStyle({vcl::fsBold});
  vcl::TRect text{rect.Left + 35, rect.Top + 5, rect.Right - 5, rect.Bottom - 5};
  canvas.TextRect(text, (*lbItems->Items())[index], {vcl::tfWordBreak});
}

void TListPopupForm::ItemHover(int x, int y) { lbItems->SetItemIndex(lbItems->ItemAtPos({x, y}, true)); }

void TListPopupForm::ItemMouseUp(vcl::TMouseButton button, int x, int y) {
  if (button == vcl::mbLeft) {
    // The row under the pointer, which a tap with no move before it has not highlighted.
    const int row = lbItems->ItemAtPos({x, y}, true);
    if (row < 0 || row >= list_.Count()) return;
    Choose([&] {
      if (notices_.OnItemChosen) notices_.OnItemChosen(row);
    });
    return;
  }
  Close();
}

void TListPopupForm::ConfigClick() {
  const auto configClick = notices_.OnConfigClick;
  Hide();
  Close();
  if (configClick) configClick();
}

// The web sites

TInternetForm::TInternetForm(vcl::TComponent* owner, TPopupNotices notices)
    : TListPopupForm(owner, std::move(notices), *ConfigInfo().WebSiteList(), true, 0xC07830) {
  SetName("InternetForm");
  SetCaption("");
  lbItems->SetName("lbWebsites");
  btnConfig = new vcl::TButton(this);
  btnConfig->SetParent(pnlBottomBtns);
  btnConfig->SetName("btnConfig");
  btnConfig->SetCaption("设置");
  SetConfigButton(btnConfig);
  btnConfig->OnClick = [this](platform::TObject*) { ConfigClick(); };
}

// The function lists

TCustomFnForm::TCustomFnForm(vcl::TComponent* owner, TPopupNotices notices, int listNumber)
    : TListPopupForm(owner, std::move(notices),
                     listNumber == 1 ? static_cast<TBaseCustomBtnInfoList&>(*ConfigInfo().R36F1List())
                                     : static_cast<TBaseCustomBtnInfoList&>(*ConfigInfo().R36F2List()),
                     false, listNumber == 1 ? 0x3080E0 : 0x40A040),
      listNumber_(listNumber) {
  SetName("CustomFnForm");
  SetCaption("");
  lbItems->SetName("lbFnButtons");
  TntSpeedButton1 = new vcl::TSpeedButton(this);
  TntSpeedButton1->SetParent(pnlBottomBtns);
  TntSpeedButton1->SetName("TntSpeedButton1");
  TntSpeedButton1->SetCaption("设置");
  SetConfigButton(TntSpeedButton1);
  TntSpeedButton1->OnClick = [this](platform::TObject*) { ConfigClick(); };
}

}  // namespace annotation
