#include "platform/assert.h"

namespace platform {

void assertionFailed(const char* condition, const char* message, const char* file, int line) {
  std::string text = std::string(message && *message ? message : "Assertion failed") + " (" + condition + ", " +
                     file + ", line " + std::to_string(line) + ")";
  throw AssertionFailed(text);
}

}  // namespace platform
