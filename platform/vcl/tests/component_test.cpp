#include "platform/vcl/component.h"

#include <gtest/gtest.h>

namespace vcl {
namespace {

// A component that keeps a reference to another and clears it when that one goes.
class TWatcher : public TComponent {
 public:
  using TComponent::TComponent;
  TComponent* Watched = nullptr;
  void Watch(TComponent* c) {
    Watched = c;
    FreeNotification(c);
  }

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == Watched) Watched = nullptr;
  }
};

TEST(Component, OwnerFreesOwnedComponentsAndFindsThemByName) {
  auto owner = std::make_unique<TComponent>();
  auto* a = new TComponent(owner.get());
  a->SetName("btnOk");
  auto* b = new TComponent(owner.get());
  b->SetName("btnCancel");
  EXPECT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->FindComponent("BTNOK"), a);
  EXPECT_EQ(owner->FindComponent("none"), nullptr);
  EXPECT_EQ(b->ComponentIndex(), 1);
  EXPECT_THROW(b->SetName("BtnOk"), EComponentError);
  EXPECT_THROW(b->SetName("1abc"), EComponentError);
  EXPECT_EQ(b->Name(), "btnCancel");
  delete a;
  EXPECT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(owner->Components(0), b);
  EXPECT_EQ(std::string(owner->ClassName()), "TComponent");
}

TEST(Component, FreeNotificationClearsReferences) {
  TComponent owner;
  auto* watcher = new TWatcher(&owner);
  auto* target = new TComponent(&owner);
  watcher->Watch(target);
  delete target;
  EXPECT_EQ(watcher->Watched, nullptr);
  // The other way round: a freed watcher is forgotten by what it watched.
  auto* target2 = new TComponent(&owner);
  watcher->Watch(target2);
  delete watcher;
  delete target2;  // must not touch the freed watcher
  EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(Component, PublishedPropertiesAreReachableByName) {
  TComponent c;
  const auto& info = c.ClassType();
  const auto* name = info.FindProperty("name");
  ASSERT_NE(name, nullptr);
  name->Access->SetStr(c, "pbTopCover");
  EXPECT_EQ(c.Name(), "pbTopCover");
  info.FindProperty("Tag")->Access->SetOrd(c, 7);
  EXPECT_EQ(c.Tag(), 7);
  EXPECT_EQ(platform::FindClass("TComponent"), &TComponent::ClassInfo());
}

}  // namespace
}  // namespace vcl
