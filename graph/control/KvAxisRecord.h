#pragma once
// Every setting of an axis that its persistence forms store, read in full and checked before it is applied
// (KvAxisIO.cpp: stream and the record itself; KvAxisForms.cpp: XML and INI).
#include <QString>
#include <QStringList>

#include "graph/foundations/KvColor.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvFont.h"

namespace tyrne {

class TComponent;
class TKvAxis;

struct TKvAxisRecord {
  bool visible;
  QString hint;
  bool parentShowHint, showHint;
  int position;
  int top, left;
  bool autoSize;
  int width, height;
  float axisThick, majorThick, tickThick, majorLen, tickLen;
  TKvColor fore, majorColor, tickColor;
  QString caption;
  bool captionVisible, captionHorizontal;
  int captionAlignment;
  TKvColor captionColor;
  float captionBefore, captionAfter;
  TKvFont captionFont;
  int scaling;
  double logLevel;
  bool ticksToData, twisted, numbersVisible;
  TKvColor numbersColor;
  float rubricsAngle;
  double slitWidth, slitIncrement;
  int extraDigits;
  double maxExponent, minExponent;
  bool autoParts;
  double labelPart, majorPart, tickPart;
  TKvFont font;
  double start, stop;
  int rounding, startEnd, stopEnd;
  bool dataBound;
  QString dataSource, rubricsField;
  QStringList rubrics;
  QString formats[7];
  bool isSlave;
  QString master;
  double slaveOffset, slaveSlope;
  bool arrowVisible;
  float pointLength, innerLength, pointHeight;
  float distValues, distLabels, distExtra;
  bool zoom = false;  // a history was read
  TKvDoubleVector zoomStarts, zoomStops;
  int zoomStage = 0;
  float labelDistanceFactor;
  double ladders[9];
  int gridMode;
  double valuesStart, valuesStop;

  explicit TKvAxisRecord(const TKvAxis& a);  // the current values
  void Check() const;
  void ApplyTo(TKvAxis& a, bool withRange);
};


// The component a stored path names, looked for only in the tree of owners that `self` belongs to.
TComponent* ResolveInOwnTree(const TComponent& self, const QString& path);

}  // namespace tyrne
