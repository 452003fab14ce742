#pragma once
// Binds the value property of an editing control (its managed property) to published properties of
// other objects, named by dotted paths "Form.Component[.Component...][.Object...].Property". The control
// hands each new value to its links (SetLink), which write it into every resolved target; the first
// target is the master, whose value the control takes over whenever the application becomes idle and
// the master changed. Paths are resolved lazily (CheckLink) and again after any target was freed.
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "graph/foundations/KvBrush.h"
#include "graph/foundations/KvColor.h"
#include "graph/foundations/KvDrawing.h"
#include "graph/foundations/KvPen.h"

class QIODevice;

namespace tyrne {

class TComponent;

// The kinds of property types the links tell apart. Only the integer, enumeration, float, string,
// long-string and wide-string kinds are copied from the master.
enum class TKvTypeKind { Unknown, Integer, Char, Enumeration, Float, String, Set, Class, WChar, LString, WString, UString, Int64 };

// The kind of a property's type: ints, unsigned ints (colours) → Integer; Booleans and enumerations →
// Enumeration; flags → Set; float, double → Float; QString → WString (or the class info
// "kind.<Property>" = "String", "LString", "UString" of the declaring class); QObject pointers → Class.
TKvTypeKind TypeKindOf(const QMetaProperty& property);

struct TKvPropertyRec {
  QMetaProperty PropInfo;  // invalid when unresolved
  QPointer<QObject> Instance;
  QString InstanceName;  // the path after the last component found
  QPointer<QObject> TheComponent;
  QPointer<TComponent> Form;  // the form the path starts at
  bool Resolved() const { return PropInfo.isValid() && Instance; }
};

class TKvPropertyLinks : public QObject {
  Q_OBJECT
 public:
  // The managed instance must have the managed property (a programming error otherwise: raises
  // std::logic_error).
  TKvPropertyLinks(QObject* managedInstance, const QString& managedProperty);
  ~TKvPropertyLinks() override;

  QString TypeFilter() const { return typeFilter_; }
  void SetTypeFilter(const QString& value) { typeFilter_ = value; }
  TKvTypeKind TypeKind() const { return typeKind_; }
  QString ManagedProperty() const { return managedProperty_; }
  const QStringList& Items() const { return items_; }
  void SetItems(const QStringList& lines);  // copies and marks the links for a new resolution
  const std::vector<TKvPropertyRec>& PropRecs() const { return recs_; }
  bool NeedCheck() const { return needCheck_; }

  void Modified() { needCheck_ = true; }
  void SetLink(int value);
  void SetLink(TKvColor value);
  void SetLink(bool value);
  void SetLink(double value);
  void SetLink(const QString& caption);
  void SetLink(TKvDashStyle value);
  void SetLink(TKvAreaStyle value);
  void SetLink(TKvPointSymbol value);
  void CheckLink();
  void UpdateLinkNames();
  // The idle handler (connected to the event dispatcher's aboutToBlock while there are lines).
  void IdleCheck();

  // The stream form of the lines: nothing when there are none (false), else a list marker, each line
  // as a stream string, an end marker. Writing resolves and renames first. Reading replaces the lines;
  // raises EStreamError for malformed data (more than 10 000 lines among it), changing nothing.
  bool WriteItems(QIODevice& stream);
  void ReadItems(QIODevice& stream);

 private:
  void Resolve(const QString& line, TKvPropertyRec& rec) const;
  bool Fits(TKvTypeKind targetKind) const;
  QVariant ReadMaster() const;
  void CopyMasterToManaged();
  void NoteMaster();
  bool TargetsFreed() const;
  void WriteOrdinalAll(qint64 value);
  void WriteAll(const QVariant& value, bool ordinal);
  void ListenForIdle(bool on);

  bool needCheck_ = true;
  QPointer<QObject> managed_;
  QString typeFilter_;
  QString managedProperty_;
  TKvTypeKind typeKind_ = TKvTypeKind::Unknown;
  QMetaProperty managedInfo_;
  QStringList items_;
  std::vector<TKvPropertyRec> recs_;
  QVariant lastMaster_;  // the master's value when it was last read or written
  bool listening_ = false;
  bool inCheck_ = false;
};

}  // namespace tyrne
