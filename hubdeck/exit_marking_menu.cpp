#include "exit_marking_menu.h"

namespace hubdeck {

TExitMarkingMenu MakeExitMarkingMenu(vcl::TComponent& form, std::function<void()> onExecute) {
  TExitMarkingMenu m;
  m.ac_List = new vcl::TActionList(&form);
  m.ac_List->SetName("ac_List");
  m.act1 = new vcl::TAction(&form);
  m.act1->SetName("act1");
  m.act1->SetCaption("退出屏幕标注");
  m.act1->SetActionList(m.ac_List);
  m.act1->OnExecute = [run = std::move(onExecute)](platform::TObject*) {
    if (run) run();
  };
  m.pm_MarkScreen = new vcl::TPopupMenu(&form);
  m.pm_MarkScreen->SetName("pm_MarkScreen");
  m.sptbxtm1 = new vcl::TMenuItem(&form);
  m.sptbxtm1->SetName("sptbxtm1");
  m.sptbxtm1->SetAction(m.act1);
  m.pm_MarkScreen->Items()->Add(m.sptbxtm1);
  return m;
}

}  // namespace hubdeck
