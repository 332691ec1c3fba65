#include "boardctrl/metas/board_classes.h"

#include "boardctrl/metas/canvas_metas.h"
#include "boardctrl/model/av_meta.h"
#include "boardctrl/model/basic_metas.h"
#include "boardctrl/model/compasses_metas.h"
#include "boardctrl/model/eraser_metas.h"
#include "boardctrl/model/fill_meta.h"
#include "boardctrl/model/frame_metas.h"
#include "boardctrl/model/image_meta.h"
#include "boardctrl/model/pen_metas.h"
#include "boardctrl/model/text_metas.h"

namespace boardctrl {

void RegisterBoardClasses() {
  // Each unit registers its own rows; the order of the units is the registry's.
  static constexpr void (*kUnits[])() = {RegisterBasicMetas, RegisterCompassesMetas, RegisterEraserMetas,
                                         RegisterFillMeta,   RegisterImageMetas,     RegisterPenMetas,
                                         RegisterTextMetas,  RegisterAVMetas,        RegisterFrameMetas,
                                         RegisterCanvasMetas};
  for (void (*unit)() : kUnits) unit();
}

}  // namespace boardctrl
