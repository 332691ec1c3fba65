#pragma once
// Actions: a command with its caption, hint, enabled, checked and visible state, shared by the
// controls and menu items linked to it (its clients). A change of the action's state reaches
// every client; clicking a client executes the action.
//
// Execute, as the VCL's TCustomAction: OnUpdate runs first; a disabled action does nothing
// (false); AutoCheck toggles Checked; the action list's OnExecute may handle it (Handled);
// otherwise the action's OnExecute runs. True when something handled it.

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/component.h"

namespace vcl {

class TActionList;
class TCustomImageList;

// Controls and menu items that show an action's state.
class TActionClient {
 public:
  virtual ~TActionClient() = default;
  virtual void ActionChange(bool checkDefaults) = 0;
};

using TActionEvent = std::function<void(class TBasicAction* action, bool& handled)>;

// Links a client (a control or menu item) to an action, or unlinks it with null: the link
// slot changes, the action knows its client, the client hears when the action is freed
// (Notification) and shows the action's state at once.
void LinkAction(TComponent& client, TActionClient& link, class TBasicAction*& slot, class TBasicAction* action);

class TBasicAction : public TComponent {
  ZORV_CLASS(TBasicAction, TComponent)
 public:
  explicit TBasicAction(TComponent* owner = nullptr) : TComponent(owner) {}
  ~TBasicAction() override;

  virtual bool Execute();
  // Runs OnUpdate; true when it is assigned.
  virtual bool Update();

  void RegisterClient(TActionClient* client);
  void UnRegisterClient(TActionClient* client);
  int ClientCount() const { return static_cast<int>(clients_.size()); }

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

 protected:
  void Changed();

 private:
  std::vector<TActionClient*> clients_;
};

class TContainedAction : public TBasicAction {
  ZORV_CLASS(TContainedAction, TBasicAction)
 public:
  explicit TContainedAction(TComponent* owner = nullptr) : TBasicAction(owner) {}
  ~TContainedAction() override;

  TActionList* ActionList() const { return actionList_; }
  void SetActionList(TActionList* list);
  const std::string& Category() const { return category_; }
  void SetCategory(const std::string& category) { category_ = category; }
  int Index() const;

  bool Execute() override;
  bool Update() override;

 private:
  TActionList* actionList_ = nullptr;
  std::string category_;
};

class TCustomAction : public TContainedAction {
  ZORV_CLASS(TCustomAction, TContainedAction)
 public:
  explicit TCustomAction(TComponent* owner = nullptr) : TContainedAction(owner) {}

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool Checked() const { return checked_; }
  // Checking an action of a group (GroupIndex > 0) unchecks the others of its list's group.
  void SetChecked(bool v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int v) { groupIndex_ = v; }
  bool AutoCheck() const { return autoCheck_; }
  void SetAutoCheck(bool v) { autoCheck_ = v; }
  std::uint16_t ShortCut() const { return shortCut_; }
  void SetShortCut(std::uint16_t v) { shortCut_ = v; }

  bool Execute() override;

 private:
  std::string caption_;
  std::string hint_;
  bool enabled_ = true;
  bool checked_ = false;
  bool visible_ = true;
  int imageIndex_ = -1;
  int groupIndex_ = 0;
  bool autoCheck_ = false;
  std::uint16_t shortCut_ = 0;
};

class TAction : public TCustomAction {
  ZORV_CLASS(TAction, TCustomAction)
 public:
  explicit TAction(TComponent* owner = nullptr) : TCustomAction(owner) {}
};

class TActionList : public TComponent {
  ZORV_CLASS(TActionList, TComponent)
 public:
  explicit TActionList(TComponent* owner = nullptr) : TComponent(owner) {}
  ~TActionList() override;

  int ActionCount() const { return static_cast<int>(actions_.size()); }
  TContainedAction* Actions(int index) const;
  // Runs the list's OnExecute; true when it handled the action.
  bool ExecuteAction(TBasicAction* action);
  bool UpdateAction(TBasicAction* action);
  // Runs OnUpdate of every action (what the application does when idle).
  void UpdateActions();

  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* images);

  TActionEvent OnExecute;
  TActionEvent OnUpdate;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TContainedAction;
  std::vector<TContainedAction*> actions_;
  TCustomImageList* images_ = nullptr;
};

}  // namespace vcl
