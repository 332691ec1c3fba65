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
  ~TPageReUndoWithPage() override;
  bool OwnsObjects = false;
  TRuvoPage* Page() const { return page_; }
  // The record's page; owned (freed with the record) while OwnsObjects.
  void SetPage(TRuvoPage* page, bool owns);

  // The page is written (child "TRuvoPage") and read only while the record owns it.
  void LoadFromXmlNode(platform::XmlNode node) override;
  void SaveToXmlNode(platform::XmlNode node) override;

 protected:
  using TPageReUndo::TPageReUndo;
  TRuvoPage* page_ = nullptr;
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
  explicit TPageReUndoDelete(TReUndoChain* chain) : TPageReUndoWithPage(chain) { OwnsObjects = true; }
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
