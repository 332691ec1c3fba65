#pragma once
// TAVMeta: a picture standing for an audio or a video item; it shows the picture the insert
// template gives and behaves as a picture meta otherwise.

#include "boardctrl/model/image_meta.h"

namespace boardctrl {

ZORV_ENUM(TAVMode, Audio, Video)

class TAVMeta : public TImageMeta {
  BOARD_META(TAVMeta, TImageMeta)
 public:
  explicit TAVMeta(TContainer* owner) : TImageMeta(owner) {}

  TAVMode AVMode = Audio;
};

// Registers TAVMeta.
void RegisterAVMetas();

}  // namespace boardctrl
