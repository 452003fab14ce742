#pragma once
// Brushes of the graph library as values: solid, the 53 hatch styles (8x8 patterns), linear gradients with
// the angle rules of the original drawing layer, and path gradients (an ellipse with interpolation colours,
// or a polygon with a centre colour and one surround colour per corner). Painting backends turn them into
// their own brushes.
#include <QTransform>
#include <array>
#include <cstdint>
#include <vector>

#include "graph/foundations/KvColor.h"
#include "graph/foundations/KvGeometry.h"

namespace tyrne {

// Values 0 to 52 are the hatch styles; Total means a solid fill.
enum class TKvAreaStyle : std::uint8_t {
  Horizontal, Vertical, ForwardDiagonal, BackwardDiagonal, Cross, DiagonalCross, Percent05, Percent10,
  Percent20, Percent25, Percent30, Percent40, Percent50, Percent60, Percent70, Percent75, Percent80, Percent90,
  LightDownwardDiagonal, LightUpwardDiagonal, DarkDownwardDiagonal, DarkUpwardDiagonal, WideDownwardDiagonal,
  WideUpwardDiagonal, LightVertical, LightHorizontal, NarrowVertical, NarrowHorizontal, DarkVertical,
  DarkHorizontal, DashedDownwardDiagonal, DashedUpwardDiagonal, DashedHorizontal, DashedVertical, SmallConfetti,
  LargeConfetti, ZigZag, Wave, DiagonalBrick, HorizontalBrick, Weave, Plaid, Divot, DottedGrid, DottedDiamond,
  Shingle, Trellis, Sphere, SmallGrid, SmallCheckerBoard, LargeCheckerBoard, OutlinedDiamond, SolidDiamond, Total
};
constexpr int kKvHatchStyleCount = 53;

// Row y of a hatch pattern: bit x (bit 0 = leftmost pixel) set where the hatch (fore) colour goes. The
// pattern repeats every 8 device pixels from the device origin.
using TKvHatchPattern = std::array<std::uint8_t, 8>;
const TKvHatchPattern& KvHatchPattern(TKvAreaStyle style);

struct TKvColorStop {
  float Position;
  TKvColor Color;
  bool operator==(const TKvColorStop&) const = default;
};

enum class TKvBrushKind : std::uint8_t { Solid, Hatch, LinearGradient, PathGradient };

class TKvBrush {
 public:
  TKvBrush() = default;
  static TKvBrush Solid(TKvColor color);
  static TKvBrush Hatch(TKvAreaStyle style, TKvColor fore, TKvColor back);
  // The gradient runs at `angle` degrees (clockwise, Y down); its start and end lines pass through the
  // corners of the rectangle. Tiled beyond it.
  static TKvBrush LinearGradient(TGPRectF rect, float angle, std::vector<TKvColorStop> stops);
  // Colours along the lines from the centre point to the ellipse in `bounds`: position 0 on the ellipse,
  // 1 at the centre point. Nothing is painted outside the ellipse.
  static TKvBrush EllipseGradient(TGPRectF bounds, TGPPointF centre, std::vector<TKvColorStop> stops);
  // A polygon with a centre colour and one surround colour per corner (fewer colours repeat the last one),
  // interpolated over the triangles from the centre point (the mean of the corners). Clamped: nothing
  // is painted outside the polygon.
  static TKvBrush PolygonGradient(std::vector<TGPPointF> corners, TKvColor centreColor,
                                  std::vector<TKvColor> surroundColors);
  // The same with the centre point given (it may lie on the outline).
  static TKvBrush PolygonGradient(std::vector<TGPPointF> corners, TGPPointF centre, TKvColor centreColor,
                                  std::vector<TKvColor> surroundColors);

  TKvBrushKind Kind() const { return kind_; }
  TKvColor Color() const { return color_; }  // solid colour, hatch fore colour, polygon centre colour
  TKvColor BackColor() const { return back_; }
  TKvAreaStyle HatchStyle() const { return hatch_; }
  TGPRectF Rect() const { return rect_; }      // linear gradient rectangle, ellipse bounds
  float Angle() const { return angle_; }
  TGPPointF Centre() const { return centre_; }
  const std::vector<TKvColorStop>& Stops() const { return stops_; }
  const std::vector<TGPPointF>& Corners() const { return corners_; }
  const std::vector<TKvColor>& SurroundColors() const { return surround_; }
  void SetSurroundColors(std::vector<TKvColor> colors) { surround_ = std::move(colors); }
  // The brush's own transform, applied before the graphics' world transform (gradients only).
  const QTransform& Transform() const { return transform_; }
  void SetTransform(const QTransform& t) { transform_ = t; }
  // Colour of a polygon gradient at a point (transparent outside).
  TKvColor PolygonColorAt(TGPPointF p) const;

  bool operator==(const TKvBrush&) const = default;

 private:
  TKvBrushKind kind_ = TKvBrushKind::Solid;
  TKvColor color_ = 0xFF000000;
  TKvColor back_ = 0;
  TKvAreaStyle hatch_ = TKvAreaStyle::Total;
  TGPRectF rect_;
  float angle_ = 0;
  TGPPointF centre_;
  std::vector<TKvColorStop> stops_;
  std::vector<TGPPointF> corners_;
  std::vector<TKvColor> surround_;
  QTransform transform_;
};

// A solid brush of the fore colour for Total, else a hatch brush (fore colour on the back colour).
TKvBrush CreateAreaBrush(TKvAreaStyle style, TKvColor fore, TKvColor back);

}  // namespace tyrne
