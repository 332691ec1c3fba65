#include "platform/vcl/screen_object.h"

namespace vcl {

TScreen& Screen() {
  static TScreen screen;
  return screen;
}

}  // namespace vcl
