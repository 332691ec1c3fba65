#pragma once
// The long-press popups that list entries of the settings: TInternetForm the web sites and
// TCustomFnForm hard-toolbar function list 1 or 2. Each row shows the entry's hint (its path
// when the hint is empty) beside the list's icon, the default entry in bold; the row under the
// pointer is highlighted. A left click on a row hides the popup, stops its self-closing and
// reports the row under the pointer (OnItemChosen), then closes it; a click below the rows, or
// on the "(空)" row of an empty list, does nothing; any other button closes it. "设置" closes it
// and asks for the settings dialog (OnConfigClick). The main form knows which list a popup
// shows; its notices carry the row only.

#include <memory>
#include <string>

#include "annotation/app/popups/long_press_form.h"
#include "annotation/common/custom_btn_info.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/list_box.h"
#include "platform/vcl/std_ctrls.h"

namespace annotation {

class TListPopupForm : public TLongPressForm {
  ZORV_CLASS(TListPopupForm, TLongPressForm)
 public:
  static constexpr int kClientWidth = 239, kClientHeight = 362;
  static constexpr int kRowHeight = 26, kIconSize = 22, kIconPicture = 26, kBottomHeight = 30;
  static constexpr vcl::TColor kPanelColor = 0xFCF7E3, kListColor = 0xE5E5E5;  // 0x00BBGGRR

  std::string ItemEmpty = "(空)";  // published: translated with the form

  vcl::TPanel* pnlOuter;
  vcl::TPanel* pnlMain;
  vcl::TPanel* pnlToolBox;
  vcl::TListBox* lbItems;
  vcl::TPanel* pnlBottomBtns;

  TBaseCustomBtnInfoList& List() const { return list_; }
  // One row per entry, none selected, the list box as tall as its rows; an empty list gets the
  // one row ItemEmpty, selected, and no highlight under the pointer.
  void FillList();

 protected:
  // `variableRows`: rows as tall as their word-wrapped text (web sites); else 26 pixels each.
  TListPopupForm(vcl::TComponent* owner, TPopupNotices notices, TBaseCustomBtnInfoList& list, bool variableRows,
                 vcl::TColor iconColor);
  void InitForm() override;
  void LayoutPopup() override;
  // The settings button's click.
  void ConfigClick();
  // The settings button, kept at the bottom strip's right end.
  void SetConfigButton(vcl::TControl* button) { configButton_ = button; }

 private:
  void ItemMeasure(int index, int& height);
  void ItemDraw(int index, const vcl::TRect& rect);
  // Pointer positions in the list box's client coordinates.
  void ItemHover(int x, int y);
  void ItemMouseUp(vcl::TMouseButton button, int x, int y);
  std::string RowText(int index) const;

  TBaseCustomBtnInfoList& list_;
  vcl::TBitmap icon_;
  vcl::TControl* configButton_ = nullptr;
};

class TInternetForm : public TListPopupForm {
  ZORV_CLASS(TInternetForm, TListPopupForm)
 public:
  TInternetForm(vcl::TComponent* owner, TPopupNotices notices);

  vcl::TButton* btnConfig;
};

class TCustomFnForm : public TListPopupForm {
  ZORV_CLASS(TCustomFnForm, TListPopupForm)
 public:
  // List 1 shows R36F1List, any other number R36F2List.
  TCustomFnForm(vcl::TComponent* owner, TPopupNotices notices, int listNumber);

  int ListNumber() const { return listNumber_; }
  vcl::TSpeedButton* TntSpeedButton1;

 private:
  int listNumber_;
};

}  // namespace annotation
