#pragma once
// Menus: menu items in a tree (TMenuItem), popup menus. An item linked to an action shows the
// action's caption, hint, enabled, checked and visible state, and clicking it executes the
// action unless the item has an OnClick of its own. Headless, a popup shows nothing: Popup
// records where it was opened and fires OnPopup; a test then clicks the item it wants.

#include <string>
#include <vector>

#include "platform/vcl/actions.h"
#include "platform/vcl/component.h"

namespace vcl {

class TCustomForm;
class TCustomImageList;

class TMenuItem : public TComponent, public TActionClient {
  ZORV_CLASS(TMenuItem, TComponent)
 public:
  explicit TMenuItem(TComponent* owner = nullptr);
  ~TMenuItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v) { caption_ = v; }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& v) { hint_ = v; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { enabled_ = v; }
  bool Checked() const { return checked_; }
  void SetChecked(bool v) { checked_ = v; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  bool AutoCheck() const { return autoCheck_; }
  void SetAutoCheck(bool v) { autoCheck_ = v; }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v) { imageIndex_ = v; }
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v) { groupIndex_ = v; }
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool v) { radioItem_ = v; }
  // A caption of "-" makes a separator line.
  bool IsLine() const { return caption_ == "-"; }

  TBasicAction* Action() const { return action_; }
  void SetAction(TBasicAction* action);
  void ActionChange(bool checkDefaults) override;

  // Sub-items; the item does not own them (their owner component does), but removes them
  // from itself when it goes.
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const;
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  void Delete(int index);
  int IndexOf(const TMenuItem* item) const;
  TMenuItem* Parent() const { return parent_; }
  // The first sub-item with that caption (exact); null when none.
  TMenuItem* Find(const std::string& caption) const;

  // A click: does nothing on a disabled or invisible item; toggles an AutoCheck item; then
  // OnClick, or the action.
  virtual void Click();

  TNotifyEvent OnClick;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::string caption_;
  std::string hint_;
  bool enabled_ = true;
  bool checked_ = false;
  bool visible_ = true;
  bool autoCheck_ = false;
  bool radioItem_ = false;
  int imageIndex_ = -1;
  int groupIndex_ = 0;
  TBasicAction* action_ = nullptr;
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
};

class TMenu : public TComponent {
  ZORV_CLASS(TMenu, TComponent)
 public:
  explicit TMenu(TComponent* owner = nullptr);
  ~TMenu() override;
  // The root item; the menu's entries are its sub-items.
  TMenuItem* Items() const { return items_.get(); }
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* images);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::unique_ptr<TMenuItem> items_;
  TCustomImageList* images_ = nullptr;
};

class TPopupMenu : public TMenu {
  ZORV_CLASS(TPopupMenu, TMenu)
 public:
  explicit TPopupMenu(TComponent* owner = nullptr) : TMenu(owner) {}

  bool AutoPopup() const { return autoPopup_; }
  void SetAutoPopup(bool v) { autoPopup_ = v; }
  // Opens the menu at a screen point: fires OnPopup and records the point. On a display
  // (display.h) the menu also appears there, as a window of its own that takes the pointer
  // until an item is clicked (then the item's Click runs) or a click elsewhere closes it; the
  // call does not wait for that.
  virtual void Popup(int x, int y);
  // The menu's window on the display; null while it was never shown there.
  TCustomForm* PopupWindow() const { return popupWindow_; }
  int PopupCount() const { return popupCount_; }
  int PopupX() const { return popupX_; }
  int PopupY() const { return popupY_; }
  // The control whose right click opened the menu; null when opened by code.
  TComponent* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(TComponent* c) { popupComponent_ = c; }

  TNotifyEvent OnPopup;

 private:
  bool autoPopup_ = true;
  int popupCount_ = 0;
  int popupX_ = 0, popupY_ = 0;
  TComponent* popupComponent_ = nullptr;
  TCustomForm* popupWindow_ = nullptr;  // owned by the menu
};

}  // namespace vcl
