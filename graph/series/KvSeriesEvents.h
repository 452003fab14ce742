#pragma once
// The records that a series hands to its pen, brush and symbol events, the result of the nearest-point
// searches and the legend's item record.
#include <functional>

#include "graph/foundations/KvBrush.h"
#include "graph/foundations/KvDrawing.h"
#include "graph/foundations/KvGeometry.h"
#include "graph/foundations/KvPen.h"

class QObject;

namespace tyrne {

class TKvGraphics;

// Filled once before the first point and carried over from point to point.
struct TKvPenEventArgs {
  int Index = 0;
  double X = 0, Y = 0;
  TKvPen Pen;
  bool Visible = true;
};
using TKvPenEventHandler = std::function<void(QObject* sender, TKvPenEventArgs& e)>;

struct TKvBrushEventArgs {
  int Index = 0;
  double X = 0, Y = 0;
  TKvBrush Brush;
  bool Visible = true;
};
using TKvBrushEventHandler = std::function<void(QObject* sender, TKvBrushEventArgs& e)>;

struct PointSymbolEventArgs {
  int Index = 0;
  double X = 0, Y = 0;
  float Size = 0;
  TKvPen Pen;
  TKvBrush Brush;
  TKvPointSymbol Symbol = TKvPointSymbol::Circle;
  bool Visible = true;
};
using PointSymbolEventHandler = std::function<void(QObject* sender, PointSymbolEventArgs& e)>;

struct TKvNearestPointResult {
  bool Found = false;
  float Distance = 0;
  int Index = -1;
  double X = 0, Y = 0;
  TGPPointF ThePoint;
};

struct TKvLegendItemDrawArgs {
  TKvGraphics* Graphics = nullptr;
  TGPRect Rect;
  int Index = 0;
};

enum class LegendItemStyle { Filled, HalfHorizontal, AscendingDiagonal, DescendingDiagonal };

}  // namespace tyrne
