#pragma once
// A list of the five dash styles drawn as sample lines; the item index is the dash style. Line
// settings, when given (not owned, forgotten when freed), supply the pen; the dash still comes from
// the item.
#include <QPointer>

#include "graph/controls/KvStyleList.h"
#include "graph/foundations/KvLineSettings.h"

namespace tyrne {

class TKvDashStylesList : public TKvStyleList {
  Q_OBJECT
  // The links see the dash style as its ordinal.
  Q_PROPERTY(int DashStyle READ DashStyleValue WRITE SetDashStyleValue)
  Q_PROPERTY(quint32 LineColor READ LineColor WRITE SetLineColor)
  Q_PROPERTY(float LineWidth READ LineWidth WRITE SetLineWidth)
  Q_PROPERTY(tyrne::TKvPropertyLinks* PropertyLinks READ PropertyLinks)

 public:
  explicit TKvDashStylesList(QWidget* parent = nullptr);

  // Reading selects the first item when none is selected.
  TKvDashStyle DashStyle();
  void SetDashStyle(TKvDashStyle value);  // no change notice, no link write
  TKvColor LineColor() const { return lineColor_; }
  void SetLineColor(TKvColor value);
  float LineWidth() const { return lineWidth_; }
  void SetLineWidth(float value);
  TKvSimpleLineSettings* UseLineSettings() const { return useLine_.data(); }
  void SetUseLineSettings(TKvSimpleLineSettings* value);

  void DrawItem(QPainter& painter, const QRect& r, int row, bool selected) const override;

 protected:
  void UserChanged(int row) override;

 private:
  int DashStyleValue() { return int(DashStyle()); }
  void SetDashStyleValue(int value);

  TKvColor lineColor_;
  float lineWidth_ = 1;
  QPointer<TKvSimpleLineSettings> useLine_;
};

}  // namespace tyrne
