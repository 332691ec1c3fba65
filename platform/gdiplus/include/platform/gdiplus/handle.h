#pragma once
// One owner type for every copyable GDI+ object: copies clone the native object through the
// flat API's Clone function (checked), moves take it over, the destructor deletes it.

#include <utility>

#include "platform/gdiplus/status.h"

namespace platform::gdiplus::detail {

template <typename T, auto Clone, auto Delete>
class Handle {
 public:
  Handle() = default;
  explicit Handle(T* native) : native_(native) {}
  Handle(const Handle& other) {
    if (other.native_) check(Clone(other.native_, &native_), "GDI+ clone");
  }
  Handle& operator=(const Handle& other) {
    if (this != &other) {
      Handle copy(other);
      std::swap(native_, copy.native_);
    }
    return *this;
  }
  Handle(Handle&& other) noexcept : native_(std::exchange(other.native_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    std::swap(native_, other.native_);
    return *this;
  }
  ~Handle() {
    if (native_) Delete(native_);
  }

  T* get() const { return native_; }
  // For the flat API's create functions: the old object is deleted first.
  T** out() {
    *this = Handle();
    return &native_;
  }

 private:
  T* native_ = nullptr;
};

}  // namespace platform::gdiplus::detail
