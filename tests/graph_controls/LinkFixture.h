/*
 * Gives property links objects to read and write by property name. The setters store their
 * argument for the getters to return, except that SetLevel counts its calls and may clamp. They
 * emit no signal, so a test has to read a value back to see a write. TLinkTarget holds a
 * TLinkInner, reached through the read-only Inner property, so a path can go on into a second
 * object.
 */
#pragma once
// Objects that property links point at: a form, targets with a number (optionally clamped, writes
// counted), a colour, a text, an integer, an enumeration and an object-valued property, and a managed
// object whose properties are of the other kinds the links tell apart.
#include <QObject>
#include <QString>
#include <algorithm>
#include <cstdint>

#include "platform/Component.h"

namespace tyrne {

class TLinkForm : public TComponent {
  Q_OBJECT
 public:
  using TComponent::TComponent;
};

class TLinkInner : public QObject {
  Q_OBJECT
  Q_PROPERTY(double Size READ Size WRITE SetSize)
 public:
  double Size() const { return size_; }
  void SetSize(double v) { size_ = v; }

 private:
  double size_ = 0;
};

class TLinkTarget : public TComponent {
  Q_OBJECT
 public:
  enum class TSymbol : std::uint8_t { Dot, Cross, Ex, Star, FiveStar, Circle, Square, Diamond, Delta, Nabla };
  // Registers the key names with the meta-object, so the property system can take "Cross" as well
  // as the number 1.
  Q_ENUM(TSymbol)

 private:
  Q_PROPERTY(double Level READ Level WRITE SetLevel)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(QString Label READ Label WRITE SetLabel)
  Q_PROPERTY(int Count READ Count WRITE SetCount)
  Q_PROPERTY(tyrne::TLinkTarget::TSymbol Symbol READ Symbol WRITE SetSymbol)
  Q_PROPERTY(QObject* Inner READ Inner)

 public:
  explicit TLinkTarget(TComponent* owner) : TComponent(owner) {}
  double Level() const { return level_; }
  // Counts the call even when the value stays the same or is clamped: with a range of 0 to 10,
  // writing 12 stores 10 and adds one.
  void SetLevel(double v) {
    ++levelWrites;
    level_ = lo_ < hi_ ? std::clamp(v, lo_, hi_) : v;
  }
  // Equal bounds, as at the start, switch clamping off. A level already stored is not clamped
  // until the next SetLevel.
  void SetRange(double lo, double hi) {
    lo_ = lo;
    hi_ = hi;
  }
  quint32 Color() const { return color_; }
  void SetColor(quint32 v) { color_ = v; }
  QString Label() const { return label_; }
  void SetLabel(const QString& v) { label_ = v; }
  int Count() const { return count_; }
  void SetCount(int v) { count_ = v; }
  TSymbol Symbol() const { return symbol_; }
  void SetSymbol(TSymbol v) { symbol_ = v; }
  QObject* Inner() { return &inner_; }

  int levelWrites = 0;

 private:
  double level_ = 0, lo_ = 0, hi_ = 0;
  quint32 color_ = 0;
  QString label_;
  int count_ = 0;
  TSymbol symbol_ = TSymbol::Dot;
  TLinkInner inner_;
};

// Caption and Unicode are both QString in C++; the class info entries, keyed by property name, are
// what sets them apart.
class TLinkManaged : public QObject {
  Q_OBJECT
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(tyrne::TLinkTarget::TSymbol Symbol READ Symbol WRITE SetSymbol)
  Q_PROPERTY(QString Unicode READ Unicode WRITE SetUnicode)
  Q_CLASSINFO("type.Color", "TKvColor")
  Q_CLASSINFO("type.Caption", "TKvRichCaption")
  Q_CLASSINFO("kind.Unicode", "UString")
 public:
  quint32 Color() const { return color_; }
  void SetColor(quint32 v) { color_ = v; }
  QString Caption() const { return caption_; }
  void SetCaption(const QString& v) { caption_ = v; }
  TLinkTarget::TSymbol Symbol() const { return symbol_; }
  void SetSymbol(TLinkTarget::TSymbol v) { symbol_ = v; }
  QString Unicode() const { return unicode_; }
  void SetUnicode(const QString& v) { unicode_ = v; }

 private:
  quint32 color_ = 0;
  QString caption_;
  TLinkTarget::TSymbol symbol_ = TLinkTarget::TSymbol::Dot;
  QString unicode_;
};

}  // namespace tyrne
