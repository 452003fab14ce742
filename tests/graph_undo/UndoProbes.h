/*
 * Provides the objects that the undo tests change, record and restore. TUndoProbe sends its
 * setters through KvSetProperty with one property for each kind of value under test,
 * TUnregisteredProbe stands for a class that cannot be read back, and TEditProbe holds a caption
 * and selection in plain fields behind the edit interface.
 */
#pragma once
// Objects whose published setters record on an undo stack, as the graph classes do.
#include <QList>
#include <QObject>
#include <QStringList>
#include <algorithm>

#include "graph/foundations/KvSetProperty.h"
#include "graph/foundations/KvUndoStack.h"
#include "platform/Component.h"

namespace tyrne::test {

class TUndoProbe : public TComponent {
  Q_OBJECT
 public:
  enum TMode { mdLine, mdBar, mdArea };
  Q_ENUM(TMode)
 private:
  Q_PROPERTY(int Width READ Width WRITE SetWidth)
  Q_PROPERTY(double Level READ Level WRITE SetLevel)
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(TMode Mode READ Mode WRITE SetMode)
  Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
  Q_PROPERTY(QList<double> Weights READ Weights WRITE SetWeights)
  Q_PROPERTY(QList<QList<double>> Grid READ Grid WRITE SetGrid)
  Q_PROPERTY(tyrne::TComponent* Buddy READ Buddy WRITE SetBuddy)

 public:
  explicit TUndoProbe(TComponent* owner = nullptr) : TComponent(owner) {}
  // Not owned. Tests set it to null to change values without recording them.
  TKvUndoStack* undo = nullptr;
  int changes = 0;

  int Width() const { return width_; }
  // The value is clamped before it is compared, so 500 is stored as 100 and a following 1000
  // counts as no change. The name must match the Q_PROPERTY, since records look the property up by
  // name.
  void SetWidth(int v) { KvSetProperty(undo, this, "Width", width_, std::clamp(v, 0, 100), [this] { ++changes; }); }
  double Level() const { return level_; }
  void SetLevel(double v) { KvSetProperty(undo, this, "Level", level_, v, [this] { ++changes; }); }
  QString Caption() const { return caption_; }
  // The last argument is the text shown in the undo list; without it the property name appears.
  void SetCaption(const QString& v) { KvSetProperty(undo, this, "Caption", caption_, v, [this] { ++changes; }, "Caption text"); }
  TMode Mode() const { return mode_; }
  // No callback is passed from here on, so changes counts just Width, Level and Caption.
  void SetMode(TMode v) { KvSetProperty(undo, this, "Mode", mode_, v); }
  QStringList Lines() const { return lines_; }
  void SetLines(const QStringList& v) { KvSetProperty(undo, this, "Lines", lines_, v); }
  QList<double> Weights() const { return weights_; }
  void SetWeights(const QList<double>& v) { KvSetProperty(undo, this, "Weights", weights_, v); }
  QList<QList<double>> Grid() const { return grid_; }
  // Nested lists cannot be recorded: with a stack attached, a changed value raises EStreamError.
  void SetGrid(const QList<QList<double>>& v) { KvSetProperty(undo, this, "Grid", grid_, v); }
  TComponent* Buddy() const { return buddy_; }
  void SetBuddy(TComponent* v) { KvSetProperty(undo, this, "Buddy", buddy_, v); }

 private:
  int width_ = 1;
  double level_ = 0;
  QString caption_;
  TMode mode_ = mdLine;
  QStringList lines_;
  QList<double> weights_;
  QList<QList<double>> grid_;
  TComponent* buddy_ = nullptr;
};

// A component the class registry does not know: its component records cannot be read back.
class TUnregisteredProbe : public TComponent {
  Q_OBJECT
  Q_PROPERTY(int Size READ Size WRITE SetSize)
 public:
  using TComponent::TComponent;
  int Size() const { return size_; }
  // Plain assignment without a record; tests push the whole component instead.
  void SetSize(int v) { size_ = v; }

 private:
  int size_ = 0;
};

class TEditProbe : public QObject, public IKvEditState {
  Q_OBJECT
 public:
  QString caption;
  int selStart = 0, selLength = 0;
  QString EditCaption() const override { return caption; }
  void SetEditCaption(const QString& c) override { caption = c; }
  int EditSelStart() const override { return selStart; }
  int EditSelLength() const override { return selLength; }
  void SetEditSelection(int s, int l) override {
    selStart = s;
    selLength = l;
  }
};

}  // namespace tyrne::test
