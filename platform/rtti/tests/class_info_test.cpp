#include <gtest/gtest.h>

#include "platform/persistent.h"

namespace rttitest {

ZORV_ENUM(TShade, shLight, shMedium, shDark)

class TBaseThing : public platform::TPersistent {
  ZORV_CLASS(TBaseThing, platform::TPersistent)
 public:
  int Count = 0;
  std::string Title;
  bool Visible = true;
};

class TChildThing : public TBaseThing {
  ZORV_CLASS(TChildThing, TBaseThing)
 public:
  TShade Shade = shMedium;
  platform::TSet<TShade> Shades;
  double Ratio = 0;
  std::int64_t Big = 0;
  char16_t Letter = u'A';
  std::unique_ptr<TBaseThing> Inner = std::make_unique<TBaseThing>();
  float GetHalf() const { return half_; }
  void SetHalf(float v) { half_ = v; }
  std::string Stamp() const { return "fixed"; }
  int GetLevel() { return level_; }  // a getter without const
  void SetLevel(int v) { level_ = v; }

 private:
  float half_ = 0.5f;
  int level_ = 1;
};

// An abstract base (protected constructor) cannot be created by name.
class TAbstractThing : public platform::TPersistent {
  ZORV_CLASS(TAbstractThing, platform::TPersistent)
 protected:
  TAbstractThing() = default;
};

ZORV_PUBLISHED(TBaseThing, prop("title", &Self::Title), prop("Count", &Self::Count), prop("Visible", &Self::Visible))
ZORV_PUBLISHED(TChildThing,
               prop("Shade", &Self::Shade), prop("Shades", &Self::Shades), prop("Ratio", &Self::Ratio),
               prop("Big", &Self::Big), prop("Letter", &Self::Letter), prop("Inner", &Self::Inner),
               prop("Half", &Self::GetHalf, &Self::SetHalf), prop("Stamp", &Self::Stamp),
               readonly("Count", &Self::Count), prop("Level", &Self::GetLevel, &Self::SetLevel))
ZORV_PUBLISHED(TAbstractThing)

using platform::TTypeKind;

TEST(ClassInfo, PropertiesAreInheritedSortedAndRedeclaredOnce) {
  const auto& info = TChildThing::ClassInfo();
  std::vector<std::string> names;
  for (const auto* p : info.Properties()) names.push_back(p->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Big", "Count", "Half", "Inner", "Letter", "Level", "Ratio", "Shade",
                                             "Shades", "Stamp", "title", "Visible"}));
  // The redeclared Count is the child's read-only one.
  EXPECT_FALSE(info.FindProperty("count")->HasWriter());
  EXPECT_TRUE(TBaseThing::ClassInfo().FindProperty("Count")->HasWriter());
  EXPECT_FALSE(info.FindProperty("Stamp")->HasWriter());
  EXPECT_FALSE(info.FindProperty("Inner")->HasWriter());
  EXPECT_EQ(info.FindProperty("Nope"), nullptr);
}

TEST(ClassInfo, KindsFollowTheCppTypes) {
  const auto& info = TChildThing::ClassInfo();
  struct Row {
    const char* name;
    TTypeKind kind;
  } rows[] = {{"Big", TTypeKind::tkInt64},       {"Count", TTypeKind::tkInteger}, {"Half", TTypeKind::tkFloat},
              {"Inner", TTypeKind::tkClass},     {"Letter", TTypeKind::tkChar},   {"Ratio", TTypeKind::tkFloat},
              {"Shade", TTypeKind::tkEnumeration}, {"Shades", TTypeKind::tkSet},  {"Stamp", TTypeKind::tkString},
              {"title", TTypeKind::tkString},    {"Visible", TTypeKind::tkEnumeration}};
  for (const Row& r : rows) EXPECT_EQ(info.FindProperty(r.name)->Kind, r.kind) << r.name;
  EXPECT_EQ(info.FindProperty("Shade")->EnumType->Name(), "TShade");
  EXPECT_EQ(info.FindProperty("Shades")->EnumType->Name(), "TShade");
  EXPECT_EQ(info.FindProperty("Visible")->EnumType, &platform::BooleanInfo());
}

TEST(ClassInfo, AccessorsReadAndWrite) {
  TChildThing t;
  const auto& info = TChildThing::ClassInfo();
  info.FindProperty("Shade")->Access->SetOrd(t, shDark);
  info.FindProperty("Half")->Access->SetFloat(t, 2.25L);
  info.FindProperty("Visible")->Access->SetOrd(t, 0);
  info.FindProperty("Title")->Access->SetStr(t, "x");
  EXPECT_EQ(t.Shade, shDark);
  EXPECT_EQ(t.GetHalf(), 2.25f);
  EXPECT_FALSE(t.Visible);
  EXPECT_EQ(t.Title, "x");
  EXPECT_EQ(info.FindProperty("Inner")->Access->GetObj(t), t.Inner.get());
  EXPECT_EQ(info.FindProperty("Stamp")->Access->GetStr(t), "fixed");
  info.FindProperty("Level")->Access->SetOrd(t, 7);
  EXPECT_EQ(info.FindProperty("Level")->Access->GetOrd(t), 7);
  EXPECT_THROW(info.FindProperty("Stamp")->Access->SetStr(t, "y"), platform::AssertionFailed);
  EXPECT_THROW(info.FindProperty("Shade")->Access->GetStr(t), platform::AssertionFailed);
}

TEST(ClassInfo, RegistryFindsClassesIgnoringCaseAndCreatesConcreteOnes) {
  ASSERT_EQ(platform::FindClass("tchildthing"), &TChildThing::ClassInfo());
  EXPECT_EQ(platform::FindClass("TNoSuchThing"), nullptr);
  auto made = platform::FindClass("TChildThing")->Create();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassName(), "TChildThing");
  EXPECT_TRUE(made->InheritsFrom(TBaseThing::ClassInfo()));
  EXPECT_FALSE(TAbstractThing::ClassInfo().CanCreate());
  EXPECT_EQ(TAbstractThing::ClassInfo().Create(), nullptr);
}

TEST(EnumInfo, NamesValuesAndSets) {
  const auto& e = platform::EnumInfoOf<TShade>();
  EXPECT_EQ(e.MinValue(), 0);
  EXPECT_EQ(e.MaxValue(), 2);
  EXPECT_EQ(e.NameOf(1), "shMedium");
  EXPECT_EQ(e.NameOf(3), "");
  EXPECT_EQ(e.ValueOf("SHDARK"), 2);
  EXPECT_FALSE(e.ValueOf("shNone"));
  platform::TSet<TShade> s{shLight, shDark};
  EXPECT_EQ(platform::SetToString(e, s.ToBits()), "shLight,shDark");
  EXPECT_EQ(platform::SetToString(e, {}), "");
  struct Row {
    const char* text;
    bool ok;
    std::string back;
  } rows[] = {{"shLight,shDark", true, "shLight,shDark"}, {"[shMedium, shlight]", true, "shLight,shMedium"},
              {"", true, ""},         {"[]", true, ""},          {"shLight,", false, ""},
              {"shPale", false, ""},  {"[shLight", false, ""}};
  for (const Row& r : rows) {
    auto bits = platform::StringToSet(e, r.text);
    ASSERT_EQ(bits.has_value(), r.ok) << r.text;
    if (bits) {
      EXPECT_EQ(platform::SetToString(e, *bits), r.back) << r.text;
    }
  }
}

TEST(Persistent, AssignWithoutAnOverrideFails) {
  TBaseThing a;
  TChildThing b;
  try {
    a.Assign(&b);
    FAIL() << "no exception";
  } catch (const platform::EAssignError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TChildThing to a TBaseThing");
  }
  EXPECT_THROW(a.Assign(nullptr), platform::EAssignError);
}

}  // namespace rttitest
