#pragma once
// The undo records of page edits: switching, inserting, deleting, exchanging and moving pages
// and changing page properties. The insert and delete records own their page exactly while it
// is out of the document. Every Undo restores SelsBefore, every Redo SelsAfter. Indexes read
// from files are checked against the document before anything changes.

#include <memory>

#include "base/value_lists.h"
#include "boardctrl/document/reundo_chain.h"
#include "boardctrl/model/page_prop.h"
#include "boardctrl/model/pages.h"

namespace boardctrl {

class TPageReUndo : public TBaseReUndo {
  ZORV_CLASS(TPageReUndo, TBaseReUndo)

 protected:
  using TBaseReUndo::TBaseReUndo;
};

class TPageReUndoSwitch : public TPageReUndo {
  ZORV_CLASS(TPageReUndoSwitch, TPageReUndo)

 public:
  explicit TPageReUndoSwitch(TReUndoChain* chain) : TPageReUndo(chain) {}
  int OldPage = 0;
  int NewPage = 0;
  void Undo() override;
  void Redo() override;

 private:
  void switchTo(int index, bool before);
};

// A page record that holds its page while the page is out of the document.
class TPageReUndoWithPage : public TPageReUndo {
  ZORV_CLASS(TPageReUndoWithPage, TPageReUndo)

 public:
  // The record's page: the one it holds, else the one it put into the document (null before).
  TRuvoPage* Page() const { return page_; }
  // The record holds its page while it is out of the document (freed with the record).
  bool OwnsObjects() const { return held_ != nullptr; }
  // Names a page in the document (one held before is freed).
  void SetPage(TRuvoPage* page);
  void HoldPage(std::unique_ptr<TRuvoPage> page);
  // The held page, going back into the document; the record still names it.
  std::unique_ptr<TRuvoPage> TakePage();

  // The page is written (child "TRuvoPage") and read only while the record holds it.
  void LoadFromXmlNode(platform::XmlNode node) override;
  void SaveToXmlNode(platform::XmlNode node) override;

 protected:
  // `holdsWhenUnsaid`: whether a record read from a file that does not say holds its page.
  explicit TPageReUndoWithPage(TReUndoChain* chain, bool holdsWhenUnsaid = false)
      : TPageReUndo(chain), holdsWhenUnsaid_(holdsWhenUnsaid) {}

 private:
  // What the file says of the page, read before the page itself.
  void setOwnsObjectsRead(bool owns) { ownsObjectsRead_ = owns; }

  TRuvoPage* page_ = nullptr;
  std::unique_ptr<TRuvoPage> held_;
  bool holdsWhenUnsaid_;
  bool ownsObjectsRead_ = false;
};

class TPageReUndoInsert : public TPageReUndoWithPage {
  ZORV_CLASS(TPageReUndoInsert, TPageReUndoWithPage)

 public:
  explicit TPageReUndoInsert(TReUndoChain* chain) : TPageReUndoWithPage(chain) {}
  int OldPageIndex = 0;
  void Undo() override;
  void Redo() override;
};

class TPageReUndoDelete : public TPageReUndoWithPage {
  ZORV_CLASS(TPageReUndoDelete, TPageReUndoWithPage)

 public:
  // A record read from a file that does not say holds its page.
  explicit TPageReUndoDelete(TReUndoChain* chain) : TPageReUndoWithPage(chain, true) {}
  int PageIndex = 0;
  void Undo() override;
  void Redo() override;
};

// Exchange and move keep the current page current, wherever it goes: the records after them
// act on the page that was current when they were made.
class TPageReUndoExchange : public TPageReUndo {
  ZORV_CLASS(TPageReUndoExchange, TPageReUndo)

 public:
  explicit TPageReUndoExchange(TReUndoChain* chain) : TPageReUndo(chain) {}
  int FromIndex = 0;
  int ToIndex = 0;
  void Undo() override;
  void Redo() override;

 private:
  void exchange(bool before);
};

class TPageReUndoMove : public TPageReUndo {
  ZORV_CLASS(TPageReUndoMove, TPageReUndo)

 public:
  explicit TPageReUndoMove(TReUndoChain* chain) : TPageReUndo(chain) {}
  int OldIndex = 0;
  int NewIndex = 0;
  void Undo() override;
  void Redo() override;

 private:
  void move(int from, int to, bool before);
};

class TPageReUndoProp : public TPageReUndo {
  ZORV_CLASS(TPageReUndoProp, TPageReUndo)

 public:
  explicit TPageReUndoProp(TReUndoChain* chain);
  ~TPageReUndoProp() override;
  TRuvoPagePropList* OldPagePropList() const { return oldProps_.get(); }
  TRuvoPagePropList* NewPagePropList() const { return newProps_.get(); }
  zorv::TIntObjList* PageIndexList() const { return indexes_.get(); }
  void Undo() override;
  void Redo() override;

 private:
  void apply(const TRuvoPagePropList& props, bool before);
  std::unique_ptr<TRuvoPagePropList> oldProps_, newProps_;
  std::unique_ptr<zorv::TIntObjList> indexes_;
};

}  // namespace boardctrl
