#pragma once
// The popup menu both screen-marking windows carry: one item, "退出屏幕标注", bound to an
// action that ends the marking (and with it Hubdeck). Neither window hands the menu to the
// VCL's automatic right-click popup: each opens it itself on the right-button press.

#include <functional>

#include "platform/vcl/actions.h"
#include "platform/vcl/menus.h"

namespace hubdeck {

struct TExitMarkingMenu {
  vcl::TPopupMenu* pm_MarkScreen = nullptr;
  vcl::TMenuItem* sptbxtm1 = nullptr;
  vcl::TActionList* ac_List = nullptr;
  vcl::TAction* act1 = nullptr;
};

// Makes the menu, its item, the action list and the action, owned by `form`, named as
// designed; the action runs `onExecute`.
TExitMarkingMenu MakeExitMarkingMenu(vcl::TComponent& form, std::function<void()> onExecute);

}  // namespace hubdeck
