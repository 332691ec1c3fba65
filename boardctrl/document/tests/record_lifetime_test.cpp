// Records hold containers by pointer: a record that puts a container's state back keeps the
// objects other records hold, and a container freed with a record is forgotten by everything
// else that named it (the other records, the working lists, every pen's selection).
#include <gtest/gtest.h>

#include "document_fixture.h"

namespace boardctrl {
namespace {

using testing::DocumentTest;

class RecordLifetime : public DocumentTest {
 public:
  // A group of the containers on the current page, made without a record.
  TContainer& Group(std::initializer_list<TContainer*> children) {
    auto* root = new TContainer();
    for (TContainer* child : children) root->ChildConts()->Add(Conts().Extract(child));
    Conts().Add(root);
    root->EnsureBounds();
    return *root;
  }
  // The first two containers of the page grouped, with the group record of that edit.
  TContReUndoGroup* GroupWithRecord(TContainer& first, TContainer& second) {
    auto* record = Record<TContReUndoGroup>();
    record->SetSourceGUIDs({first.Prop()->GUID, second.Prop()->GUID});
    for (int index : {0, 1}) record->SourceIndexes()->Add(std::make_unique<zorv::TIntObj>(index));
    record->SetRoot(&Group({&first, &second}));
    record->StoreSelsAfter();
    return record;
  }
  void Reload() {
    std::istringstream in(FileBytes());
    Doc().LoadFromStream(in);
  }
};

// The editing operations record a group's state in an "all" record, and the stroke in the
// group was added by a record of its own: undoing the "all" record must keep the stroke.
TEST_F(RecordLifetime, AnAllRecordOnAGroupKeepsTheChildrenOtherRecordsHold) {
  Doc().FileMode = fmePlayMode;
  TContainer& u = Box(10, 10);
  const std::string plain = Snap().pages;
  auto* add = Record<TContReUndoAdd>();
  TContainer& t = Add("TNormalPenMeta", {{40, 10}, {60, 30}});
  NameCont(*add->Conts(), &t);
  add->StoreSelsAfter();

  TContainer& root = *GroupWithRecord(u, t)->Root();

  auto* all = Record<TContReUndoAll>();
  all->OldContList()->Add(root.Clone());
  root.SetAlpha(128);
  all->NewContList()->Add(root.Clone());
  all->StoreSelsAfter();
  const std::string faded = Snap().pages;

  Chain().Undo();
  ASSERT_EQ(root.ChildConts()->Count(), 2);
  EXPECT_EQ(root.ChildConts()->GetCont(0), &u) << "the same objects, their state put back";
  EXPECT_EQ(root.ChildConts()->GetCont(1), &t);
  EXPECT_NE(Snap().pages, faded);
  Chain().Redo();
  EXPECT_EQ(Chain().Current(), all);
  EXPECT_EQ(root.ChildConts()->GetCont(1), &t);
  EXPECT_EQ(Snap().pages, faded);
  Chain().Undo();

  EXPECT_NE(Xml().find(t.Prop()->GUID), std::string::npos) << "the add record still names the stroke";
  Chain().Undo();
  Chain().Undo();
  EXPECT_EQ(Conts().Count(), 1);
  EXPECT_EQ(Snap().pages, plain);
}

// A file may hold copies of a group whose children differ from the group's: its children are
// replaced, and a record naming one of the old ones forgets it.
TEST_F(RecordLifetime, AnAllRecordThatReplacesAGroupsChildrenLeavesNoRecordHoldingThem) {
  Doc().FileMode = fmePlayMode;
  TContainer& u = Box(10, 10);
  TContainer& t = Box(40, 10);
  TContainer& root = Group({&u, &t});
  auto* offset = Record<TContReUndoOffset>();
  offset->OffsetX = 5;
  NameCont(*offset->Conts(), &t);
  auto* all = Record<TContReUndoAll>();
  std::unique_ptr<zorv::TXmlPersistent> copy = root.Clone();
  static_cast<TContainer&>(*copy).ChildConts()->Delete(1);
  all->OldContList()->Add(std::move(copy));

  Chain().Undo();
  ASSERT_EQ(root.ChildConts()->Count(), 1);
  EXPECT_EQ(offset->Conts()->Count(), 0);
  EXPECT_NE(Xml().find("<ObjectsGUID />"), std::string::npos);
  const Snapshot before = Snap();
  Chain().Undo();
  EXPECT_EQ(Snap(), before) << "the offset record has nothing left to move";
}

// A file's add record owns a container that an earlier record names; dropping the add record
// frees it, and the earlier record forgets it.
TEST_F(RecordLifetime, AContainerFreedWithARecordIsForgottenByTheRecordsNamingIt) {
  Doc().FileMode = fmePlayMode;
  TContainer& c = Box(10, 10);
  auto* offset = Record<TContReUndoOffset>();
  offset->OffsetX = 5;
  NameCont(*offset->Conts(), &c);
  auto* add = Record<TContReUndoAdd>();
  NameCont(*add->Conts(), &c);
  Chain().Undo();
  ASSERT_EQ(Chain().Position(), 0);
  Reload();
  ASSERT_EQ(Chain().Count(), 2);
  const std::string page = Snap().pages;

  Doc().AddPage();  // drops the add record and its container
  auto* loaded = dynamic_cast<TContReUndoOffset*>(Chain().GetRecord(0));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Conts()->Count(), 0);
  EXPECT_NE(Xml().find("<ObjectsGUID />"), std::string::npos);
  Chain().Undo();
  Chain().Undo();
  EXPECT_EQ(Doc().GetPageCount(), 1);
  EXPECT_EQ(Snap().pages, page);
}

// A group record whose group was freed with another record is saved without it and reads
// back; it then has no group to act on.
TEST_F(RecordLifetime, AGroupRecordThatLostItsGroupIsSavedAndReadBack) {
  Doc().FileMode = fmePlayMode;
  TContainer& u = Box(10, 10);
  TContainer& t = Box(40, 10);
  auto* group = GroupWithRecord(u, t);
  auto* add = Record<TContReUndoAdd>();
  NameCont(*add->Conts(), group->Root());
  Chain().Undo();
  ASSERT_EQ(Chain().Position(), 0);
  Chain().TruncateRedo();  // frees the group
  EXPECT_EQ(group->Root(), nullptr);

  Reload();
  ASSERT_EQ(Chain().Count(), 1);
  const Snapshot before = Snap();
  EXPECT_THROW(Chain().Undo(), platform::AssertionFailed);
  EXPECT_EQ(Snap(), before);
}

// A stroke the eraser touched and another pen selected goes when its add record is dropped:
// the erase targets and that pen's selection no longer name it.
TEST_F(RecordLifetime, WorkingListsAndEveryPensSelectionForgetAFreedContainer) {
  DesignData().CurrentPenData->GetPen()->SetWidth(8);
  auto* add = Record<TContReUndoAdd>();
  TContainer& stroke = Add("TNormalPenMeta", {{10, 30}, {50, 30}, {90, 30}});
  NameCont(*add->Conts(), &stroke);
  Doc().Selections()->SetCurrent(1);
  Select({&stroke});
  Doc().Selections()->SetCurrent(0);
  auto* erase = Record<TContReUndoAdd>();
  TContainer& eraser = Add("TSmallPenEraserMeta", {{50, 5}, {50, 30}, {50, 55}});
  eraser.Prop()->CanSelect = false;
  Doc().EraseByPenStroke(dynamic_cast<TBasePenEraserMeta&>(*eraser.Meta()));
  NameCont(*erase->Conts(), &eraser);
  ASSERT_EQ(Doc().EraseTargets()->Count(), 1);

  Chain().Undo();
  Chain().Undo();
  Chain().Add(std::make_unique<TContReUndoLock>(&Chain()));  // frees the eraser and the stroke
  EXPECT_EQ(Doc().EraseTargets()->Count(), 0);
  EXPECT_EQ(Doc().Selections()->FindByPenId(1)->Count(), 0);
}

// A damaged file gives a grouped object and a top-level one the same GUID: the top-level one
// keeps it and the other gets a new one on load, so an "all" record's undo and redo act on
// the object it names and never overwrite the other.
TEST_F(RecordLifetime, DuplicatedGUIDsAreRenamedOnLoadSoRecordsActOnOneObject) {
  Doc().FileMode = fmePlayMode;
  TContainer& c = Box(10, 10);
  TContainer& d = Box(40, 10);
  Group({&c, &d});
  TContainer& t = Box(80, 10);
  c.Prop()->GUID = t.Prop()->GUID;
  auto* all = Record<TContReUndoAll>();
  std::unique_ptr<zorv::TXmlPersistent> faded = t.Clone();
  static_cast<TContainer&>(*faded).SetAlpha(10);
  all->OldContList()->Add(std::move(faded));
  all->NewContList()->Add(t.Clone());
  all->StoreSelsAfter();
  const std::string guid = t.Prop()->GUID;

  Reload();
  TContainer& group = *Conts().GetCont(0);
  TContainer& top = *Conts().GetCont(1);
  const TContainer& inner = *group.ChildConts()->GetCont(0);
  EXPECT_EQ(top.Prop()->GUID, guid);
  EXPECT_NE(inner.Prop()->GUID, guid) << "the second object with the GUID was renamed";
  const std::string groupXml = group.SaveToString(zorv::TBaseFlavour::Annotation);
  Chain().Undo();
  EXPECT_EQ(top.Meta()->GetAlpha(), 10);
  Chain().Redo();
  EXPECT_EQ(top.Meta()->GetAlpha(), 255);
  EXPECT_EQ(group.SaveToString(zorv::TBaseFlavour::Annotation), groupXml) << "the group's object was never touched";
}

// Undo selects what its pen had selected, also a container another pen has selected.
TEST_F(RecordLifetime, UndoSelectsAContainerAnotherPenHasSelected) {
  TContainer& box = Box(10, 10);
  Select({&box});
  Doc().OffsetSelection(true, 5, 0);
  Doc().OffsetSelection(false, 5, 0);
  Doc().ClearSelection();
  Doc().Selections()->SetCurrent(1);
  Select({&box});
  Doc().Selections()->SetCurrent(0);
  Chain().Undo();
  ASSERT_EQ(Doc().Selection().Count(), 1);
  EXPECT_EQ(Doc().Selection().GetCont(0), &box);
  EXPECT_EQ(Doc().Selections()->FindByPenId(1)->Count(), 1);
}

// The overlay edits under NoUndo: a container it frees (deleted, ungrouped or erased) is
// forgotten by every record naming it, its group's children too, so saving and undoing later
// never reach freed memory.
TEST_F(RecordLifetime, ContainersFreedWithoutUndoAreForgottenByEveryRecord) {
  enum class Free { Delete, Ungroup, Erase };
  for (const Free how : {Free::Delete, Free::Ungroup, Free::Erase}) {
    SCOPED_TRACE(static_cast<int>(how));
    Doc().Clear();
    Doc().FileMode = fmePlayMode;
    TContainer& a = Box(10, 10);
    TContainer& b = Box(40, 10);
    Select({&a});
    Doc().OffsetSelection(true, 5, 0);
    Doc().OffsetSelection(false, 5, 0);
    auto* offset = dynamic_cast<TContReUndoOffset*>(Chain().Current());
    Select({&a, &b});
    Doc().GroupSelection();
    auto* group = dynamic_cast<TContReUndoGroup*>(Chain().Current());
    ASSERT_TRUE(offset && group && group->Root());
    Doc().RotateSelection({40, 20}, true, 0.5f);
    Doc().RotateSelection({40, 20}, false, 0.5f);
    auto* rotate = dynamic_cast<TContReUndoRotate*>(Chain().Current());
    ASSERT_TRUE(rotate && rotate->Conts()->Count() == 1);

    {
      TNoUndoScope noUndo(Doc());
      if (how == Free::Delete) Doc().DeleteSelection();
      if (how == Free::Ungroup) Doc().UngroupSelection();
      if (how == Free::Erase) Doc().EraseAlongSegment({0, 22}, {90, 22});
    }
    EXPECT_EQ(group->Root(), nullptr);
    EXPECT_EQ(rotate->Conts()->Count(), 0);
    EXPECT_EQ(offset->Conts()->Count(), how == Free::Ungroup ? 1 : 0);
    EXPECT_NO_THROW(Xml());
    Reload();
    EXPECT_EQ(Chain().Count(), 3);
    EXPECT_NO_THROW(Chain().Undo()) << "nothing left to turn";
  }
}

// A page out of the document (deleted by a record, or its insert undone) holds containers
// that other records name: a saved file resolves them on that page, opens again and keeps
// its whole history.
TEST_F(RecordLifetime, RecordsNamingContainersOfAPageOutOfTheDocumentReload) {
  Doc().FileMode = fmePlayMode;
  Doc().AddPage();
  TContainer& a = Box(10, 10);
  TContainer& b = Box(40, 10);
  Select({&a, &b});
  Doc().GroupSelection();
  auto* del = Record<TPageReUndoDelete>();
  del->PageIndex = 1;
  del->Redo();
  ASSERT_EQ(Doc().GetPageCount(), 1);

  ASSERT_NO_THROW(Reload());
  ASSERT_EQ(Chain().Count(), 3);
  Chain().Undo();
  ASSERT_EQ(Doc().GetPageIndex(), 1);
  ASSERT_NO_THROW(Chain().Undo()) << "the group record found its group on the page put back";
  EXPECT_EQ(Conts().Count(), 2);

  Doc().Clear();
  Doc().FileMode = fmePlayMode;
  Doc().AddPage();
  TContainer& c = Box(10, 10);
  Select({&c});
  Doc().OffsetSelection(true, 30, 0);
  Doc().OffsetSelection(false, 30, 0);
  const Snapshot moved = Snap();
  Chain().Undo();
  Chain().Undo();
  ASSERT_EQ(Doc().GetPageCount(), 1);
  Reload();
  Chain().Redo();
  Chain().Redo();
  EXPECT_EQ(Snap().pages, moved.pages) << "the offset record still moves the container";
}

// The add and delete records hold their containers themselves while those are off the page:
// the record's list only names them in either state, a document read back holds the same, and
// whatever a record holds when it goes is freed once (the sanitizer's build tells a leak or a
// second free).
TEST_F(RecordLifetime, AddAndDeleteRecordsHoldWhatIsOffThePageAndTheirListsOnlyName) {
  Doc().FileMode = fmePlayMode;
  auto* add = Record<TContReUndoAdd>();
  TContainer& added = Box(10, 10);
  NameCont(*add->Conts(), &added);
  add->StoreSelsAfter();
  TContainer& deleted = Box(40, 10);
  const std::string addedGUID = added.Prop()->GUID, deletedGUID = deleted.Prop()->GUID;
  Select({&deleted});
  Doc().DeleteSelection();
  ASSERT_EQ(Chain().Count(), 2);
  auto* del = dynamic_cast<TContReUndoDelete*>(Chain().Current());
  ASSERT_NE(del, nullptr);
  struct State {
    bool addHolds, deleteHolds;
  };
  const auto expect = [&](State state) {
    EXPECT_EQ(add->OwnsObjects(), state.addHolds);
    EXPECT_EQ(del->OwnsObjects(), state.deleteHolds);
    EXPECT_FALSE(add->Conts()->OwnsObjects());
    EXPECT_FALSE(del->Conts()->OwnsObjects());
    EXPECT_EQ(Conts().FindByGUID(addedGUID) != nullptr, !state.addHolds);
    EXPECT_EQ(Conts().FindByGUID(deletedGUID) != nullptr, !state.deleteHolds);
  };
  expect({false, true});
  Chain().Undo();
  expect({false, false});
  Chain().Undo();
  expect({true, false});
  Chain().Redo();
  Chain().Redo();
  expect({false, true});
  Chain().Undo();
  Chain().Undo();
  // Read back while the add record holds its box off the page.
  Reload();
  ASSERT_EQ(Chain().Count(), 2);
  add = dynamic_cast<TContReUndoAdd*>(Chain().GetRecord(0));
  del = dynamic_cast<TContReUndoDelete*>(Chain().GetRecord(1));
  ASSERT_TRUE(add && del);
  expect({true, false});
  Chain().Redo();
  Chain().Redo();
  expect({false, true});
  // Both records dropped while the add record holds its box: the box goes with it.
  Chain().Undo();
  Chain().Undo();
  Chain().TruncateRedo();
  EXPECT_EQ(Chain().Count(), 0);
  EXPECT_EQ(Conts().FindByGUID(addedGUID), nullptr);
  EXPECT_NE(Conts().FindByGUID(deletedGUID), nullptr);
}

}  // namespace
}  // namespace boardctrl
