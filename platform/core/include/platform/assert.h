#pragma once
// Where the original program stops with an assertion, ours throws AssertionFailed; the caller's
// guard catches and logs it as the original's exception handlers would. Never abort() on input.

#include <stdexcept>
#include <string>

namespace platform {

class AssertionFailed : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

[[noreturn]] void assertionFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace platform

#define ZORV_ASSERT(cond, message) \
  ((cond) ? static_cast<void>(0) : ::platform::assertionFailed(#cond, message, __FILE__, __LINE__))
