#include "annotation/app/config_pages.h"

namespace annotation {

const std::vector<TConfigPageMaker>& ConfigPageMakers() {
  static const std::vector<TConfigPageMaker> makers = {};
  return makers;
}

}  // namespace annotation
