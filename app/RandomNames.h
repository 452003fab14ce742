#pragma once
// The length of the random names (or random part of a name) that the window gives the components it makes.

namespace tyrne {

inline constexpr int kRandomNameLength = 20;

}  // namespace tyrne
