#include "boardctrl/document/page_reundo.h"

#include "boardctrl/document/ruvo_graphic.h"

namespace boardctrl {

ZORV_PUBLISHED(TPageReUndo)
ZORV_PUBLISHED(TPageReUndoSwitch, prop("NewPage", &Self::NewPage), prop("OldPage", &Self::OldPage))
ZORV_PUBLISHED(TPageReUndoWithPage, prop("OwnsObjects", &Self::OwnsObjects, &Self::setOwnsObjectsRead))
ZORV_PUBLISHED(TPageReUndoInsert, prop("OldPageIndex", &Self::OldPageIndex))
ZORV_PUBLISHED(TPageReUndoDelete, prop("PageIndex", &Self::PageIndex))
ZORV_PUBLISHED(TPageReUndoExchange, prop("FromIndex", &Self::FromIndex), prop("ToIndex", &Self::ToIndex))
ZORV_PUBLISHED(TPageReUndoMove, prop("NewIndex", &Self::NewIndex), prop("OldIndex", &Self::OldIndex))
ZORV_PUBLISHED(TPageReUndoProp,
               prop("NewPagePropList", &Self::NewPagePropList),
               prop("OldPagePropList", &Self::OldPagePropList),
               prop("PageIndexList", &Self::PageIndexList))

namespace {

bool inRange(int index, int count) { return index >= 0 && index < count; }

}  // namespace

// --- TPageReUndoSwitch

void TPageReUndoSwitch::switchTo(int index, bool before) {
  TRuvoGraphic& doc = Document();
  ZORV_ASSERT(inRange(index, doc.GetPageCount()), "page switch record: page index outside the document");
  {
    TNoUndoScope noUndo(doc);
    doc.SetPageIndex(index);
  }
  before ? RestoreSelsBefore() : RestoreSelsAfter();
  doc.DoChange(gcfPageSwitched);
}

void TPageReUndoSwitch::Undo() { switchTo(OldPage, true); }
void TPageReUndoSwitch::Redo() { switchTo(NewPage, false); }

// --- TPageReUndoWithPage

void TPageReUndoWithPage::SetPage(TRuvoPage* page) {
  ZORV_ASSERT(!held_ || held_.get() != page, "page record: its held page named as in the document");
  held_.reset();
  page_ = page;
}

void TPageReUndoWithPage::HoldPage(std::unique_ptr<TRuvoPage> page) {
  page_ = page.get();
  held_ = std::move(page);
}

std::unique_ptr<TRuvoPage> TPageReUndoWithPage::TakePage() { return std::move(held_); }

void TPageReUndoWithPage::LoadFromXmlNode(platform::XmlNode node) {
  held_.reset();
  page_ = nullptr;
  ownsObjectsRead_ = holdsWhenUnsaid_;
  TPageReUndo::LoadFromXmlNode(node);
  if (!ownsObjectsRead_) return;
  auto page = std::make_unique<TRuvoPage>();
  if (platform::XmlNode child = node.NodeByName("TRuvoPage")) page->LoadFromXmlNode(child);
  HoldPage(std::move(page));
}

void TPageReUndoWithPage::SaveToXmlNode(platform::XmlNode node) {
  TPageReUndo::SaveToXmlNode(node);
  if (held_) held_->SaveToXmlNode(node.NodeNew("TRuvoPage"));
}

// --- TPageReUndoInsert

void TPageReUndoInsert::Undo() {
  TRuvoGraphic& doc = Document();
  TRuvoPageList& pages = *doc.PageList();
  // Taking the inserted page out must leave a page to show and the index to go back to.
  ZORV_ASSERT(!OwnsObjects(), "page insert record: the page is already out of the document");
  ZORV_ASSERT(pages.Count() > 1, "page insert record: the document has no other page");
  ZORV_ASSERT(inRange(OldPageIndex, pages.Count() - 1), "page insert record: page index outside the document");
  // The page it inserted: the record's own when it holds one, else (a record from a file)
  // the current page, which must stand where the insert put it.
  if (Page()) {
    ZORV_ASSERT(pages.IndexOf(Page()) >= 0, "page insert record: its page is not in the document");
  } else {
    ZORV_ASSERT(doc.GetPageIndex() == OldPageIndex + 1, "page insert record: another page is current");
  }
  TRuvoPage* page = Page() ? Page() : doc.CurrentPage();
  {
    TNoUndoScope noUndo(doc);
    pages.Extract(page);
    HoldPage(std::unique_ptr<TRuvoPage>(page));
    doc.SetPageIndex(OldPageIndex);
  }
  RestoreSelsBefore();
}

void TPageReUndoInsert::Redo() {
  TRuvoGraphic& doc = Document();
  TRuvoPageList& pages = *doc.PageList();
  ZORV_ASSERT(OwnsObjects(), "page insert record: no page to put back");
  const int current = doc.GetPageIndex();
  const bool inner = pages.Count() > 0 && current < pages.Count() - 1;
  // OldPageIndex + 1 must fit the list (compared without adding: the value comes from a file).
  ZORV_ASSERT(!inner || (OldPageIndex >= -1 && OldPageIndex < pages.Count()),
              "page insert record: page index outside the document");
  {
    TNoUndoScope noUndo(doc);
    if (inner) {
      pages.Insert(OldPageIndex + 1, TakePage());
      doc.SetPageIndex(current + 1);
    } else {
      pages.Add(TakePage());
      doc.SetPageIndex(pages.Count() - 1);
    }
  }
  doc.DoChange(gcfContent);
  RestoreSelsAfter();
}

// --- TPageReUndoDelete

void TPageReUndoDelete::Undo() {
  TRuvoGraphic& doc = Document();
  TRuvoPageList& pages = *doc.PageList();
  ZORV_ASSERT(OwnsObjects(), "page delete record: no page to put back");
  ZORV_ASSERT(inRange(PageIndex, pages.Count() + 1), "page delete record: page index outside the document");
  pages.Insert(PageIndex, TakePage());
  RestoreSelsBefore();
  doc.DoChange(gcfContent | gcfPages | gcfPageAdded, PageIndex);
  TNoUndoScope noUndo(doc);
  doc.SetPageIndex(PageIndex);
}

void TPageReUndoDelete::Redo() {
  TRuvoGraphic& doc = Document();
  TRuvoPageList& pages = *doc.PageList();
  ZORV_ASSERT(!OwnsObjects(), "page delete record: the page is already out of the document");
  ZORV_ASSERT(inRange(PageIndex, pages.Count()), "page delete record: page index outside the document");
  // A document keeps at least one page.
  ZORV_ASSERT(pages.Count() > 1, "page delete record: the document has no other page");
  TRuvoPage* page = pages.GetPage(PageIndex);
  // The selections may name containers of the page going out.
  doc.ClearSelections();
  pages.Extract(page);
  HoldPage(std::unique_ptr<TRuvoPage>(page));
  RestoreSelsAfter();
  doc.DoChange(gcfContent | gcfPages | gcfPageRemoved, PageIndex);
}

// --- TPageReUndoExchange

void TPageReUndoExchange::exchange(bool before) {
  TRuvoGraphic& doc = Document();
  TRuvoPageList& pages = *doc.PageList();
  ZORV_ASSERT(inRange(FromIndex, pages.Count()) && inRange(ToIndex, pages.Count()),
              "page exchange record: page index outside the document");
  {
    TNoUndoScope noUndo(doc);
    TRuvoPage* current = doc.CurrentPage();
    pages.Exchange(FromIndex, ToIndex);
    doc.SetPageIndex(pages.IndexOf(current));
  }
  before ? RestoreSelsBefore() : RestoreSelsAfter();
  doc.DoChange(gcfContent | gcfPages);
}

void TPageReUndoExchange::Undo() { exchange(true); }
void TPageReUndoExchange::Redo() { exchange(false); }

// --- TPageReUndoMove

void TPageReUndoMove::move(int from, int to, bool before) {
  TRuvoGraphic& doc = Document();
  TRuvoPageList& pages = *doc.PageList();
  ZORV_ASSERT(inRange(from, pages.Count()) && inRange(to, pages.Count()),
              "page move record: page index outside the document");
  {
    TNoUndoScope noUndo(doc);
    TRuvoPage* current = doc.CurrentPage();
    pages.Move(from, to);
    doc.SetPageIndex(pages.IndexOf(current));
  }
  before ? RestoreSelsBefore() : RestoreSelsAfter();
  doc.DoChange(gcfContent | gcfPages);
}

void TPageReUndoMove::Undo() { move(NewIndex, OldIndex, true); }
void TPageReUndoMove::Redo() { move(OldIndex, NewIndex, false); }

// --- TPageReUndoProp

TPageReUndoProp::TPageReUndoProp(TReUndoChain* chain)
    : TPageReUndo(chain),
      oldProps_(std::make_unique<TRuvoPagePropList>()),
      newProps_(std::make_unique<TRuvoPagePropList>()),
      indexes_(std::make_unique<zorv::TIntObjList>()) {}

TPageReUndoProp::~TPageReUndoProp() = default;

void TPageReUndoProp::apply(const TRuvoPagePropList& props, bool before) {
  TRuvoGraphic& doc = Document();
  const int count = indexes_->Count();
  ZORV_ASSERT(props.Count() >= count, "page property record: fewer properties than pages");
  for (int i = 0; i < count; ++i)
    ZORV_ASSERT(inRange(indexes_->Items(i)->IntValue(), doc.GetPageCount()),
                "page property record: page index outside the document");
  for (int i = 0; i < count; ++i)
    doc.PageList()->GetPage(indexes_->Items(i)->IntValue())->Prop()->Assign(props.GetItem(i));
  before ? RestoreSelsBefore() : RestoreSelsAfter();
  doc.DoChange(gcfContent | gcfPages);
}

void TPageReUndoProp::Undo() { apply(*oldProps_, true); }
void TPageReUndoProp::Redo() { apply(*newProps_, false); }

}  // namespace boardctrl
