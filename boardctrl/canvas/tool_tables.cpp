// The tool tables of the board view.
#include "boardctrl/canvas/tool_tables.h"

#include <initializer_list>

#include "boardctrl/canvas/ruvo_custom_image.h"
#include "boardctrl/metas/eng_phonetics_meta.h"
#include "boardctrl/metas/func_curve_meta.h"
#include "boardctrl/metas/pinyin_meta.h"
#include "boardctrl/metas/stroke_meta.h"
#include "boardctrl/model/angle_line_meta.h"
#include "boardctrl/model/art_pen_metas.h"
#include "boardctrl/model/base_meta.h"
#include "boardctrl/model/beeline_meta.h"
#include "boardctrl/model/circle_meta.h"
#include "boardctrl/model/compasses_metas.h"
#include "boardctrl/model/curve_metas.h"
#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/frame_metas.h"
#include "boardctrl/model/horz_vert_line_meta.h"
#include "boardctrl/model/line_metas.h"
#include "boardctrl/model/path_metas.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/point_meta.h"
#include "boardctrl/model/polygon_meta.h"
#include "boardctrl/model/rect_metas.h"
#include "boardctrl/model/table_meta.h"
#include "boardctrl/model/text_metas.h"
#include "boardctrl/model/triangle_metas.h"

namespace boardctrl {

namespace {

const TMetaClass* pick(std::initializer_list<const TMetaClass*> classes, int style) {
  return style >= 0 && style < int(classes.size()) ? classes.begin()[style] : nullptr;
}

bool isOneOf(const TMetaClass* cls, std::initializer_list<const TMetaClass*> classes) {
  for (const TMetaClass* c : classes)
    if (cls == c) return true;
  return false;
}

}  // namespace

const TMetaClass* ToolMetaClass(int tool, int style) {
  switch (tool) {
    case tool::Pen:  // by TBoardPenStyleEnum; 12, the hand-writing pen, has no class here
      return pick({&TNormalPenMeta::MetaClassInfo(), &THighlightPenMeta::MetaClassInfo(),
                   &TPaibiPenMeta::MetaClassInfo(), &TMaobiPenMeta::MetaClassInfo(), &TSoftPenMeta::MetaClassInfo(),
                   &TColorPenMeta::MetaClassInfo(), &TPicIdentifyPenMeta::MetaClassInfo(),
                   &TLaserPenMeta::MetaClassInfo(), &TTexturePenMeta::MetaClassInfo(),
                   &TGesturePenMeta::MetaClassInfo(), &TAirBrushPenMeta::MetaClassInfo(),
                   &TScreenMarkPenMeta::MetaClassInfo()},
                  style);
    case tool::Line:  // by TLinkLineType
      return pick({&TBeelineMeta::MetaClassInfo(), &THorzVertLineMeta::MetaClassInfo(),
                   &TCurveLineMeta::MetaClassInfo(), &TBezierLineMeta::MetaClassInfo(),
                   &TAngleLineMeta::MetaClassInfo(), &TFreedomLineMeta::MetaClassInfo(), &TPointMeta::MetaClassInfo(),
                   &TArcMeta::MetaClassInfo(), &TParentLineMeta::MetaClassInfo()},
                  style);
    case tool::Shape:  // by TShapeStyleEnum
      return pick({&TRectangleMeta::MetaClassInfo(), &TRoundRectangleMeta::MetaClassInfo(),
                   &TParallelogramMeta::MetaClassInfo(), &TEllipseMeta::MetaClassInfo(),
                   &TCircleMeta::MetaClassInfo(), &TPieMeta::MetaClassInfo(), &TTriangleMeta::MetaClassInfo(),
                   &TRightTriangleMeta::MetaClassInfo(), &TIsoscelesRightTriangleMeta::MetaClassInfo(),
                   &TPolygonMeta::MetaClassInfo(), &TTableMeta::MetaClassInfo()},
                  style);
    case tool::Insert:  // by TInsertObjectEnum; pictures (1), audio (9) and the camera (14) have none
      return pick({&TInsertNoneMeta::MetaClassInfo(), nullptr, &TTextMeta::MetaClassInfo(),
                   &TSubjectSymbolMeta::MetaClassInfo(), &THandRecogShowMeta::MetaClassInfo(),
                   &TStrokeMeta::MetaClassInfo(), &TPinyinMeta::MetaClassInfo(), &TEngPhoneticsMeta::MetaClassInfo(),
                   &TRuvoFuncCurveMeta::MetaClassInfo(), nullptr, &TMovieMeta::MetaClassInfo(),
                   &TFlashMeta::MetaClassInfo(), &TLabMeta::MetaClassInfo(), &TGifMeta::MetaClassInfo()},
                  style);
    case tool::Eraser:  // by TEraserTypeEnum
      return pick({&TSmallPenEraserMeta::MetaClassInfo(), &TLargePenEraserMeta::MetaClassInfo(),
                   &TObjectEraserMeta::MetaClassInfo(), &TRectangleEraserMeta::MetaClassInfo(),
                   &TPolygonEraserMeta::MetaClassInfo()},
                  style);
    default: return nullptr;
  }
}

bool IsMediaInsertObject(int insertObject) { return insertObject >= 10 && insertObject <= 13; }

std::uint8_t ToolKindOf(std::uint8_t commandType, const TMetaClass* creating) {
  switch (commandType) {
    case cmd::Create: break;
    case cmd::Pan: return tool::Pan;
    case cmd::Fill: return tool::Fill;
    case cmd::Spotlight: return tool::Spotlight;
    case cmd::HandWriting: return tool::Pen;
    default: return tool::Select;
  }
  const TMetaClass* c = creating;
  if (!c) return tool::Select;
  // The rows in order: the first that matches decides.
  if (isOneOf(c, {&TInsertNoneMeta::MetaClassInfo(), &TPinyinMeta::MetaClassInfo(), &TStrokeMeta::MetaClassInfo(),
                  &TTextMeta::MetaClassInfo(), &TRuvoFuncCurveMeta::MetaClassInfo(), &TFlashMeta::MetaClassInfo(),
                  &TMovieMeta::MetaClassInfo(), &TLabMeta::MetaClassInfo(), &TGifMeta::MetaClassInfo()}))
    return tool::Insert;
  if (c->InheritsFrom(TBasePenEraserMeta::MetaClassInfo()) ||
      isOneOf(c, {&TObjectEraserMeta::MetaClassInfo(), &TRectangleEraserMeta::MetaClassInfo(),
                  &TPolygonEraserMeta::MetaClassInfo()}))
    return tool::Eraser;
  if (isOneOf(c, {&TMaobiPenMeta::MetaClassInfo(), &TPaibiPenMeta::MetaClassInfo(), &TSoftPenMeta::MetaClassInfo(),
                  &TColorPenMeta::MetaClassInfo(), &TNormalPenMeta::MetaClassInfo(),
                  &THighlightPenMeta::MetaClassInfo(), &TTexturePenMeta::MetaClassInfo(),
                  &TLaserPenMeta::MetaClassInfo(), &TGesturePenMeta::MetaClassInfo(),
                  &TAirBrushPenMeta::MetaClassInfo(), &TPicIdentifyPenMeta::MetaClassInfo(),
                  &TScreenMarkPenMeta::MetaClassInfo()}))
    return tool::Pen;
  if (c->InheritsFrom(TBaseLineMeta::MetaClassInfo()) || c == &TArcMeta::MetaClassInfo()) return tool::Line;
  if (c->InheritsFrom(TBaseShapePathMeta::MetaClassInfo())) return tool::Shape;
  return tool::Select;
}

}  // namespace boardctrl
