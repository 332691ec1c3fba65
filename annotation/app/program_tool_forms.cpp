#include <string>

#include "annotation/app/covers/reveal_form.h"
#include "annotation/app/covers/spotlight_form.h"
#include "annotation/app/overlay/screen_mark_form.h"
#include "annotation/app/popups/choice_popup_forms.h"
#include "annotation/app/popups/list_popup_forms.h"
#include "annotation/app/popups/pen_form.h"
#include "annotation/app/popups/tool_box_form.h"
#include "annotation/app/screen_tools/snapshot_full_form.h"
#include "annotation/app/settings/config_form.h"
#include "annotation/app/tool_forms.h"
#include "platform/debug_output.h"

namespace annotation {
namespace {

// The program's tool windows.
class TProgramToolForms : public TToolForms {
 public:
  TToolPopup* CreatePopup(TPopupKind kind, int number, TPopupNotices notices) override {
    // Each popup frees itself when it closes.
    switch (kind) {
      case TPopupKind::ToolBox: return zorv::TBaseForm::New<TToolBoxForm>(nullptr, std::move(notices));
      case TPopupKind::Eraser: return zorv::TBaseForm::New<TEraserForm>(nullptr, std::move(notices));
      case TPopupKind::Snapshot: return zorv::TBaseForm::New<TSnapshotForm>(nullptr, std::move(notices));
      case TPopupKind::Pen: return zorv::TBaseForm::New<TPenForm>(nullptr, std::move(notices), number);
      case TPopupKind::WebSite: return zorv::TBaseForm::New<TInternetForm>(nullptr, std::move(notices));
      case TPopupKind::CustomFn: return zorv::TBaseForm::New<TCustomFnForm>(nullptr, std::move(notices), number);
      default:
        // A kind from outside the enumeration: written to the debugger output, nothing made.
        platform::debugOutput("Annotation: no popup of kind " + std::to_string(static_cast<int>(kind)));
        return nullptr;
    }
  }
  TConfigDialog* CreateConfigDialog(std::function<void()> onDestroyNotify) override {
    return zorv::TBaseForm::New<TConfigForm>(nullptr, std::move(onDestroyNotify));
  }
  // Each cover window frees itself when it closes.
  TCoverWindow* CreateReveal(platform::win::HWND owner, std::function<void()> onClosed) override {
    return zorv::TBaseForm::New<TRevealForm>(nullptr, owner, std::move(onClosed));
  }
  TCoverWindow* CreateSpotlight(platform::win::HWND owner, std::function<void()> onClosed) override {
    return zorv::TBaseForm::New<TSpotlightForm>(nullptr, owner, std::move(onClosed));
  }
  // The overlay frees itself when it closes.
  TOverlayWindow* CreateOverlay(TOverlayNotices notices) override {
    return zorv::TBaseForm::New<TScreenMarkForm>(nullptr, std::string(), std::move(notices));
  }
  bool CaptureScreen(TSnapshotModeEnum mode, zorv::TZorvImageEx& image, bool playSound, bool showCamera) override {
    return TSnapshotFullForm::CaptureScreen(mode, image, playSound, showCamera);
  }

};

}  // namespace

std::unique_ptr<TToolForms> MakeProgramToolForms() { return std::make_unique<TProgramToolForms>(); }

}  // namespace annotation
