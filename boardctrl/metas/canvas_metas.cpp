#include "boardctrl/metas/canvas_metas.h"

#include "boardctrl/metas/eng_phonetics_meta.h"
#include "boardctrl/metas/func_curve_meta.h"
#include "boardctrl/metas/pinyin_meta.h"
#include "boardctrl/metas/stroke_meta.h"
#include "boardctrl/model/meta_class_list.h"

namespace boardctrl {

void RegisterCanvasMetas() {
  TMetaClassList& list = GetMetaClassList();
  list.Register(TRuvoFuncCurveMeta::MetaClassInfo());
  list.Register(TPinyinMeta::MetaClassInfo());
  list.Register(TStrokeMeta::MetaClassInfo());
  list.Register(TEngPhoneticsMeta::MetaClassInfo());
}

}  // namespace boardctrl
