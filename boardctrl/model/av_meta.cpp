#include "boardctrl/model/av_meta.h"

#include "boardctrl/model/meta_class_list.h"

namespace boardctrl {

ZORV_PUBLISHED(TAVMeta, prop("AVMode", &Self::AVMode))
BOARD_META_CLASS(TAVMeta, TImageMetaClass)

void RegisterAVMetas() { GetMetaClassList().Register(TAVMeta::MetaClassInfo()); }

}  // namespace boardctrl
