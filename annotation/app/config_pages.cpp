#include "annotation/app/config_pages.h"

#include "annotation/app/config_pen_pages.h"

namespace annotation {

const std::vector<TConfigPageMaker>& ConfigPageMakers() {
  static const std::vector<TConfigPageMaker> makers = {
      [](TConfigForm& form) { return std::make_unique<TScreenMarkPage>(form); },
      [](TConfigForm& form) { return std::make_unique<TEraserPage>(form); },
  };
  return makers;
}

}  // namespace annotation
