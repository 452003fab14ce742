#pragma once
// The graph library's conversion and arithmetic errors (raised with a message, caught by the callers).
#include <stdexcept>
#include <string>

namespace tyrne {

class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EMathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tyrne
