#include "boardctrl/model/meta_class_list.h"

#include <gtest/gtest.h>

#include "boardctrl/model/base_meta.h"
#include "boardctrl/model/path_metas.h"
#include "boardctrl/testing/test_metas.h"

namespace boardctrl {
namespace {

using testing::TTestLineMeta;
using testing::TTestPathMeta;

TEST(MetaClassList, RegistersEachClassOnceAndFindsNamesIgnoringCase) {
  TMetaClassList list;
  list.Register(TTestPathMeta::MetaClassInfo());
  list.Register(TTestLineMeta::MetaClassInfo());
  list.Register(TTestPathMeta::MetaClassInfo());
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(&list.GetClass(0), &TTestPathMeta::MetaClassInfo());
  EXPECT_EQ(&list.GetClass(1), &TTestLineMeta::MetaClassInfo());
  EXPECT_EQ(list.FindClass("ttestpathmeta"), &TTestPathMeta::MetaClassInfo());
  EXPECT_EQ(list.FindClass("TTESTLINEMETA"), &TTestLineMeta::MetaClassInfo());
  for (const char* name : {"", "TBaseMeta", "TInsertNoneMeta", "TBasePathMeta", "TTestPath"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(list.FindClass(name), nullptr);
  }
  EXPECT_THROW(list.GetClass(2), platform::AssertionFailed);
}

TEST(MetaClassList, DescriptorsFollowTheClassChain) {
  const TMetaClass& path = TTestPathMeta::MetaClassInfo();
  EXPECT_EQ(path.ClassName(), "TTestPathMeta");
  EXPECT_EQ(path.Parent(), &TBaseShapePathMeta::MetaClassInfo());
  EXPECT_TRUE(path.InheritsFrom(TBasePenPathMeta::MetaClassInfo()));
  EXPECT_TRUE(path.InheritsFrom(TBaseMeta::MetaClassInfo()));
  EXPECT_FALSE(path.InheritsFrom(TTestLineMeta::MetaClassInfo()));
  EXPECT_TRUE(path.CanCreate());
  EXPECT_FALSE(TBaseShapePathMeta::MetaClassInfo().CanCreate());
  EXPECT_FALSE(TInsertNoneMeta::MetaClassInfo().CanCreate());
  EXPECT_EQ(TBaseMeta::MetaClassInfo().Create(nullptr), nullptr);
  std::unique_ptr<TBaseMeta> meta = path.Create(nullptr);
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(&meta->MetaClass(), &path);
  EXPECT_EQ(meta->ClassName(), "TTestPathMeta");
}

}  // namespace
}  // namespace boardctrl
