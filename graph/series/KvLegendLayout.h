#pragma once
// The arrangement of a legend's items over plain inputs: the measured captions, the effective item
// height and the legend's distances give every item's drawing rectangle and caption anchor, the
// legend's size and the title's anchor. Rows and columns are filled in item order.
#include <vector>

#include "graph/control/KvAxisTypes.h"
#include "graph/foundations/KvGeometry.h"

namespace tyrne {

struct TKvLegendLayoutInput {
  std::vector<TGPPointF> Captions;  // measured width (X) and height (Y) of each item's caption
  float ItemHeight = 0;             // the effective item height
  float ItemWidth = 80;
  float DistanceItemCaption = 4;
  float DistanceBetweenLines = 3;
  float DistanceBetweenColumns = 10;
  float DistanceToBorder = 8;
  int Rows = 1;
  int Columns = 1;
  bool ByRow = false;
  bool AutoSize = true;
  int ControlWidth = 0;  // the width rows are centred in without AutoSize
  bool TitleShown = false;
  float TitleWidth = 0, TitleHeight = 0;
  float CaptionDistanceBefore = 0, CaptionDistanceAfter = 0;
  TAlignment TitleAlignment = TAlignment::taCenter;
};

struct TKvLegendLayout {
  std::vector<TGPRect> Items;        // the item drawings, in legend coordinates
  std::vector<TGPPointF> Anchors;    // middle-left anchors of the captions
  int Width = 0, Height = 0;         // the content, without a shadow
  TGPPointF Title;                   // the title's anchor (top left, centre or right by its alignment)
};

TKvLegendLayout LayoutLegendItems(const TKvLegendLayoutInput& in);

}  // namespace tyrne
