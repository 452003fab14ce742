#pragma once
// Painting of a series from its computed points: area and line (with the per-segment pen and brush
// events and the plain path for long opaque lines), the point symbols, the legend items and the sizes
// the legend and the axis layout ask for. Painting reads the settings and never changes them.
#include <functional>
#include <vector>

#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvDrawing.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/series/KvSeriesEvents.h"
#include "graph/series/KvSeriesPoints.h"

namespace tyrne {

// The settings, pens, brushes and events of a series as painting reads them.
struct TKvSeriesStyle {
  const TKvLineSettings* Line = nullptr;
  const TKvAreaSettings* Area = nullptr;
  const TKvPointSymbolSettings* Symbol = nullptr;
  TKvPen LinePen;
  TKvBrush AreaBrush;
  TKvPen SymbolPen;
  TKvBrush SymbolBrush;
  TKvPenEventHandler OnGetPen;
  TKvBrushEventHandler OnGetBrush;
  PointSymbolEventHandler OnGetPointSymbol;
  QObject* Sender = nullptr;  // handed to the events

  bool LineShown() const { return Line && Line->Visible(); }
  bool AreaShown() const { return Area && Area->Visible(); }
  bool SymbolsShown() const { return Symbol && Symbol->Visible(); }
};

// What painting needs of the graph.
struct TKvPaintView {
  TGPRectF DrawingArea;
  bool DrawingIntoImage = false;  // export, clipboard or printer
  TKvSmoothingMode Smoothing = TKvSmoothingMode::None;
};

// True when the line may take the plain path: no image, no smoothing, more than 100 data points, an
// opaque line colour and a width of at most 1 or a solid line.
bool CanDoCanvasDraw(bool hasGraph, const TKvPaintView& view, int count, const TKvLineSettings& line);

// Excludes the outline of the symbol at every computed point from the clip.
void ExcludeSymbolsFromClip(TKvGraphics& g, const TKvSeriesPoints& points, const TKvPointSymbolSettings& symbol);

// Area and line of the computed points; a band area is drawn whether or not the area settings show it.
// `values` gives the data of each point to the events; `canvasDraw` takes the plain path.
void PaintLineAndArea(TKvGraphics& g, const TKvSeriesPoints& points, const TKvSeriesStyle& style,
                      const TKvSeriesAxes& axes, const TGPRectF& drawingArea, const TKvPointValues& values,
                      bool canvasDraw);

// The series' paint once its points are computed: with translucent symbols shown their outlines are cut
// out of the clip, then area and line, then `more` (error bars) inside the same clip, then the clip as
// it was. Symbols are not drawn here: the graph draws them after the axes (DrawSymbols).
void PaintGr(TKvGraphics& g, const TKvSeriesPoints& points, const TKvSeriesStyle& style, const TKvSeriesAxes& axes,
             const TKvPaintView& view, const TKvPointValues& values, bool canvasDraw,
             const std::function<void(TKvGraphics&)>& more = {});

// The symbols at the computed points, through OnGetPointSymbol when it is set.
void DrawSymbols(TKvGraphics& g, const TKvSeriesPoints& points, const TKvSeriesStyle& style,
                 const TKvPointValues& values);

// ---- legend items

void DrawListItem(const TKvLegendItemDrawArgs& e, LegendItemStyle itemStyle, const TKvSeriesStyle& style);
// HalfHorizontal when the line or the symbols are shown, else Filled.
LegendItemStyle DefaultItemStyle(const TKvSeriesStyle& style);
void DrawListItem(const TKvLegendItemDrawArgs& e, const TKvSeriesStyle& style);

// A series of the graph's list as the merged legend item sees it.
struct TKvMergedEntry {
  bool Member = false;  // the series itself or the one it merges its item with
  bool Visible = false;
  bool ShowsLine = false;
  bool ShowsArea = false;
};
// One draw into the merged item: entry `Entry` draws its default item, or `Style`.
struct TKvMergedDraw {
  int Entry = 0;
  bool Default = true;
  LegendItemStyle Style = LegendItemStyle::Filled;
};
// The draws of the merged item, in list order.
std::vector<TKvMergedDraw> MergedItemDraws(const std::vector<TKvMergedEntry>& entries);

// The height the legend item needs, in pixels.
int GetItemHeight(const TKvSeriesStyle& style);
// The margin kept free at a data-area border for the symbols there.
float ExtraSpaceAt(bool seriesVisible, const TKvPointSymbolSettings& symbol, int xCount);

}  // namespace tyrne
