#pragma once
// The command selector of Hubdeck's JSON commands: the key "toolName" names one of these
// values by its text (matched ignoring case). The ordinals are fixed: peers send the same
// vocabulary.

#include "platform/enum_info.h"

namespace zorv {

ZORV_ENUM(TToolType,
          tttNone,
          tttScreenMark,
          tttWatchOfficePPT,
          tttOverSlideShowWindow,
          tttOfficeWindowMax,
          tttSynchronizedFileStatus,
          tttFocusOnPPT,
          tttSendKeys,
          tttCleanScreenMark,
          tttScreenPositionConversion,
          tttPreparation,
          tttTeaching,
          tttScanCode,
          tttPictureView,
          tttSetDeviceId,
          tttZorvDelpSocketIO,
          tttExportToPPT)

}  // namespace zorv
