#pragma once
// The undo and redo history of the graph library.
//
// Every published setter of a graph object reports the old value (by property name, through the Qt
// property system) before it changes anything; the caption edit control reports its text and selection;
// the graph reports whole data vectors. Records are bytes, gathered into groups: one group is one Undo or
// Redo step, and its comment is its line in UndoList / RedoList (line 0 the newest).
//
// Each group is a segment of its own (in memory, or a byte range of a temporary file), so dropping the
// oldest group past Limit costs the same whatever the history holds. Records name their target by dotted
// path, or, for an object without one, by an id whose weak reference notices the object's end: a record
// whose target is gone is skipped and reported (RecordProblem), never replayed onto freed memory.
//
// Pushes and group calls do nothing while the stack is disabled or restoring. Main thread only.
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/Component.h"

class QDataStream;
class QMetaProperty;

namespace tyrne {

class TKvDoubleVector;
class TKvUndoSegments;

// What an edit control offers the undo stack for its edit-state records (the caption edit control).
class IKvEditState {
 public:
  virtual ~IKvEditState() = default;
  virtual QString EditCaption() const = 0;
  virtual void SetEditCaption(const QString& caption) = 0;
  virtual int EditSelStart() const = 0;
  virtual int EditSelLength() const = 0;
  virtual void SetEditSelection(int selStart, int selLength) = 0;
};

class TKvUndoStack : public TComponent {
  Q_OBJECT
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(int Limit READ Limit WRITE SetLimit)
  Q_PROPERTY(bool ToMemoryStream READ ToMemoryStream WRITE SetToMemoryStream)
  Q_CLASSINFO("default.Enabled", "True")
  Q_CLASSINFO("default.Limit", "20")
  Q_CLASSINFO("default.ToMemoryStream", "True")
 public:
  explicit TKvUndoStack(TComponent* owner = nullptr);
  ~TKvUndoStack() override;  // removes the temporary files of file mode

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  int Limit() const { return limit_; }  // groups kept; 0 or less keeps all
  void SetLimit(int value) { limit_ = value; }
  // Memory or temporary files; taken when the first push or Clear creates the streams.
  bool ToMemoryStream() const { return toMemory_; }
  void SetToMemoryStream(bool value) { toMemory_ = value; }

  bool Restoring() const { return restoring_; }
  bool CanUndo() const;
  bool CanRedo() const;
  int UndoCount() const;  // undo groups, the undone ones a Redo can reactivate included
  int RedoCount() const;
  QStringList UndoList() const;
  QStringList RedoList() const;
  bool StreamsCreated() const { return bool(undo_); }
  // File mode: the undo, redo and scratch files (empty in memory mode).
  QStringList FileNames() const;

  void Clear();
  // Raises EFilerError "Property: "<name>" not found" for a name that is no property of the instance, and
  // EStreamError for a value that cannot be recorded (arrays of arrays among them); nothing is recorded.
  void PushProperty(QObject* instance, const QString& comment, const QString& propName);
  void PushComponent(TComponent* component, const QString& comment);
  // Raises EStreamError "Component does not have a name" for a component without path.
  void PushFreeComponent(TComponent* component, const QString& comment);
  // `edit` implements IKvEditState.
  void PushEditState(QObject* edit, const QString& caption, int selStart, int selLength, const QString& comment);
  void PushVectorState(TKvDoubleVector* vector, const QString& comment);
  void StartGroup(const QString& comment);
  // Raises EOverflow "Undo stack has too many StopGroup statements" without an open group, recording nothing.
  void StopGroup();

  // Take back or redo toIndex + 1 groups from the newest. A failing Undo empties the history and reports
  // the failure (RecordProblem and a log line); a failing Redo does the same and raises.
  void Undo(int toIndex = 0);
  void Redo(int toIndex = 0);

 signals:
  void OnUndo(tyrne::TKvUndoStack* sender);
  void OnRedo(tyrne::TKvUndoStack* sender);
  // A record skipped because its target is gone, or a failed Undo or Redo (comment of the group).
  void RecordProblem(const QString& comment, const QString& message);

 private:
  struct TRef {
    QString path;
    qint32 id = -1;
  };
  struct THead {  // a record read up to its property value
    QString comment;
    quint8 kind = 0;
    TRef ref;
    QString name;  // property name, or the path of a free record
    QString text;  // component text or edit caption
    qint32 selStart = 0, selLength = 0;
    QByteArray form;  // vector stream form
  };

  bool Accepting() const { return enabled_ && !restoring_; }
  void CreateStreams();
  void Commit(const QString& comment, const QByteArray& record);
  TRef RefOf(QObject* object);
  QObject* Resolve(const TRef& ref) const;
  void WriteRef(QDataStream& out, QObject* object);
  TRef ReadRef(QDataStream& in) const;
  void WriteValue(QDataStream& out, QObject* instance, const QMetaProperty& property);
  void RestoreValue(QDataStream& in, QObject* instance, const QMetaProperty& property);
  QByteArray ComponentRecord(const QString& comment, TComponent* component);
  void RestoreComponent(const TRef& ref, const QString& text);
  THead ReadHead(QDataStream& in) const;
  QObject* Target(const THead& head) const;
  void Apply(const THead& head, QObject* target);
  QByteArray UndoRecord(const QByteArray& record, const QString& groupComment);
  void RedoRecord(const QByteArray& record);
  void Report(const QString& comment, const QString& message);

  bool enabled_ = true;
  bool restoring_ = false;
  bool toMemory_ = true;
  int limit_ = 20;
  int undoActive_ = 0;  // active undo groups; those above are undone ones
  int undoLevel_ = 0;
  int openGroup_ = -1;  // number of the group the outermost open StartGroup began
  QString currentComment_;
  std::unique_ptr<TKvUndoSegments> undo_, redo_, scratch_;
  std::vector<QPointer<QObject>> targets_;  // objects without path, by id
  QHash<QObject*, qint32> targetIds_;
};

}  // namespace tyrne
