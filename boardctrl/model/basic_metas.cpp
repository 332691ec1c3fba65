#include "boardctrl/model/basic_metas.h"

#include "boardctrl/model/angle_line_meta.h"
#include "boardctrl/model/beeline_meta.h"
#include "boardctrl/model/circle_meta.h"
#include "boardctrl/model/curve_metas.h"
#include "boardctrl/model/horz_vert_line_meta.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/point_meta.h"
#include "boardctrl/model/polygon_meta.h"
#include "boardctrl/model/rect_metas.h"
#include "boardctrl/model/table_meta.h"
#include "boardctrl/model/triangle_metas.h"

namespace boardctrl {

void RegisterBasicMetas() {
  TMetaClassList& list = GetMetaClassList();
  // The order documents and the registry rely on.
  list.Register(TPointMeta::MetaClassInfo());
  list.Register(TBeelineMeta::MetaClassInfo());
  list.Register(TParentLineMeta::MetaClassInfo());
  list.Register(THorzVertLineMeta::MetaClassInfo());
  list.Register(TBezierLineMeta::MetaClassInfo());
  list.Register(TCurveLineMeta::MetaClassInfo());
  list.Register(TFreedomLineMeta::MetaClassInfo());
  list.Register(TAngleLineMeta::MetaClassInfo());
  list.Register(TRectangleMeta::MetaClassInfo());
  list.Register(TRoundRectangleMeta::MetaClassInfo());
  list.Register(TParallelogramMeta::MetaClassInfo());
  list.Register(TEllipseMeta::MetaClassInfo());
  list.Register(TCircleMeta::MetaClassInfo());
  list.Register(TTriangleMeta::MetaClassInfo());
  list.Register(TRightTriangleMeta::MetaClassInfo());
  list.Register(TIsoscelesRightTriangleMeta::MetaClassInfo());
  list.Register(TPolygonMeta::MetaClassInfo());
  list.Register(TTableMeta::MetaClassInfo());
}

}  // namespace boardctrl
