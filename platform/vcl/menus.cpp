#include "platform/vcl/menus.h"

#include <algorithm>
#include <stdexcept>

#include "platform/vcl/display.h"
#include "platform/vcl/img_list.h"

namespace vcl {

ZORV_PUBLISHED(TMenuItem,
  prop("Action", &Self::Action, &Self::SetAction),
  prop("AutoCheck", &Self::AutoCheck, &Self::SetAutoCheck),
  prop("Caption", &Self::Caption, &Self::SetCaption),
  prop("Checked", &Self::Checked, &Self::SetChecked),
  prop("Enabled", &Self::Enabled, &Self::SetEnabled),
  prop("GroupIndex", &Self::GroupIndex, &Self::SetGroupIndex),
  prop("Hint", &Self::Hint, &Self::SetHint),
  prop("ImageIndex", &Self::ImageIndex, &Self::SetImageIndex),
  prop("RadioItem", &Self::RadioItem, &Self::SetRadioItem),
  prop("Visible", &Self::Visible, &Self::SetVisible))
ZORV_PUBLISHED(TMenu,
  prop("Images", &Self::Images, &Self::SetImages))
ZORV_PUBLISHED(TPopupMenu,
  prop("AutoPopup", &Self::AutoPopup, &Self::SetAutoPopup))

// TMenuItem

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  SetAction(nullptr);
  for (TMenuItem* item : items_) item->parent_ = nullptr;
  if (parent_) parent_->Remove(this);
}

void TMenuItem::SetAction(TBasicAction* action) {
  LinkAction(*this, *this, action_, action);
}

void TMenuItem::ActionChange(bool) {
  if (auto* a = dynamic_cast<TCustomAction*>(action_)) {
    caption_ = a->Caption();
    hint_ = a->Hint();
    enabled_ = a->Enabled();
    checked_ = a->Checked();
    visible_ = a->Visible();
    imageIndex_ = a->ImageIndex();
    autoCheck_ = a->AutoCheck();
    groupIndex_ = a->GroupIndex();
  }
}

void TMenuItem::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == action_) action_ = nullptr;
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("Menu index out of range");
  return items_[static_cast<std::size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item || item == this) return;
  if (item->parent_) throw std::logic_error("Menu inserted twice");
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
}

void TMenuItem::Delete(int index) { Remove(Items(index)); }

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

TMenuItem* TMenuItem::Find(const std::string& caption) const {
  for (TMenuItem* item : items_)
    if (item->caption_ == caption) return item;
  return nullptr;
}

void TMenuItem::Click() {
  if (!enabled_ || !visible_) return;
  // A linked action toggles its own AutoCheck when it executes.
  if (autoCheck_ && !action_) checked_ = !checked_;
  if (OnClick)
    OnClick(this);
  else if (action_)
    action_->Execute();
}

// TMenu

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(std::make_unique<TMenuItem>()) {}

TMenu::~TMenu() = default;

void TMenu::SetImages(TCustomImageList* images) {
  if (images_) RemoveFreeNotification(images_);
  images_ = images;
  if (images_) FreeNotification(images_);
}

void TMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == images_) images_ = nullptr;
}

// TPopupMenu

void TPopupMenu::Popup(int x, int y) {
  popupX_ = x;
  popupY_ = y;
  ++popupCount_;
  if (OnPopup) OnPopup(this);
  if (TCustomForm* window = detail::ShowPopupOnDisplay(*this, popupWindow_, x, y)) popupWindow_ = window;
}

}  // namespace vcl
