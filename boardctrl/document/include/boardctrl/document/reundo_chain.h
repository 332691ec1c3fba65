#pragma once
// The edit history of a board document: TReUndoChain owns its records (TBaseReUndo and the 21
// record classes of page_reundo.h and cont_reundo.h) oldest first, each held by unique_ptr,
// with Position on the last record in effect (-1: none). Only the chain moves Position: Add,
// TruncateRedo, Clear, Undo, Redo and the load, so the saved marker hears of every move.
//
// The chain is saved with the document in play mode only. It is loaded through its own
// registry of record classes (GetReUndoClassList), never through the process's class
// registry, so a document names nothing but records. Documents are outside input: an
// unknown record class fails the load, a Position outside -1 .. count - 1 is clamped, and a
// record whose values do not fit the document fails its Undo or Redo before changing
// anything (platform::AssertionFailed), Position staying where it was.
//
// Records hold containers by pointer. A record that is freed frees what it owns (containers
// off the page, a page out of the document); before that, every record that stays and the
// document's selections and working lists forget those containers and the ones inside them.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/value_lists.h"
#include "base/xml_persistent.h"

namespace boardctrl {

class TContainer;
class TContainerList;
class TRuvoGraphic;
class TReUndoChain;

// Containers about to be freed, which whatever names them must forget first.
using TContSet = std::unordered_set<const TContainer*>;
// The container and every container inside its groups.
void AddWithChildren(TContSet& set, const TContainer* container);

class TBaseReUndo : public zorv::TXmlPersistent {
  ZORV_CLASS(TBaseReUndo, zorv::TXmlPersistent)

 public:
  ~TBaseReUndo() override;

  // The tick count (milliseconds since start, 32 bits) when the record was made; stored as a
  // signed 32-bit decimal, as the original wrote it.
  std::uint32_t DoTime = 0;
  // GUIDs of the containers selected after and before the edit.
  zorv::TStrObjList* SelsAfter() const { return selsAfter_.get(); }
  zorv::TStrObjList* SelsBefore() const { return selsBefore_.get(); }
  TReUndoChain* Chain() const { return chain_; }
  // The chain's document (an assertion when there is none).
  TRuvoGraphic& Document() const;

  virtual void Undo() = 0;
  virtual void Redo() = 0;

  // The GUIDs of the document's current selection into SelsBefore or SelsAfter.
  void StoreSelsBefore();
  void StoreSelsAfter();
  // The selection of the current pen id becomes the containers of the list found on the
  // current page through the design data (FindContByGUID); the frame is fitted again.
  void RestoreSelsBefore();
  void RestoreSelsAfter();

 protected:
  explicit TBaseReUndo(TReUndoChain* chain);

 private:
  std::int32_t getDoTime() const { return static_cast<std::int32_t>(DoTime); }
  void setDoTime(std::int32_t value) { DoTime = static_cast<std::uint32_t>(value); }
  void restoreSels(const zorv::TStrObjList& guids);
  void storeSels(zorv::TStrObjList& guids);

  TReUndoChain* chain_;
  std::unique_ptr<zorv::TStrObjList> selsAfter_, selsBefore_;
};

// The registry of record classes: name and virtual constructor.
using TReUndoFactory = std::unique_ptr<TBaseReUndo> (*)(TReUndoChain* chain);

struct TReUndoClass {
  std::string Name;
  TReUndoFactory Create = nullptr;
};

class TReUndoClassList {
 public:
  // A name already registered adds nothing.
  void Register(std::string_view name, TReUndoFactory create);
  // The class of that name, compared without regard to letter case; none when unknown.
  const TReUndoClass* FindClass(std::string_view name) const;
  int Count() const { return static_cast<int>(classes_.size()); }
  const TReUndoClass& Item(int index) const { return classes_.at(static_cast<std::size_t>(index)); }

 private:
  std::vector<TReUndoClass> classes_;
};

// The process's registry, made on first use with the 21 record classes in their order.
TReUndoClassList& GetReUndoClassList();

// Saved like a list of the records (attribute Position, child "Items" with one element per
// record named after its class), but holds them in their own type: nothing outside the chain
// takes, frees or reorders a record.
class TReUndoChain : public zorv::TXmlPersistent {
  ZORV_CLASS(TReUndoChain, zorv::TXmlPersistent)

 public:
  explicit TReUndoChain(TRuvoGraphic* document);
  ~TReUndoChain() override;

  // The index of the last record in effect; -1 when none is.
  int Position() const { return position_; }
  int Count() const { return static_cast<int>(records_.size()); }
  TRuvoGraphic* Document() const { return document_; }
  void SetDocument(TRuvoGraphic* document) { document_ = document; }
  // Re-entrant: a handler of the document's events may undo again on the undoing thread.
  std::recursive_mutex& Lock() { return lock_; }

  // Drops the records after Position, appends the record and makes it Position. Callers add
  // a record before the edit and fill its after-state once the edit is done.
  template <class R>
  R* Add(std::unique_ptr<R> record) {
    R* added = record.get();
    AddRecord(std::unique_ptr<TBaseReUndo>(std::move(record)));
    return added;
  }
  // Frees the records after Position.
  void TruncateRedo();
  // Every record freed; Position -1.
  void Clear();
  // Every record and the document's selections and working lists forget the containers.
  void ForgetConts(const TContSet& freed);
  bool CanUndo() const { return Count() > 0 && position_ >= 0; }
  TBaseReUndo* Current() const { return position_ < 0 ? nullptr : GetRecord(position_); }
  // The record at the index (an assertion outside 0 .. Count - 1); the chain keeps owning it.
  TBaseReUndo* GetRecord(int index) const;
  // Under Lock: the record at Position undoes its edit, then Position - 1. Nothing when
  // CanUndo is false. A record that fails leaves Position as it was.
  void Undo();
  // Under Lock: the record after Position redoes its edit, then Position + 1. Nothing when
  // there is none; a record that fails leaves Position as it was.
  void Redo();

  // The saved marker: the Position of the state the document was last saved or loaded in. An
  // Undo or Redo that lands on it asks the document whether it is that state again
  // (TRuvoGraphic::SavedStateReached); dropping a record the state held forgets it.
  void MarkSaved() { savedPosition_ = position_; }
  bool HasSavedMarker() const { return savedPosition_ != kNoSavedState; }
  bool AtSavedMarker() const { return HasSavedMarker() && position_ == savedPosition_; }

  // Play-mode loading: the records add the containers they own to the list (those of a page
  // out of the document too), then the container records find theirs by GUID in it.
  void CollectOwnedConts(TContainerList& list);
  void ResolveConts(TContainerList& list);

  // Clear, every element of "Items" through the registry (each counted into the
  // load's TLoadLimits), then attribute Position (required, an integer; clamped into -1 .. count - 1).
  void LoadFromXmlNode(platform::XmlNode node) override;
  // Attribute Position, then child "Items" with one element per record, oldest first.
  void SaveToXmlNode(platform::XmlNode node) override;

 private:
  void AddRecord(std::unique_ptr<TBaseReUndo> record);
  // Frees the records from the index on, newest first, once the records before it and the
  // document forgot what those own.
  void dropFrom(int index);
  // The containers the records from the index on own, with those of the pages they own.
  void collectOwned(int from, TContainerList& list);

  // After Position moved: the document hears when it landed on the saved marker.
  void landed();

  // Tests build chains of records that were never played and put Position where a file would.
  friend class TReUndoChainTestSeam;

  static constexpr int kNoSavedState = -2;
  TRuvoGraphic* document_;
  std::vector<std::unique_ptr<TBaseReUndo>> records_;
  int position_ = -1;
  std::recursive_mutex lock_;
  // A new chain: the state without records is the one the document was made or loaded in.
  int savedPosition_ = -1;
};

}  // namespace boardctrl
