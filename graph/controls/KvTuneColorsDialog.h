#pragma once
// The component that shows the program's colour tuning form modally on its own colour.
#include <QString>

#include "graph/foundations/KvColor.h"
#include "platform/Component.h"

namespace tyrne {

class TKvPropertyLinks;

class TKvTuneColorsDialog : public TComponent {
  Q_OBJECT
  Q_PROPERTY(quint32 ActiveColor READ ActiveColor WRITE SetActiveColor)
  Q_PROPERTY(bool EnableAlpha READ EnableAlpha WRITE SetEnableAlpha)
  Q_PROPERTY(QString Title READ Title WRITE SetTitle)
  Q_PROPERTY(tyrne::TKvPropertyLinks* PropertyLinks READ PropertyLinks)
  Q_CLASSINFO("type.ActiveColor", "TKvColor")

 public:
  explicit TKvTuneColorsDialog(TComponent* owner = nullptr);
  ~TKvTuneColorsDialog() override;

  TKvColor ActiveColor() const { return activeColor_; }
  void SetActiveColor(TKvColor value) { activeColor_ = value; }
  TColor AsTColor() const { return ARGBToColor(activeColor_); }
  void SetAsTColor(TColor value) { activeColor_ = ColorToARGB(value); }
  bool EnableAlpha() const { return enableAlpha_; }
  void SetEnableAlpha(bool value) { enableAlpha_ = value; }
  QString Title() const { return title_; }
  void SetTitle(const QString& value) { title_ = value; }
  TKvPropertyLinks* PropertyLinks() const { return link_; }
  void Loaded();

  // Shows the form centred on the screen, modally; OK takes its colour (true), else nothing changes.
  bool Execute();

 private:
  TKvColor activeColor_;
  bool enableAlpha_ = true;
  QString title_;
  TKvPropertyLinks* link_;
};

}  // namespace tyrne
