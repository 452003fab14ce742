#pragma once
// Small component classes for the streaming tests. Registered under names no real class uses.
#include <QStringList>

#include "platform/Component.h"

namespace tyrne::test {

// One property of every streamed kind, plus ones the writer must leave out.
class TStreamProbe : public TComponent {
  Q_OBJECT
  Q_CLASSINFO("default.Visible", "True")
  Q_CLASSINFO("default.Limit", "5")
  Q_CLASSINFO("default.Mode", "mdSlow")
  Q_CLASSINFO("default.Options", "[]")
  Q_PROPERTY(QString Caption MEMBER caption)
  Q_PROPERTY(bool Active MEMBER active)
  Q_PROPERTY(bool Visible MEMBER visible)
  Q_PROPERTY(int Count MEMBER count)
  Q_PROPERTY(int Limit MEMBER limit)
  Q_PROPERTY(qint64 Big MEMBER big)
  Q_PROPERTY(double Ratio MEMBER ratio)
  Q_PROPERTY(float Single MEMBER single)
  Q_PROPERTY(TMode Mode MEMBER mode)
  Q_PROPERTY(TOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(QString Hidden MEMBER hidden STORED false)
  Q_PROPERTY(int ReadOnly READ ReadOnly)
  Q_PROPERTY(QStringList Lines MEMBER lines)

 public:
  enum TMode { mdSlow, mdFast, mdAuto };
  Q_ENUM(TMode)
  enum TOption { opRead = 1, opWrite = 2, opLog = 4, opAll = 7 };
  Q_DECLARE_FLAGS(TOptions, TOption)
  Q_FLAG(TOptions)

  explicit TStreamProbe(TComponent* owner = nullptr) : TComponent(owner) { ++live; }
  ~TStreamProbe() override { --live; }

  int ReadOnly() const { return 42; }
  TOptions Options() const { return options; }
  void SetOptions(TOptions o) { options = o; }
  QList<TComponent*> StreamedChildren() const override {
    QList<TComponent*> out;
    for (int i = 0; i < ComponentCount(); ++i) out.append(Components(i));
    return out;
  }
  void Loaded() override { loadedOrder.append(Name()); }

  QString caption;
  bool active = false;
  bool visible = true;
  int count = 0;
  int limit = 5;
  qint64 big = 0;
  double ratio = 0;
  float single = 0;
  TMode mode = mdSlow;
  TOptions options;
  QString hidden;
  QStringList lines;

  static inline int live = 0;  // instances alive, to see that failed reads leak nothing
  static inline QStringList loadedOrder;
};

// A class whose creation values differ from the types' defaults (and from a declared default).
class TStreamFresh : public TComponent {
  Q_OBJECT
  Q_CLASSINFO("default.Mode", "mdSlow")
  Q_PROPERTY(double Factor MEMBER factor)
  Q_PROPERTY(QString Start MEMBER start)
  Q_PROPERTY(TStreamProbe::TMode Mode MEMBER mode)

 public:
  using TComponent::TComponent;
  double factor = 0.001;
  QString start = "0";
  TStreamProbe::TMode mode = TStreamProbe::mdFast;
};

// The same creation values, never registered.
class TStreamFreshUnregistered : public TStreamFresh {
  Q_OBJECT
 public:
  using TStreamFresh::TStreamFresh;
};

// A class that is registered for nothing but reading the wrong class.
class TStreamOther : public TComponent {
  Q_OBJECT
  Q_PROPERTY(int Value MEMBER value)
 public:
  using TComponent::TComponent;
  int value = 0;
};

// Registers the classes above except TStreamFreshUnregistered (idempotent).
void RegisterStreamProbes();

}  // namespace tyrne::test

Q_DECLARE_OPERATORS_FOR_FLAGS(tyrne::test::TStreamProbe::TOptions)

#include <ostream>
// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
