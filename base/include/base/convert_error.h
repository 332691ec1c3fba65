#pragma once
// Raised where a text does not convert to the number asked for (the original's EConvertError).

#include <stdexcept>

namespace zorv {

class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zorv
