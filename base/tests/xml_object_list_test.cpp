#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/testing/persist_test_classes.h"
#include "base/convert_error.h"
#include "platform/assert.h"

namespace persisttest {
namespace {

using zorv::TBaseFlavour;

std::unique_ptr<TTestStroke> stroke(float width) {
  auto s = std::make_unique<TTestStroke>();
  s->PenWidth = width;
  return s;
}

TEST(XmlObjectList, EmptyListWritesAnEmptyItemsElement) {
  TTestStrokeList list;
  EXPECT_EQ(list.SaveToString(TBaseFlavour::Hubdeck),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TTestStrokeList SelectedIndex=\"-1\">\n"
            "  <Items />\n</TTestStrokeList>\n");
  list.Add(stroke(1));
  list.LoadFromString("<TTestStrokeList SelectedIndex=\"3\"/>");
  EXPECT_EQ(list.Count(), 0) << "a list element without Items loads empty";
  EXPECT_EQ(list.SelectedIndex, 3);
}

TEST(XmlObjectList, RoundTripInBothFlavours) {
  for (TBaseFlavour flavour : {TBaseFlavour::Hubdeck, TBaseFlavour::Annotation}) {
    TTestStrokeList list;
    list.SelectedIndex = 1;
    list.Add(stroke(1));
    list.Add(std::make_unique<TTestArrowStroke>());  // saved under its own class name
    list.Add(stroke(3));
    std::string text = list.SaveToString(flavour);
    EXPECT_NE(text.find("<TTestArrowStroke"), std::string::npos);
    TTestStrokeList back;
    back.LoadFromString(text);
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.SelectedIndex, 1);
    EXPECT_EQ(back[0]->PenWidth, 1);
    EXPECT_EQ(back[2]->PenWidth, 3);
    EXPECT_EQ(back[1]->ClassName(), "TTestStroke") << "CreateItem alone decides the class";
  }
}

TEST(XmlObjectList, ItemsOfSeveralClassesComeBackAsTheirClasses) {
  TTestShapeList shapes;
  auto circle = std::make_unique<TTestCircle>();
  circle->Name = "c";
  circle->Radius = 2.5f;
  auto square = std::make_unique<TTestSquare>();
  square->Name = "s";
  square->Fill()->SolidColor = 0xFF00FF00;
  shapes.Add(std::move(circle));
  shapes.Add(std::move(square));
  TTestShapeList back;
  back.LoadFromString(shapes.SaveToString(TBaseFlavour::Annotation));
  ASSERT_EQ(back.Count(), 2);
  auto* c = dynamic_cast<TTestCircle*>(back.GetItems(0));
  auto* s = dynamic_cast<TTestSquare*>(back.GetItems(1));
  ASSERT_TRUE(c && s);
  EXPECT_EQ(c->Radius, 2.5f);
  EXPECT_EQ(s->Name, "s");
  EXPECT_EQ(s->Fill()->SolidColor, 0xFF00FF00u);
  EXPECT_THROW(back.LoadFromString("<L><Items><TTestStroke/></Items></L>"), platform::AssertionFailed);
}

TEST(XmlObjectList, ChangeNotices) {
  TTestStrokeList list;
  int changes = 0;
  list.OnChange = [&](platform::TObject* sender) {
    EXPECT_EQ(sender, &list);
    ++changes;
  };
  list.Add(stroke(1));
  list.Add(stroke(2));
  EXPECT_EQ(changes, 2) << "one per Add";
  list[0]->Changed();
  EXPECT_EQ(changes, 3) << "this list forwards item changes";
  list.Exchange(0, 1);
  list.Move(0, 1);
  list.Delete(0);
  EXPECT_EQ(changes, 3) << "reordering and Delete are silent";
  list.LoadFromString("<L><Items><TTestStroke/><TTestStroke/></Items></L>");
  EXPECT_EQ(changes, 4) << "one load, one notice";
  list.Clear();
  EXPECT_EQ(changes, 5);
  list.Clear();
  EXPECT_EQ(changes, 5) << "an empty list stays silent";
}

TEST(XmlObjectList, OwnershipExtractAndReplace) {
  TTestStrokeList list;
  auto kept = stroke(1);
  list.Add(stroke(0));
  list.Add(kept.get());
  EXPECT_EQ(list.Extract(kept.get()), kept.get());  // back with the caller, who frees it
  std::unique_ptr<TTestStroke> extracted(static_cast<TTestStroke*>(list.Extract(list[0])));
  EXPECT_FALSE(extracted->OnChange) << "its handler is cleared";
  EXPECT_EQ(list.Extract(extracted.get()), nullptr);
  EXPECT_EQ(list.Count(), 0);

  list.Add(stroke(5));
  list.SetItems(0, stroke(6).release());  // the old item is freed (ASan would tell)
  EXPECT_EQ(list[0]->PenWidth, 6);
  EXPECT_EQ(list.IndexOf(list[0]), 0);
  EXPECT_EQ(list.IndexOf(extracted.get()), -1);

  TTestStroke outside;
  list.SetOwnsObjects(false);
  list.Insert(0, &outside);
  list.Delete(0);  // not freed: it lives on the stack
  EXPECT_EQ(outside.PenWidth, 3);
  list.SetOwnsObjects(true);
}

// A list that only refers to an item (a selection, an undo record) must not leave the item
// pointing at it once it is gone: the item's changes keep reaching the list that owns it.
TEST(XmlObjectList, AListThatDoesNotOwnAnItemLeavesItsChangeHookAlone) {
  TTestStrokeList owner;
  int ownerChanges = 0;
  owner.OnChange = [&](platform::TObject*) { ++ownerChanges; };
  TTestStroke* item = owner[owner.Add(stroke(1))];
  {
    auto view = std::make_unique<TTestStrokeList>();
    view->SetOwnsObjects(false);
    view->Add(item);
    view->Insert(0, item);
    item->Changed();
    EXPECT_EQ(ownerChanges, 2) << "the owner still hears of the item's changes";
    EXPECT_EQ(view->Extract(item), item);
    item->Changed();
    EXPECT_EQ(ownerChanges, 3) << "nor does Extract from the view take them away";
  }  // the view goes first
  item->Changed();  // ASan reports a use after free when the view kept the hook
  EXPECT_EQ(ownerChanges, 4);

  // A view that outlives the items it refers to (their owner went first) leaves them alone.
  auto view = std::make_unique<TTestStrokeList>();
  view->SetOwnsObjects(false);
  {
    TTestStrokeList shortLived;
    view->Add(shortLived[shortLived.Add(stroke(2))]);
  }
  view.reset();  // ASan reports a use after free when the view touches its items here
}

// A list that stops owning its items (an undo record handing them back to the page) no longer
// hears of their changes, and freeing it leaves them nothing that points at it.
TEST(XmlObjectList, AListThatStopsOwningItsItemsLetsGoOfTheirChangeHooks) {
  auto list = std::make_unique<TTestStrokeList>();
  TTestStroke* kept = (*list)[list->Add(stroke(1))];
  int keptChanges = 0;
  TTestStroke* withOwnHook = (*list)[list->Add(stroke(2))];
  list->SetOwnsObjects(false);
  withOwnHook->OnChange = [&](platform::TObject*) { ++keptChanges; };
  const std::unique_ptr<TTestStroke> first(kept), second(withOwnHook);
  list.reset();
  kept->Changed();  // ASan reports a use after free when the list's hook stayed on the item
  withOwnHook->Changed();
  EXPECT_EQ(keptChanges, 1) << "a hook set after the switch stays";
}

TEST(XmlObjectList, ProgrammingErrorsAreAssertions) {
  TTestStrokeList list;
  list.Add(stroke(1));
  EXPECT_THROW(list.GetItems(1), platform::AssertionFailed);
  EXPECT_THROW(list.GetItems(-1), platform::AssertionFailed);
  EXPECT_THROW(list.SetItems(0, nullptr), platform::AssertionFailed);
  EXPECT_THROW(list.Add(static_cast<zorv::TXmlPersistent*>(nullptr)), platform::AssertionFailed);
  // A typed list takes items of its class and its descendants only, refused as they come in
  // (the refused item is freed by the owning list, so nothing leaks).
  EXPECT_THROW(list.Add(std::make_unique<TTestOtherStroke>()), platform::AssertionFailed);
  EXPECT_THROW(list.SetItems(0, new TTestOtherStroke), platform::AssertionFailed);
  list.Add(std::make_unique<TTestArrowStroke>());
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItems(0)->PenWidth, 1);
  EXPECT_NE(dynamic_cast<TTestArrowStroke*>(list.GetItems(1)), nullptr);
  TTestBareList bare;
  try {
    bare.CreateItem();
    FAIL() << "no assertion";
  } catch (const platform::AssertionFailed& e) {
    EXPECT_NE(std::string(e.what()).find("TTestBareList"), std::string::npos);
  }
  EXPECT_THROW(bare.LoadFromString("<L><Items><X/></Items></L>"), platform::AssertionFailed);
}

TEST(XmlObjectList, AssignClonesItems) {
  TTestStrokeList list;
  list.SelectedIndex = 2;
  list.Add(stroke(1));
  list.Add(std::make_unique<TTestArrowStroke>());
  TTestStrokeList copy;
  copy.Add(stroke(9));
  copy.Assign(&list);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.SelectedIndex, 2);
  EXPECT_NE(copy[0], list[0]);
  EXPECT_EQ(copy[0]->PenWidth, 1);
  EXPECT_EQ(copy[1]->ClassName(), "TTestArrowStroke");
  copy.Assign(&copy);
  EXPECT_EQ(copy.Count(), 2) << "assigning a list to itself keeps its items";
  auto clone = list.CloneList();
  EXPECT_EQ(clone->Count(), 2);
  copy.Assign(nullptr);
  EXPECT_EQ(copy.Count(), 0);
  TTestShapeList shapes;
  EXPECT_THROW(shapes.Assign(&list), platform::EAssignError);
}

TEST(XmlObjectList, SortOrdersByTheCompare) {
  std::mt19937 rng(7);
  for (int n : {0, 1, 2, 3, 10, 200}) {
    TTestStrokeList list;
    for (int i = 0; i < n; ++i) list.Add(stroke(static_cast<float>(rng() % 17)));
    list.Sort([](zorv::TXmlObjectList& l, int a, int b) {
      float x = static_cast<TTestStrokeList&>(l)[a]->PenWidth, y = static_cast<TTestStrokeList&>(l)[b]->PenWidth;
      return x < y ? -1 : x > y ? 1 : 0;
    });
    for (int i = 1; i < n; ++i) EXPECT_LE(list[i - 1]->PenWidth, list[i]->PenWidth) << n;
  }
}

TEST(XmlObjectList, SortKeepsTheOriginalsOrderOfEqualItems) {
  // The original's quicksort is not stable; equal items end where it puts them.
  struct Case {
    std::vector<std::pair<float, std::string>> items;
    std::vector<std::string> sorted;
  };
  const Case cases[] = {
      {{{1, "a"}, {1, "b"}, {1, "c"}}, {"c", "b", "a"}},
      {{{1, "a"}, {1, "b"}, {1, "c"}, {0, "d"}, {1, "e"}}, {"d", "e", "c", "a", "b"}},
  };
  for (const Case& c : cases) {
    TTestStrokeList list;
    for (const auto& [width, caption] : c.items) {
      auto s = stroke(width);
      s->Caption = caption;
      list.Add(std::move(s));
    }
    list.Sort([](zorv::TXmlObjectList& l, int a, int b) {
      float x = static_cast<TTestStrokeList&>(l)[a]->PenWidth, y = static_cast<TTestStrokeList&>(l)[b]->PenWidth;
      return x < y ? -1 : x > y ? 1 : 0;
    });
    std::vector<std::string> got;
    for (int i = 0; i < list.Count(); ++i) got.push_back(list[i]->Caption);
    EXPECT_EQ(got, c.sorted);
  }
}

TEST(XmlObjectList, ALoadStoppedInsideAnItemKeepsTheItemsBefore) {
  TTestStrokeList list;
  list.Add(stroke(9));
  int changes = 0;
  list.OnChange = [&](platform::TObject*) { ++changes; };
  EXPECT_THROW(list.LoadFromString(R"(<TTestStrokeList><Items><TTestStroke PenWidth="1"/><TTestStroke PenWidth="2"/>)"
                                   R"(<TTestStroke Caption="half" PenColor="abc"/><TTestStroke PenWidth="4"/>)"
                                   R"(</Items></TTestStrokeList>)"),
               zorv::EConvertError);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0]->PenWidth, 1);
  EXPECT_EQ(list[1]->PenWidth, 2);
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace persisttest
