#pragma once
// Integer and float rectangles and points of the graph library (Y grows downwards).
#include <cstdint>

namespace tyrne {

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const TRect&) const = default;
};

struct TGPPointF {
  float X = 0;
  float Y = 0;
  bool operator==(const TGPPointF&) const = default;
};

struct TGPRect {  // integer X, Y, Width, Height
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TGPRect&) const = default;
};

struct TGPRectF {
  float X = 0;
  float Y = 0;
  float Width = 0;
  float Height = 0;
  bool operator==(const TGPRectF&) const = default;
};

// A point packed in 32 bits: X in the low 16 bits, Y in the high 16 bits, both signed.
using TSmallPoint = std::uint32_t;
constexpr TSmallPoint PackSmallPoint(std::int16_t x, std::int16_t y) {
  return std::uint32_t(std::uint16_t(x)) | (std::uint32_t(std::uint16_t(y)) << 16);
}

}  // namespace tyrne
