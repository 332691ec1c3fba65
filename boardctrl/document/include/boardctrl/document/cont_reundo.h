#pragma once
// The undo records of container edits. Conts is a record's list of containers, which only
// names them: the add and delete records hold theirs (by std::unique_ptr) while they are off
// the page, and the page owns them while they are on it. Records read from a play-mode file hold GUIDs
// (GUIDList) until the document resolves them against its loaded containers.
//
// Every Undo and Redo first checks that the containers, indexes and rates it needs fit the
// document (platform::AssertionFailed otherwise, nothing changed), then edits, restores the
// selection (SelsBefore or SelsAfter) and raises the document's OnChange.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/line_f.h"
#include "base/point_f_list.h"
#include "base/value_lists.h"
#include "boardctrl/document/reundo_chain.h"
#include "boardctrl/model/container.h"

namespace boardctrl {

class TContReUndo : public TBaseReUndo {
  ZORV_CLASS(TContReUndo, TBaseReUndo)

 public:
  ~TContReUndo() override;
  TContainerList* Conts() const { return conts_.get(); }
  // GUIDs read from a file and not yet resolved.
  zorv::TStrObjList* GUIDList() const { return guidList_.get(); }

  // Appends the containers the record owns (nothing here).
  virtual void CollectOwnedConts(TContainerList& list) {}
  // Finds the record's containers by GUID in the list (nothing here).
  virtual void ResolveConts(TContainerList& list) {}
  // Drops the containers it names that are about to be freed (never the ones it owns).
  virtual void ForgetConts(const TContSet& freed);
  void Undo() override {}
  void Redo() override {}

  // DoTime is read again after the published properties (empty gives 0) and written again.
  void LoadFromXmlNode(platform::XmlNode node) override;
  void SaveToXmlNode(platform::XmlNode node) override;

 protected:
  explicit TContReUndo(TReUndoChain* chain);
  // Child "ObjectsGUID": GUID1 .. GUIDn of Conts.
  void SaveObjectsGUID(platform::XmlNode node) const;
  void LoadObjectsGUID(platform::XmlNode node);
  // Conts := the containers of GUIDList found in the list (groups searched); GUIDList emptied.
  void ResolveGUIDList(const TContainerList& list);

  std::unique_ptr<TContainerList> conts_;
  std::unique_ptr<zorv::TStrObjList> guidList_;
};

// The add and delete records: containers on the page (named) or off it (held).
class TContReUndoOwning : public TContReUndo {
  ZORV_CLASS(TContReUndoOwning, TContReUndo)

 public:
  // The containers are off the page and the record holds them.
  bool OwnsObjects() const { return holding_; }
  void CollectOwnedConts(TContainerList& list) override;
  void ResolveConts(TContainerList& list) override;
  // The held containers are the record's own: never forgotten.
  void ForgetConts(const TContSet& freed) override;
  // Attribute OwnsObjects ("-1" / "0"), then child "TContainerList" (owning) or "ObjectsGUID".
  void LoadFromXmlNode(platform::XmlNode node) override;
  void SaveToXmlNode(platform::XmlNode node) override;

 protected:
  using TContReUndo::TContReUndo;
  // Every container of Conts is on the current page.
  void CheckOnPage() const;
  // The containers of Conts, just taken off the page, are held from now on.
  void HoldNamedConts(std::vector<std::unique_ptr<TContainer>> taken);
  // The held containers handed over (to go on the page), in the order of Conts, which still
  // names them.
  std::vector<std::unique_ptr<TContainer>> TakeHeldConts();
  // One more container, off the page: named at the end of Conts and held.
  void HoldCont(std::unique_ptr<TContainer> container);

 private:
  // In the order of Conts while holding_; empty otherwise.
  std::vector<std::unique_ptr<TContainer>> held_;
  bool holding_ = false;
};

class TContReUndoAdd : public TContReUndoOwning {
  ZORV_CLASS(TContReUndoAdd, TContReUndoOwning)

 public:
  // HideHandWriting from the current design data.
  explicit TContReUndoAdd(TReUndoChain* chain);
  bool HideHandWriting = false;
  void Undo() override;
  void Redo() override;
};

class TContReUndoDelete : public TContReUndoOwning {
  ZORV_CLASS(TContReUndoDelete, TContReUndoOwning)

 public:
  // Holding (the containers are off the page).
  explicit TContReUndoDelete(TReUndoChain* chain);
  ~TContReUndoDelete() override;
  // A container just taken off the page at `index` of it.
  void AddTaken(std::unique_ptr<TContainer> container, int index);
  // The page index each container had, in the order of Conts.
  zorv::TIntObjList* Indexes() const { return indexes_.get(); }
  void Undo() override;
  void Redo() override;

 private:
  std::unique_ptr<zorv::TIntObjList> indexes_;
};

// The records that keep GUIDs of containers staying on the page.
class TContReUndoNamed : public TContReUndo {
  ZORV_CLASS(TContReUndoNamed, TContReUndo)

 public:
  void ResolveConts(TContainerList& list) override { ResolveGUIDList(list); }
  // The containers' state before a live edit (copies of Conts, in order), given when the
  // record is made after it: the first undo puts it back instead of computing its way.
  void KeepBefore(std::unique_ptr<TContainerList> before);

 protected:
  using TContReUndo::TContReUndo;
  // For turns and zooms, whose way back rounds: the first undo or redo keeps copies of the
  // containers as they stand, and each way keeps its result the first time it is computed
  // (`compute`); later undos and redos put the kept copies back, so cycles return exactly.
  // Copies naming other containers than Conts (some were forgotten), or of a state the
  // containers are no longer in, are computed again.
  // In memory only: a record read from a file computes its first way.
  void playKept(bool before, const std::function<void()>& compute);
  // Called once a play has finished with the containers (lines rebound): the kept copies
  // stay in use while the containers are found as this left them.
  void keepLeftState();

 private:
  std::unique_ptr<TContainerList> copies() const;
  std::string state() const;
  std::unique_ptr<TContainerList> keptBefore_, keptAfter_;
  std::string leftState_;
};

class TContReUndoOffset : public TContReUndoNamed {
  ZORV_CLASS(TContReUndoOffset, TContReUndoNamed)

 public:
  explicit TContReUndoOffset(TReUndoChain* chain) : TContReUndoNamed(chain) {}
  float OffsetX = 0;
  float OffsetY = 0;
  void Undo() override;
  void Redo() override;
  void LoadFromXmlNode(platform::XmlNode node) override;
  void SaveToXmlNode(platform::XmlNode node) override;

 private:
  // Moves the containers, a construction only when it is the record's one container.
  void move(float dx, float dy);
};

class TContReUndoRotate : public TContReUndoNamed {
  ZORV_CLASS(TContReUndoRotate, TContReUndoNamed)

 public:
  explicit TContReUndoRotate(TReUndoChain* chain) : TContReUndoNamed(chain) {}
  platform::gdiplus::PointF RotateCenter{0, 0};
  float DiffRadian = 0;
  void Undo() override;
  void Redo() override;
  void LoadFromXmlNode(platform::XmlNode node) override;
  void SaveToXmlNode(platform::XmlNode node) override;

 private:
  void rotate(float angle, bool before);
};

class TContReUndoZoom : public TContReUndoNamed {
  ZORV_CLASS(TContReUndoZoom, TContReUndoNamed)

 public:
  explicit TContReUndoZoom(TReUndoChain* chain);
  ~TContReUndoZoom() override;
  zorv::TZorvLineF* RefLine1() const { return refLine1_.get(); }
  zorv::TZorvLineF* RefLine2() const { return refLine2_.get(); }
  float ZoomedRate = 1;
  float ZoomedRate2 = 1;
  void Undo() override;
  void Redo() override;
  void LoadFromXmlNode(platform::XmlNode node) override;
  void SaveToXmlNode(platform::XmlNode node) override;

 private:
  void zoom(float rate1, float rate2, bool before);
  std::unique_ptr<zorv::TZorvLineF> refLine1_, refLine2_;
};

// Resize and layer records: one container, its GUID in attribute ObjectsGUID.
class TContReUndoSingle : public TContReUndo {
  ZORV_CLASS(TContReUndoSingle, TContReUndo)

 public:
  TContainer* Cont() const { return cont_; }
  void SetCont(TContainer* container) { cont_ = container; }
  // The container of the first GUID (none when absent); GUIDList emptied.
  void ResolveConts(TContainerList& list) override;
  void ForgetConts(const TContSet& freed) override;
  void LoadFromXmlNode(platform::XmlNode node) override;
  void SaveToXmlNode(platform::XmlNode node) override;

 protected:
  using TContReUndo::TContReUndo;
  TContainer* cont_ = nullptr;
};

class TContReUndoResize : public TContReUndoSingle {
  ZORV_CLASS(TContReUndoResize, TContReUndoSingle)

 public:
  explicit TContReUndoResize(TReUndoChain* chain) : TContReUndoSingle(chain) {}
  platform::gdiplus::PointF OldSize{0, 0};
  platform::gdiplus::PointF NewSize{0, 0};
  void Undo() override;
  void Redo() override;
  // Children "xaOldSize" and "NewSize" (X, Y) are required.
  void LoadFromXmlNode(platform::XmlNode node) override;
  void SaveToXmlNode(platform::XmlNode node) override;

 private:
  void resize(platform::gdiplus::PointF size, bool before);
};

class TContReUndoLayer : public TContReUndoSingle {
  ZORV_CLASS(TContReUndoLayer, TContReUndoSingle)

 public:
  explicit TContReUndoLayer(TReUndoChain* chain) : TContReUndoSingle(chain) {}
  int OldZOrder = 0;
  int NewZOrder = 0;
  void Undo() override;
  void Redo() override;
  // Children "OldZOrder" and "NewZOrder" hold the integers as text.
  void LoadFromXmlNode(platform::XmlNode node) override;
  void SaveToXmlNode(platform::XmlNode node) override;

 private:
  void move(int from, int to, bool before);
};

// Group and ungroup: the group container (root), owned while it is off the page.
class TContReUndoRooted : public TContReUndo {
  ZORV_CLASS(TContReUndoRooted, TContReUndo)

 public:
  // The group: the one the record holds, else the one on the page it names.
  TContainer* Root() const { return root_; }
  // The record holds the group while it is off the page (freed with the record).
  bool OwnsRootObject() const { return held_ != nullptr; }
  // Names a group on the page (one held before is freed).
  void SetRoot(TContainer* root);
  void HoldRoot(std::unique_ptr<TContainer> root);
  // The held group, going back onto the page; the record still names it.
  std::unique_ptr<TContainer> TakeRoot();
  // The root's GUID while the record holds it, else the GUID read from a file.
  std::string GetRootContGUID() const;
  void SetRootContGUID(std::string value) { rootContGUID_ = std::move(value); }
  // One GUID per line.
  std::string SourceGUIDListText;
  std::vector<std::string> SourceGUIDs() const;
  void SetSourceGUIDs(const std::vector<std::string>& guids);

  void CollectOwnedConts(TContainerList& list) override;
  // An unowned root is found by RootContGUID (an assertion when missing; none for an empty
  // GUID, which a record writes once its group was freed with another record).
  void ResolveConts(TContainerList& list) override;
  void ForgetConts(const TContSet& freed) override;
  // Child "GroupCont" with the root while the record owns it (required then).
  void LoadFromXmlNode(platform::XmlNode node) override;
  void SaveToXmlNode(platform::XmlNode node) override;

 protected:
  using TContReUndo::TContReUndo;
  // The top-level container of the current page with the GUID, asserted.
  TContainer* TopLevel(const std::string& guid) const;
  TContainer* root_ = nullptr;
  std::string rootContGUID_;

 private:
  // What the file says of the group, read before the group itself.
  void setOwnsRootRead(bool owns) { ownsRootRead_ = owns; }

  std::unique_ptr<TContainer> held_;
  bool ownsRootRead_ = false;
};

class TContReUndoGroup : public TContReUndoRooted {
  ZORV_CLASS(TContReUndoGroup, TContReUndoRooted)

 public:
  explicit TContReUndoGroup(TReUndoChain* chain);
  ~TContReUndoGroup() override;
  // Page index of each grouped container.
  zorv::TIntObjList* SourceIndexes() const { return sourceIndexes_.get(); }
  void Undo() override;
  void Redo() override;

 private:
  std::unique_ptr<zorv::TIntObjList> sourceIndexes_;
};

class TContReUndoUngroup : public TContReUndoRooted {
  ZORV_CLASS(TContReUndoUngroup, TContReUndoRooted)

 public:
  explicit TContReUndoUngroup(TReUndoChain* chain) : TContReUndoRooted(chain) {}
  int RootContIndex = 0;
  void Undo() override;
  void Redo() override;
};

// Lock, unlock, perspective and unperspective: a flag of the listed containers.
class TContReUndoFlag : public TContReUndo {
  ZORV_CLASS(TContReUndoFlag, TContReUndo)

 public:
  std::string SourceGUIDListText;  // one GUID per line
  std::vector<std::string> SourceGUIDs() const;
  void SetSourceGUIDs(const std::vector<std::string>& guids);

 protected:
  using TContReUndo::TContReUndo;
  // Every listed container of the current page (asserted) gets the flag; frame; OnChange 128.
  void SetFlag(bool TContainerProp::*flag, bool value, bool before);
};

class TContReUndoLock : public TContReUndoFlag {
  ZORV_CLASS(TContReUndoLock, TContReUndoFlag)

 public:
  explicit TContReUndoLock(TReUndoChain* chain) : TContReUndoFlag(chain) {}
  void Undo() override { SetFlag(&TContainerProp::Locked, false, true); }
  void Redo() override { SetFlag(&TContainerProp::Locked, true, false); }
};

class TContReUndoUnlock : public TContReUndoFlag {
  ZORV_CLASS(TContReUndoUnlock, TContReUndoFlag)

 public:
  explicit TContReUndoUnlock(TReUndoChain* chain) : TContReUndoFlag(chain) {}
  void Undo() override { SetFlag(&TContainerProp::Locked, true, true); }
  void Redo() override { SetFlag(&TContainerProp::Locked, false, false); }
};

class TContReUndoPerspective : public TContReUndoFlag {
  ZORV_CLASS(TContReUndoPerspective, TContReUndoFlag)

 public:
  explicit TContReUndoPerspective(TReUndoChain* chain) : TContReUndoFlag(chain) {}
  void Undo() override { SetFlag(&TContainerProp::Perspective, false, true); }
  void Redo() override { SetFlag(&TContainerProp::Perspective, true, false); }
};

class TContReUndoUnperspective : public TContReUndoFlag {
  ZORV_CLASS(TContReUndoUnperspective, TContReUndoFlag)

 public:
  explicit TContReUndoUnperspective(TReUndoChain* chain) : TContReUndoFlag(chain) {}
  void Undo() override { SetFlag(&TContainerProp::Perspective, true, true); }
  void Redo() override { SetFlag(&TContainerProp::Perspective, false, false); }
};

class TContReUndoAlign : public TContReUndo {
  ZORV_CLASS(TContReUndoAlign, TContReUndo)

 public:
  explicit TContReUndoAlign(TReUndoChain* chain);
  ~TContReUndoAlign() override;
  // Each rectangle's TagStr is a container GUID.
  zorv::TZorvRectFList* OldRectList() const { return oldRects_.get(); }
  zorv::TZorvRectFList* NewRectList() const { return newRects_.get(); }
  void Undo() override;
  void Redo() override;

 private:
  void apply(const zorv::TZorvRectFList& rects, bool before);
  std::unique_ptr<zorv::TZorvRectFList> oldRects_, newRects_;
};

class TContReUndoAll : public TContReUndo {
  ZORV_CLASS(TContReUndoAll, TContReUndo)

 public:
  explicit TContReUndoAll(TReUndoChain* chain);
  ~TContReUndoAll() override;
  // Owned copies of the containers before and after the edit.
  TContainerList* OldContList() const { return oldConts_.get(); }
  TContainerList* NewContList() const { return newConts_.get(); }
  // The containers keep their objects, and those of their groups with the same children,
  // so other records still hold them; children replaced by other ones are forgotten first.
  void Undo() override;
  void Redo() override;

 private:
  // Each copy's state into the container of its GUID: top-level only, or searching groups.
  void apply(const TContainerList& copies, bool inGroups, bool before);
  std::unique_ptr<TContainerList> oldConts_, newConts_;
};

}  // namespace boardctrl
