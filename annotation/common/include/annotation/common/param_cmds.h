#pragma once
// The fixed command operations of button entries (every TCustomBtnOpEnum but cboCustom). Each
// is a class operation, run without an instance. What has no counterpart here:
// - the shell's ToggleDesktop goes to platform/win's desktop shell;
// - "My Computer" and the explorer with its folder tree open the user's home folder with the
//   desktop's handler (which shows it in the file manager);
// - Internet Explorer is the desktop's web browser, opened on "about:blank";
// - the Windows key and the key sequences are injected as keyboard input of the virtual
//   screen (base/send_keys.h), reaching the foreground window.
// Sibling programs ("Glimra.exe", "Marquee.exe", "Board.exe") keep their names and are
// started from the program folder; one that is not there or cannot be started is told in a
// message box, as the tool box tells it. Other failures are written to the debugger output.

#include "annotation/common/custom_btn_info.h"

namespace annotation {

class TBaseParamCmd {
 public:
  TBaseParamCmd() = delete;
};

#define ANNOTATION_PARAM_CMD(Class)         \
  class Class : public TBaseParamCmd {      \
   public:                                  \
    static void Execute();                  \
  };

ANNOTATION_PARAM_CMD(TShowDesktopParamCmd)
ANNOTATION_PARAM_CMD(TMyComputerParamCmd)
ANNOTATION_PARAM_CMD(TResManagerParamCmd)
ANNOTATION_PARAM_CMD(TWinKeyParamCmd)
ANNOTATION_PARAM_CMD(TIExplorerParamCmd)
ANNOTATION_PARAM_CMD(TSaveCmdParamCmd)
ANNOTATION_PARAM_CMD(TCloseCmdParamCmd)
ANNOTATION_PARAM_CMD(TSpotlightParamCmd)
ANNOTATION_PARAM_CMD(TViewSlidesParamCmd)
ANNOTATION_PARAM_CMD(TViewSessionsParamCmd)
ANNOTATION_PARAM_CMD(TGlimraParamCmd)
ANNOTATION_PARAM_CMD(TMarqueeParamCmd)
ANNOTATION_PARAM_CMD(TBoardDesktopModeCmd)
ANNOTATION_PARAM_CMD(TBoardPlaybackParamCmd)
ANNOTATION_PARAM_CMD(TBoardLockParamCmd)

#undef ANNOTATION_PARAM_CMD

// Runs the operation of that name; cboCustom and values outside the type do nothing.
void ExecuteParamCmd(TCustomBtnOpEnum op);

}  // namespace annotation
