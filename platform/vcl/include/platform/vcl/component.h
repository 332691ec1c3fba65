#pragma once
// TComponent: the owner/owned tree of the VCL. An owner frees its owned components when it is
// freed (the last one first); a freed component leaves its owner's list and tells every
// component that asked for a free notification, so references (an Action, a PopupMenu) never
// dangle. Names are identifiers, unique among the components of one owner, found ignoring case.
//
// Create components with new and an owner; the owner deletes them. A component without owner
// belongs to whoever made it. Descendants do their own clean-up in their destructors (there is
// no BeforeDestruction stage: by the time a base destructor runs, the derived parts are gone).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/persistent.h"

namespace vcl {

using platform::TNotifyEvent;

enum TOperation { opInsert, opRemove };

// The VCL's EComponentError ("A component named X already exists", "'1x' is not a valid
// component name").
class EComponentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TComponent : public platform::TPersistent {
  ZORV_CLASS(TComponent, platform::TPersistent)
 public:
  explicit TComponent(TComponent* owner = nullptr);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const;
  const std::vector<TComponent*>& ComponentList() const { return components_; }
  // Position in the owner's list; -1 without owner.
  int ComponentIndex() const;

  const std::string& Name() const { return name_; }
  virtual void SetName(const std::string& name);
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  // The owned component with that name (ignoring case); null when none.
  TComponent* FindComponent(const std::string& name) const;

  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  // Frees every owned component, the last first.
  void DestroyComponents();

  // Asks to be told (Notification(component, opRemove)) when the component is freed, and the
  // other way round.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  bool Destroying() const { return destroying_; }

 protected:
  // A component was inserted into or removed from this owner, or a component this one asked
  // about is being freed.
  virtual void Notification(TComponent* component, TOperation operation);

 private:
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  std::string name_;
  int tag_ = 0;
  bool destroying_ = false;
};

// True for a valid identifier: a letter or "_" first, then letters, digits and "_".
bool IsValidIdent(const std::string& name);

}  // namespace vcl
