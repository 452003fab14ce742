#pragma once
// An axis 400 pixels long with a label measurer of fixed character widths, and the layout steps that
// the graph runs per axis (round the ends, store them, build the ticks).
#include <gtest/gtest.h>

#include <limits>

#include "graph/control/KvAxis.h"
#include "graph/control/KvAxisParent.h"
#include "graph/control/KvLabelMeasurer.h"
#include "tests/common/NotANumber.h"

namespace tyrne::test {

// Ends and values that are infinite.
inline constexpr double kInf = std::numeric_limits<double>::infinity();

// 10 pixels per character, 20 high.
class TFixedMeasurer : public IKvLabelMeasurer {
 public:
  QSizeF Measure(const QString& markup, const TKvFont&, double) override {
    return QSizeF(10.0 * markup.size(), markup.isEmpty() ? 0 : 20);
  }
};

inline void MakeTestAxis(TKvAxis& axis, TFixedMeasurer& measurer, TKvAxisPosition position = TKvAxisPosition::Bottom) {
  axis.SetLabelMeasurer(&measurer);
  axis.SetPosition(position);
  const bool h = position == TKvAxisPosition::Bottom || position == TKvAxisPosition::Top;
  axis.SetBounds(0, 0, h ? 400 : 20, h ? 20 : 400);
  axis.SetAxGeometry(0, 0, 400);
  axis.SetFontSize(10);
}

inline void Layout(TKvAxis& axis, double start, double stop) {
  axis.RoundEnds(start, stop);
  axis.SetStartStop(start, stop);
  axis.CalculateTicks();
  axis.SetNeedsRecalculate(false);
}

inline QStringList LabelTexts(const TKvAxis& axis) {
  QStringList texts;
  for (int i = 0; i < axis.Labels().Count(); ++i) texts << axis.Labels().GetValue(i).Caption;
  return texts;
}

// A parent graph that records what the axis asks of it.
class TRecordingParent : public IKvAxisParent {
 public:
  bool IsGraph() const override { return graph; }
  void Invalidate() override { ++invalidates; }
  void GraphModified() override { ++graphModified; }
  void ZoomReset() override { ++zoomResets; }
  bool Panning() const override { return panning; }
  bool HasRelatedSeries() const override { return hasSeries; }
  bool Loading() const override { return loading; }
  bool LayoutInProgress() const override { return layout; }
  void MouseDown(Qt::MouseButton, TKvShiftState, int x, int y) override { downAt = {x, y}; }
  void MouseMove(TKvShiftState, int x, int y) override { moveAt = {x, y}; }
  void MouseUp(Qt::MouseButton, TKvShiftState, int x, int y) override { upAt = {x, y}; }
  void Click() override { ++clicks; }
  bool graph = true, panning = false, hasSeries = true, loading = false, layout = false;
  int invalidates = 0, graphModified = 0, zoomResets = 0, clicks = 0;
  std::pair<int, int> downAt, moveAt, upAt;
};

}  // namespace tyrne::test
