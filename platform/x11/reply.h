#pragma once
// xcb hands replies and events over as malloc'ed memory: held here until freed.

#include <cstdlib>
#include <memory>

namespace platform::x11 {

template <class T>
struct FreeDeleter {
  void operator()(T* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

}  // namespace platform::x11
