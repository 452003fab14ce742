#pragma once
// A label that shows one rich caption, rotated by an angle and aligned in its box, and sizes itself to
// the rotated caption. Its caption placeholders register it for updates (IKvCaptionOwner): an update
// measures the caption again and repaints. It measures nothing before it is first polished for showing
// or painting (so its first paint already has its size).
#include <QWidget>

#include "graph/control/KvGraphChildren.h"
#include "graph/foundations/KvRichCaption.h"
#include "graph/foundations/KvVariableRegistry.h"

namespace tyrne {

class TKvGraphics;

class TKvRichLabel : public QWidget, public IKvCaptionOwner, public IKvPictureWidget {
  Q_OBJECT
  Q_PROPERTY(float Angle READ Angle WRITE SetAngle)
  Q_PROPERTY(quint32 BackColor READ BackColor WRITE SetBackColor)
  Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE SetForeColor)
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(int TextAlign READ TextAlignValue WRITE SetTextAlignValue)
  Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
  Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
  Q_CLASSINFO("default.Angle", "0")
  Q_CLASSINFO("default.BackColor", "Transparent")
  Q_CLASSINFO("default.Caption", "")
  Q_CLASSINFO("default.TextAlign", "0")
  Q_CLASSINFO("default.AutoSize", "True")
  Q_CLASSINFO("default.ParentFont", "True")

 public:
  explicit TKvRichLabel(QWidget* parent = nullptr);
  ~TKvRichLabel() override;

  float Angle() const { return rec_.Angle; }
  void SetAngle(float value);  // normalised into [0, 360)
  TKvColor BackColor() const { return backColor_; }
  void SetBackColor(TKvColor value);
  TKvColor ForeColor() const;  // the font's fill colour
  void SetForeColor(TKvColor value);  // stored opaque, through the font's class-library colour
  QString Caption() const { return rec_.Caption; }
  void SetCaption(const QString& value);  // stored without trailing blanks
  TKvContentAlignment TextAlign() const { return rec_.Alignment; }
  void SetTextAlign(TKvContentAlignment value);
  TKvFont* Font() const { return font_; }
  void SetFont(const TKvFont& value);  // copies
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  // While set, the parent widget's font is copied into the label's font; changing the label's font
  // otherwise clears it.
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool value);
  QString PlainText() const { return rec_.PlainText; }
  float AnchorX() const { return xOffs_; }
  float AnchorY() const { return yOffs_; }
  int RepaintRequests() const { return repaints_; }

  void PaintGr(TKvGraphics& g);
  void PaintPicture(TKvGraphics& g) override { PaintGr(g); }
  void AdjustBounds();
  void UpdateCaption() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  int TextAlignValue() const { return int(rec_.Alignment); }
  void SetTextAlignValue(int v) { SetTextAlign(TKvContentAlignment(std::clamp(v, 0, 8))); }
  void Invalidate();
  void FontChanged();
  void TakeParentFont();

  TKvRichCaptionRec rec_;
  TKvFont* font_;  // owned (child object)
  TKvColor backColor_ = 0x00FFFFFF;
  float xOffs_ = 0;
  float yOffs_ = 0;
  bool once_ = true;
  bool setting_ = false;
  bool captionSet_ = false;
  bool autoSize_ = true;
  bool parentFont_ = true;
  bool adjusting_ = false;
  int repaints_ = 0;
};

}  // namespace tyrne
