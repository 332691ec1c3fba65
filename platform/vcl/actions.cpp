#include "platform/vcl/actions.h"

#include <algorithm>

#include "platform/vcl/img_list.h"

namespace vcl {

ZORV_PUBLISHED(TBasicAction)
ZORV_PUBLISHED(TContainedAction,
  prop("Category", &Self::Category, &Self::SetCategory))
ZORV_PUBLISHED(TCustomAction)
ZORV_PUBLISHED(TAction,
  prop("AutoCheck", &Self::AutoCheck, &Self::SetAutoCheck),
  prop("Caption", &Self::Caption, &Self::SetCaption),
  prop("Checked", &Self::Checked, &Self::SetChecked),
  prop("Enabled", &Self::Enabled, &Self::SetEnabled),
  prop("GroupIndex", &Self::GroupIndex, &Self::SetGroupIndex),
  prop("Hint", &Self::Hint, &Self::SetHint),
  prop("ImageIndex", &Self::ImageIndex, &Self::SetImageIndex),
  prop("ShortCut", &Self::ShortCut, &Self::SetShortCut),
  prop("Visible", &Self::Visible, &Self::SetVisible))
ZORV_PUBLISHED(TActionList,
  prop("Images", &Self::Images, &Self::SetImages))

void LinkAction(TComponent& client, TActionClient& link, TBasicAction*& slot, TBasicAction* action) {
  if (action == slot) return;
  if (slot) {
    slot->UnRegisterClient(&link);
    client.RemoveFreeNotification(slot);
  }
  slot = action;
  if (slot) {
    slot->RegisterClient(&link);
    client.FreeNotification(slot);
    link.ActionChange(false);
  }
}

// TBasicAction

TBasicAction::~TBasicAction() {
  // Clients drop their link through the free notification they asked for.
  clients_.clear();
}

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

void TBasicAction::RegisterClient(TActionClient* client) {
  if (client && std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
}

void TBasicAction::UnRegisterClient(TActionClient* client) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

void TBasicAction::Changed() {
  // A client may unlink itself while it is told; walk a copy.
  const auto clients = clients_;
  for (TActionClient* c : clients)
    if (std::find(clients_.begin(), clients_.end(), c) != clients_.end()) c->ActionChange(false);
}

// TContainedAction

TContainedAction::~TContainedAction() { SetActionList(nullptr); }

void TContainedAction::SetActionList(TActionList* list) {
  if (list == actionList_) return;
  if (actionList_) {
    auto& v = actionList_->actions_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  actionList_ = list;
  if (list) list->actions_.push_back(this);
}

int TContainedAction::Index() const {
  if (!actionList_) return -1;
  const auto& v = actionList_->actions_;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

bool TContainedAction::Execute() {
  if (actionList_ && actionList_->ExecuteAction(this)) return true;
  return TBasicAction::Execute();
}

bool TContainedAction::Update() {
  if (actionList_ && actionList_->UpdateAction(this)) return true;
  return TBasicAction::Update();
}

// TCustomAction

void TCustomAction::SetCaption(const std::string& v) {
  if (v == caption_) return;
  caption_ = v;
  Changed();
}

void TCustomAction::SetHint(const std::string& v) {
  if (v == hint_) return;
  hint_ = v;
  Changed();
}

void TCustomAction::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Changed();
}

void TCustomAction::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  if (v && groupIndex_ > 0 && ActionList())
    for (int i = 0; i < ActionList()->ActionCount(); ++i)
      if (auto* other = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
          other && other != this && other->groupIndex_ == groupIndex_)
        other->SetChecked(false);
  Changed();
}

void TCustomAction::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Changed();
}

void TCustomAction::SetImageIndex(int v) {
  if (v == imageIndex_) return;
  imageIndex_ = v;
  Changed();
}

bool TCustomAction::Execute() {
  Update();
  if (!enabled_) return false;
  if (autoCheck_ && !(checked_ && groupIndex_ > 0)) SetChecked(!checked_);
  return TContainedAction::Execute();
}

// TActionList

TActionList::~TActionList() {
  while (!actions_.empty()) actions_.back()->SetActionList(nullptr);
}

TContainedAction* TActionList::Actions(int index) const {
  if (index < 0 || index >= ActionCount()) return nullptr;
  return actions_[static_cast<std::size_t>(index)];
}

bool TActionList::ExecuteAction(TBasicAction* action) {
  bool handled = false;
  if (OnExecute) OnExecute(action, handled);
  return handled;
}

bool TActionList::UpdateAction(TBasicAction* action) {
  bool handled = false;
  if (OnUpdate) OnUpdate(action, handled);
  return handled;
}

void TActionList::UpdateActions() {
  const auto actions = actions_;
  for (TContainedAction* a : actions) a->Update();
}

void TActionList::SetImages(TCustomImageList* images) {
  if (images_) RemoveFreeNotification(images_);
  images_ = images;
  if (images_) FreeNotification(images_);
}

void TActionList::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == images_) images_ = nullptr;
}

}  // namespace vcl
