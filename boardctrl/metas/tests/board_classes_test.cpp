#include "boardctrl/metas/board_classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boardctrl/model/meta_class_list.h"

namespace boardctrl {
namespace {

// Each test runs in a process of its own: nothing registered anything before.
TEST(BoardClasses, AreRegisteredOnceInTheRegistrysOrder) {
  RegisterBoardClasses();
  RegisterBoardClasses();  // a second call adds nothing
  const std::vector<std::string> expected = {
      // the basic shapes and lines
      "TPointMeta", "TBeelineMeta", "TParentLineMeta", "THorzVertLineMeta", "TBezierLineMeta", "TCurveLineMeta",
      "TFreedomLineMeta", "TAngleLineMeta", "TRectangleMeta", "TRoundRectangleMeta", "TParallelogramMeta",
      "TEllipseMeta", "TCircleMeta", "TTriangleMeta", "TRightTriangleMeta", "TIsoscelesRightTriangleMeta",
      "TPolygonMeta", "TTableMeta",
      // the compasses
      "TPieMeta", "TArcMeta",
      // the erasers
      "TSmallPenEraserMeta", "TLargePenEraserMeta", "TObjectEraserMeta", "TRectangleEraserMeta",
      "TPolygonEraserMeta",
      // the fill and the picture
      "TRuvoFillMeta", "TImageMeta",
      // the pens
      "TNormalPenMeta", "TMaobiPenMeta", "TPaibiPenMeta", "TColorPenMeta", "THighlightPenMeta",
      "TPicIdentifyPenMeta", "TTexturePenMeta", "TGesturePenMeta", "TAirBrushPenMeta", "TScreenMarkPenMeta",
      "TSoftPenMeta",
      // the texts, the media object and the media frames
      "TTextMeta", "TSubjectSymbolMeta", "THandRecogShowMeta", "TAVMeta", "TFlashMeta", "TGifMeta", "TMovieMeta",
      "TLabMeta", "TCamorin",
      // the function graph and the language metas
      "TRuvoFuncCurveMeta", "TPinyinMeta", "TStrokeMeta", "TEngPhoneticsMeta"};
  const TMetaClassList& list = GetMetaClassList();
  std::vector<std::string> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.GetClass(i).ClassName());
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace boardctrl
