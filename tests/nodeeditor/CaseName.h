#pragma once
// The name of a parameterised case from its description.
#include <cctype>
#include <string>

namespace tyrne::test {

// Every character but letters and digits as "_".
inline std::string CaseName(const char* what) {
  std::string name = what;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

}  // namespace tyrne::test
