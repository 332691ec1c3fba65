#include "annotation/app/config_pages.h"

#include "annotation/app/config_advanced_page.h"
#include "annotation/app/config_pen_pages.h"
#include "annotation/app/config_tool_pages.h"

namespace annotation {

const std::vector<TConfigPageMaker>& ConfigPageMakers() {
  static const std::vector<TConfigPageMaker> makers = {
      [](TConfigForm& form) { return std::make_unique<TScreenMarkPage>(form); },
      [](TConfigForm& form) { return std::make_unique<TEraserPage>(form); },
      [](TConfigForm& form) { return std::make_unique<TSpotlightPage>(form); },
      [](TConfigForm& form) { return std::make_unique<TRevealPage>(form); },
      [](TConfigForm& form) { return std::make_unique<TSnapshotPage>(form); },
      [](TConfigForm& form) { return std::make_unique<TAdvancedPage>(form); },
  };
  return makers;
}

}  // namespace annotation
