#include "annotation/app/settings/config_pages.h"

#include "annotation/app/settings/config_advanced_page.h"
#include "annotation/app/settings/config_list_pages.h"
#include "annotation/app/settings/config_pen_pages.h"
#include "annotation/app/settings/config_tool_pages.h"
#include "annotation/common/common_fn.h"

namespace annotation {

const std::vector<TConfigPageMaker>& ConfigPageMakers() {
  static const std::vector<TConfigPageMaker> makers = {
      [](TConfigForm& form) { return std::make_unique<TScreenMarkPage>(form); },
      [](TConfigForm& form) { return std::make_unique<TEraserPage>(form); },
      [](TConfigForm& form) { return std::make_unique<TSpotlightPage>(form); },
      [](TConfigForm& form) { return std::make_unique<TRevealPage>(form); },
      [](TConfigForm& form) { return std::make_unique<TSnapshotPage>(form); },
      [](TConfigForm& form) { return TBtnListPage::WebSites(form); },
      [](TConfigForm& form) { return TBtnListPage::Functions(form, form.tsF1, *form.WorkConfig().R36F1List(), "F1"); },
      [](TConfigForm& form) { return TBtnListPage::Functions(form, form.tsF2, *form.WorkConfig().R36F2List(), "F2"); },
      // F3 and F4 only for a hard toolbar of 20 keys; the FYB list is never offered.
      [](TConfigForm& form) {
        form.tsF3->SetTabVisible(TCommonfn::GetLeftToolNum() == 20);
        return TBtnListPage::Functions(form, form.tsF3, *form.WorkConfig().R36F3List(), "F3");
      },
      [](TConfigForm& form) {
        form.tsF4->SetTabVisible(form.tsF3->TabVisible());
        return TBtnListPage::Functions(form, form.tsF4, *form.WorkConfig().R36F4List(), "F4");
      },
      [](TConfigForm& form) {
        form.tsFYB->SetTabVisible(false);
        return TBtnListPage::Functions(form, form.tsFYB, *form.WorkConfig().R36FYBList(), "FYB");
      },
      [](TConfigForm& form) { return std::make_unique<TAdvancedPage>(form); },
  };
  return makers;
}

}  // namespace annotation
