/*
 * Turns property values, component texts, edit states and vectors into byte records and replays
 * them. A push builds a complete record and hands it to Commit, which files it under the open
 * group or a group of its own. Undo plays the newest active group backwards and, before restoring
 * a record's state, saves the present one as a counterpart for the redo side. The undone group
 * stays stored above undoActive_, so Redo applies the counterparts and raises that count again,
 * while a new push discards both. During a replay restoring_ turns pushes made by setters into
 * no-ops.
 */
#include "graph/foundations/KvUndoStack.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QFileInfo>
#include <QMetaProperty>
#include <QRegularExpression>
#include <algorithm>

#include "base/Logging.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvUndoSegments.h"
#include "platform/ComponentProperties.h"
#include "platform/ComponentStreaming.h"

// Record layout (QDataStream, private to the running program): comment (QString), kind (quint8), then
//   0 property:   reference, property name, value (tag and data)
//   1 component:  reference, the component text
//   2 free:       the dotted path
//   3 edit state: reference, caption, SelStart, SelLength
//   4 vector:     reference, the vector's stream form (bytes)
//   5 / 6 group start / stop: nothing
// A reference is the dotted path and, for an object without one, the id of its weak reference.

namespace tyrne {
namespace {

// The numbers are stored in the records. A new kind needs a case in ReadHead, which refuses
// unknown ones, and in UndoRecord, whose default branch treats whatever arrives as a group start
// or stop.
enum TKind : quint8 { kProperty = 0, kComponent = 1, kFree = 2, kEdit = 3, kVector = 4, kStart = 5, kStop = 6 };
enum TValueTag : quint8 { vOrdinal = 0, vFloat = 1, vString = 2, vObject = 3, vVariant = 4 };

// Thrown inside a replay when the record's target no longer exists: the record is skipped.
struct TTargetGone {
  QString message;
};

class TRecordWriter {
 public:
  TRecordWriter() : buffer_(&bytes_), out_((buffer_.open(QIODevice::WriteOnly), &buffer_)) {
    out_.setVersion(QDataStream::Qt_6_0);
  }
  QDataStream& out() { return out_; }
  QByteArray bytes() {
    buffer_.close();
    bytes_.squeeze();  // a record keeps no spare capacity in the history
    return bytes_;
  }

 private:
  QByteArray bytes_;
  QBuffer buffer_;
  QDataStream out_;
};

void CheckRead(const QDataStream& in) {
  // A stream keeps its first error status, so one check covers all the reads before it.
  if (in.status() != QDataStream::Ok) throw EStreamError(QStringLiteral("Unreadable undo record"));
}

bool IsNestedArray(const QMetaProperty& p) {
  static const QRegularExpression nested(QStringLiteral("^(QList|QVector|std::vector)<\\s*(QList|QVector|std::vector)<"));
  return nested.match(QString::fromLatin1(p.typeName())).hasMatch();
}

QMetaProperty FindProperty(const QObject* instance, const QString& name) {
  const QMetaObject* meta = instance->metaObject();
  int i = meta->indexOfProperty(name.toLatin1().constData());
  // Without an exact match the case is ignored; the loop runs on to the last match, which is the
  // one declared in the most derived class.
  if (i < 0)
    for (int k = 0; k < meta->propertyCount(); ++k)
      if (name.compare(QLatin1String(meta->property(k).name()), Qt::CaseInsensitive) == 0) i = k;
  if (i < 0) throw EFilerError(QStringLiteral("Property: \"%1\" not found").arg(name));
  return meta->property(i);
}

QString ProgramBaseName() {
  const QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
  const QString name = QFileInfo(path).completeBaseName();
  return name.isEmpty() ? QStringLiteral("tyrne") : name;
}

// The groups an Undo or Redo to line toIndex takes, of `available` (at least one); any toIndex past the
// last line takes them all.
int StepCount(int toIndex, int available) { return std::min(std::max(toIndex, 0), available - 1) + 1; }

struct TRestoringGuard {
  explicit TRestoringGuard(bool& flag) : flag_(flag) { flag_ = true; }
  // Runs on an exception too, so a Redo that rethrows does not leave the stack refusing pushes.
  ~TRestoringGuard() { flag_ = false; }
  bool& flag_;
};

}  // namespace

TKvUndoStack::TKvUndoStack(TComponent* owner) : TComponent(owner) {}

TKvUndoStack::~TKvUndoStack() { NotifyFree(); }  // graph parts hold it as an undo stack

// undoActive_ is asked, not the group count: after three groups are undone, UndoCount is still 3
// while nothing is left to take back.
bool TKvUndoStack::CanUndo() const { return enabled_ && undoActive_ > 0; }
bool TKvUndoStack::CanRedo() const { return enabled_ && redo_ && redo_->GroupCount() > 0; }
int TKvUndoStack::UndoCount() const { return undo_ ? undo_->GroupCount() : 0; }
int TKvUndoStack::RedoCount() const { return redo_ ? redo_->GroupCount() : 0; }

QStringList TKvUndoStack::UndoList() const {
  QStringList lines;
  for (int g = undoActive_ - 1; g >= 0; --g) lines << undo_->Comment(g);
  return lines;
}

QStringList TKvUndoStack::RedoList() const {
  QStringList lines;
  for (int g = RedoCount() - 1; g >= 0; --g) lines << redo_->Comment(g);
  return lines;
}

QStringList TKvUndoStack::FileNames() const {
  if (!undo_ || undo_->FileName().isEmpty()) return {};
  return {undo_->FileName(), redo_->FileName(), scratch_->FileName()};
}

void TKvUndoStack::CreateStreams() {
  if (undo_) return;
  if (toMemory_) {
    undo_ = std::make_unique<TKvUndoSegments>();
    redo_ = std::make_unique<TKvUndoSegments>();
    scratch_ = std::make_unique<TKvUndoSegments>();
    return;
  }
  const QString base = GetTempDirectory() + ProgramBaseName() + QStringLiteral(".KvUndoStack.");
  int n = 0;
  // The three stores are built in locals first: if a later one raises, the destructors remove the
  // files already made and the members stay null, so the next call starts afresh. Each search
  // begins after the number just taken; with 0 and 2 in use they get 1, 3 and 4.
  auto undo = std::make_unique<TKvUndoSegments>(base, 0, n);
  auto redo = std::make_unique<TKvUndoSegments>(base, n + 1, n);
  auto scratch = std::make_unique<TKvUndoSegments>(base, n + 1, n);
  undo->SetScratch(scratch.get());
  redo->SetScratch(scratch.get());
  undo_ = std::move(undo);
  redo_ = std::move(redo);
  scratch_ = std::move(scratch);
}

void TKvUndoStack::Clear() {
  CreateStreams();
  undo_->Clear();
  redo_->Clear();
  undoActive_ = 0;
  undoLevel_ = 0;
  currentComment_.clear();
  // Ids start at 0 again, which is possible because no record holding an old one is left.
  targets_.clear();
  targetIds_.clear();
}

void TKvUndoStack::Report(const QString& comment, const QString& message) {
  CommonLog(QStringLiteral("Undo \"%1\": %2").arg(comment, message));
  emit RecordProblem(comment, message);
}

// A record is complete before it is committed: a failure while building it leaves the history as it was.
void TKvUndoStack::Commit(const QString& comment, const QByteArray& record) {
  CreateStreams();
  // Groups from undoActive_ on are undone ones. A new change makes them and their redo
  // counterparts obsolete, so both go before anything is added.
  undo_->KeepFirst(undoActive_);
  redo_->Clear();
  // An Undo inside an open group took back what the group held so far: the rest of it is a group anew.
  const bool reopens = undoLevel_ > 0 && undoActive_ <= openGroup_;
  // Say StartGroup began group 3, so undoActive_ was 4. An Undo lowers it to 3, and 3 <=
  // openGroup_ makes the next push begin group 3 again under the outer comment. Without that the
  // record would be appended to group 2, which belongs to an earlier step.
  const bool opens = undoLevel_ == 0 || reopens;
  if (opens) {
    undo_->NewGroup(reopens ? currentComment_ : comment);
    ++undoActive_;
  }
  try {
    undo_->Append(record);
  } catch (...) {
    if (opens) {
      undo_->KeepFirst(--undoActive_);
    }
    throw;
  }
  // With limit_ 20, the 21st group pushes out group 0 and the count returns to 20. Group numbers
  // shift down by one, which is why openGroup_ is set afterwards, here and in StartGroup.
  if (opens && limit_ > 0 && undoActive_ > limit_) {
    undo_->DropOldest();
    --undoActive_;
  }
  if (reopens) openGroup_ = undoActive_ - 1;
}

TKvUndoStack::TRef TKvUndoStack::RefOf(QObject* object) {
  TRef ref;
  if (!object) return ref;
  if (auto* c = qobject_cast<TComponent*>(object)) ref.path = ComponentFullName(c);
  // A path is used only if looking it up leads back to this very object; otherwise a replay would
  // change another one.
  if (!ref.path.isEmpty() && FindComponentByFullName(ref.path) == object) return ref;
  ref.path.clear();
  const auto it = targetIds_.constFind(object);
  // The hash is keyed by address, which a new object may take over from a deleted one. The weak
  // pointer is null then, the test fails and the new object gets its own id, while records with
  // the old id still find nothing.
  if (it != targetIds_.constEnd() && targets_[size_t(*it)] == object) {
    ref.id = *it;
    return ref;
  }
  ref.id = qint32(targets_.size());
  targets_.emplace_back(object);
  targetIds_.insert(object, ref.id);
  return ref;
}

QObject* TKvUndoStack::Resolve(const TRef& ref) const {
  if (!ref.path.isEmpty()) return FindComponentByFullName(ref.path);
  if (ref.id >= 0 && size_t(ref.id) < targets_.size()) return targets_[size_t(ref.id)].data();
  return nullptr;
}

void TKvUndoStack::WriteRef(QDataStream& out, QObject* object) {
  const TRef ref = RefOf(object);
  out << ref.path << ref.id;
}

TKvUndoStack::TRef TKvUndoStack::ReadRef(QDataStream& in) const {
  TRef ref;
  in >> ref.path >> ref.id;
  CheckRead(in);
  return ref;
}

void TKvUndoStack::WriteValue(QDataStream& out, QObject* instance, const QMetaProperty& p) {
  // The tag written before each value tells RestoreValue how to read it. Ordinals widen to 64 bits
  // and both float kinds to double; object pointers are stored as references.
  const TStreamKind kind = StreamKindOf(p);
  if (IsOrdinalKind(kind)) {
    out << quint8(vOrdinal) << qint64(ReadOrdinal(instance, p, kind));
  } else if (kind == TStreamKind::Float || kind == TStreamKind::Double) {
    out << quint8(vFloat) << p.read(instance).toDouble();
  } else if (kind == TStreamKind::String) {
    out << quint8(vString) << p.read(instance).toString();
  } else if (p.metaType().flags() & QMetaType::PointerToQObject) {
    out << quint8(vObject);
    WriteRef(out, p.read(instance).value<QObject*>());
  } else {
    const QVariant v = p.read(instance);
    if (!v.metaType().hasRegisteredDataStreamOperators())
      throw EStreamError(QStringLiteral("Property: \"%1\" cannot be recorded").arg(QLatin1String(p.name())));
    out << quint8(vVariant) << v;
  }
}

void TKvUndoStack::RestoreValue(QDataStream& in, QObject* instance, const QMetaProperty& p) {
  quint8 tag = 0;
  in >> tag;
  // In every branch CheckRead comes before the write, so a cut record raises instead of putting a
  // default value into the property. It also catches a tag that could not be read, as the error
  // status persists.
  bool ok = true;
  switch (tag) {
    case vOrdinal: {
      qint64 v = 0;
      in >> v;
      CheckRead(in);
      ok = WriteOrdinal(instance, p, StreamKindOf(p), v);
      break;
    }
    case vFloat: {
      double v = 0;
      in >> v;
      CheckRead(in);
      ok = p.write(instance, v);
      break;
    }
    case vString: {
      QString v;
      in >> v;
      CheckRead(in);
      ok = p.write(instance, v);
      break;
    }
    case vObject: {
      const TRef ref = ReadRef(in);
      QObject* o = Resolve(ref);
      // An empty path with id -1 is a recorded null pointer and is restored as null; any other
      // reference that finds nothing means the object is gone.
      if (!o && (!ref.path.isEmpty() || ref.id >= 0))
        throw TTargetGone{QStringLiteral("the object held by %1 no longer exists").arg(QLatin1String(p.name()))};
      const QMetaObject* wanted = p.metaType().metaObject();
      // The QVariant below takes the pointer as the property's type without converting it, so the
      // class has to be checked first.
      if (o && wanted && !o->metaObject()->inherits(wanted)) throw EStreamError(QStringLiteral("Unreadable undo record"));
      ok = p.write(instance, QVariant(p.metaType(), &o));
      break;
    }
    case vVariant: {
      QVariant v;
      in >> v;
      CheckRead(in);
      ok = p.write(instance, v);
      break;
    }
    default:
      throw EStreamError(QStringLiteral("Unreadable undo record"));
  }
  if (!ok) throw EStreamError(QStringLiteral("Property: \"%1\" could not be restored").arg(QLatin1String(p.name())));
}

void TKvUndoStack::PushProperty(QObject* instance, const QString& comment, const QString& propName) {
  if (!Accepting() || !instance) return;
  const QMetaProperty p = FindProperty(instance, propName);
  if (IsNestedArray(p)) throw EStreamError(QStringLiteral("Only one dimensional arrays suported"));
  TRecordWriter w;
  w.out() << comment << quint8(kProperty);
  WriteRef(w.out(), instance);
  w.out() << QString::fromLatin1(p.name());
  WriteValue(w.out(), instance, p);
  Commit(comment, w.bytes());
}

QByteArray TKvUndoStack::ComponentRecord(const QString& comment, TComponent* component) {
  TRecordWriter w;
  w.out() << comment << quint8(kComponent);
  WriteRef(w.out(), component);
  w.out() << ComponentToString(component);
  return w.bytes();
}

void TKvUndoStack::PushComponent(TComponent* component, const QString& comment) {
  if (!Accepting() || !component) return;
  Commit(comment, ComponentRecord(comment, component));
}

// Records an addition: undoing it deletes the component at this path, and the counterpart built
// then holds its text for the Redo. The path is taken here, so the component needs its name before
// the call.
void TKvUndoStack::PushFreeComponent(TComponent* component, const QString& comment) {
  if (!Accepting()) return;
  const QString path = ComponentFullName(component);
  if (path.isEmpty()) throw EStreamError(QStringLiteral("Component does not have a name"));
  TRecordWriter w;
  w.out() << comment << quint8(kFree) << path;
  Commit(comment, w.bytes());
}

void TKvUndoStack::PushEditState(QObject* edit, const QString& caption, int selStart, int selLength,
                                 const QString& comment) {
  if (!Accepting() || !edit) return;
  TRecordWriter w;
  w.out() << comment << quint8(kEdit);
  WriteRef(w.out(), edit);
  w.out() << caption << qint32(selStart) << qint32(selLength);
  Commit(comment, w.bytes());
}

void TKvUndoStack::PushVectorState(TKvDoubleVector* vector, const QString& comment) {
  if (!Accepting() || !vector) return;
  QByteArray form;
  QBuffer buffer(&form);
  buffer.open(QIODevice::WriteOnly);
  vector->WriteTo(buffer);
  TRecordWriter w;
  w.out() << comment << quint8(kVector);
  WriteRef(w.out(), vector);
  w.out() << form;
  Commit(comment, w.bytes());
}

void TKvUndoStack::StartGroup(const QString& comment) {
  if (!Accepting()) return;
  TRecordWriter w;
  w.out() << comment << quint8(kStart);
  // Committed before the level rises: at level 0 this begins the group, while a nested start is
  // added to the open one. A failing Commit leaves the level unchanged.
  Commit(comment, w.bytes());
  if (undoLevel_ == 0) {
    currentComment_ = comment;
    openGroup_ = undoActive_ - 1;
  }
  ++undoLevel_;
}

void TKvUndoStack::StopGroup() {
  if (!Accepting()) return;
  if (undoLevel_ <= 0) throw EOverflow(QStringLiteral("Undo stack has too many StopGroup statements"));
  TRecordWriter w;
  w.out() << currentComment_ << quint8(kStop);
  // The level is still at least 1 here, so the stop record joins the open group; lowered first,
  // the outermost stop would begin a group of its own.
  Commit(currentComment_, w.bytes());
  --undoLevel_;
}

// Puts a component back from its text: into the existing component (its published properties), or as a
// new component of the stored class under the owner its path names (else the stack's owner).
void TKvUndoStack::RestoreComponent(const TRef& ref, const QString& text) {
  TComponent* existing = qobject_cast<TComponent*>(Resolve(ref));
  if (!existing && ref.path.isEmpty()) throw TTargetGone{QStringLiteral("the component no longer exists")};
  std::unique_ptr<TComponent> fresh(StringToComponent(text));
  if (existing) {
    // Here fresh serves just as a source of values and is deleted on return. Properties the
    // existing object lacks are passed over.
    for (const TStreamedProperty& sp : StreamClassInfo(fresh->metaObject())->written)
      if (existing->metaObject()->indexOfProperty(sp.property.name()) >= 0)
        existing->setProperty(sp.property.name(), fresh->property(sp.property.name()));
    return;
  }
  TComponent* owner = ref.path.contains('.') ? OwnerOfPath(ref.path) : nullptr;
  if (!owner) owner = Owner();
  if (!owner) throw TTargetGone{QStringLiteral("no owner to re-create %1 in").arg(ref.path)};
  fresh->SetName(NameOfPath(ref.path));
  owner->InsertComponent(fresh.get());
  // Ownership is given up only after InsertComponent has returned; if that raises, fresh still
  // deletes the component.
  fresh.release();
}

// Reads a record up to its property value (which stays in the stream for RestoreValue).
TKvUndoStack::THead TKvUndoStack::ReadHead(QDataStream& in) const {
  THead h;
  in >> h.comment >> h.kind;
  CheckRead(in);
  switch (h.kind) {
    case kProperty: h.ref = ReadRef(in); in >> h.name; break;
    case kComponent: h.ref = ReadRef(in); in >> h.text; break;
    case kFree: in >> h.name; break;
    case kEdit: h.ref = ReadRef(in); in >> h.text >> h.selStart >> h.selLength; break;
    case kVector: h.ref = ReadRef(in); in >> h.form; break;
    case kStart:
    case kStop: break;
    default: throw EStreamError(QStringLiteral("Unreadable undo record"));
  }
  CheckRead(in);
  return h;
}

// The target of a property, edit or vector record; TTargetGone when it no longer exists.
QObject* TKvUndoStack::Target(const THead& h) const {
  QObject* target = Resolve(h.ref);
  // Casting null gives null, so this covers both a deleted control and another kind of object now
  // found at that path. Apply relies on it, as it uses the cast results untested.
  if (h.kind == kEdit && !dynamic_cast<IKvEditState*>(target)) throw TTargetGone{QStringLiteral("the edit control no longer exists")};
  if (h.kind == kVector && !qobject_cast<TKvDoubleVector*>(target)) throw TTargetGone{QStringLiteral("the data vector no longer exists")};
  if (!target) throw TTargetGone{QStringLiteral("the object of property %1 no longer exists").arg(h.name)};
  return target;
}

// Puts back what a record holds (all kinds but the property value, which the caller restores).
void TKvUndoStack::Apply(const THead& h, QObject* target) {
  switch (h.kind) {
    case kComponent: RestoreComponent(h.ref, h.text); return;
    case kFree: {
      TComponent* c = FindComponentByFullName(h.name);
      if (!c) throw TTargetGone{QStringLiteral("%1 no longer exists").arg(h.name)};
      delete c;
      return;
    }
    case kEdit: {
      auto* edit = dynamic_cast<IKvEditState*>(target);
      // The caption goes first, since the selection counts characters in it.
      edit->SetEditCaption(h.text);
      edit->SetEditSelection(h.selStart, h.selLength);
      return;
    }
    case kVector: {
      QByteArray form = h.form;
      QBuffer buffer(&form);
      buffer.open(QIODevice::ReadOnly);
      qobject_cast<TKvDoubleVector*>(target)->ReadFrom(buffer);
      return;
    }
    default: return;
  }
}

// Replays one record and returns its counterpart, which must be captured before anything is
// restored. If a property went from 1 to 2, the record holds 1: the present 2 is written to the
// counterpart, then 1 is set. In the reverse order Redo would get 1 as well. When the target is
// gone, the exception leaves the redo group without a counterpart.
QByteArray TKvUndoStack::UndoRecord(const QByteArray& record, const QString& groupComment) {
  QDataStream in(record);
  in.setVersion(QDataStream::Qt_6_0);
  const THead h = ReadHead(in);
  TRecordWriter w;
  w.out() << groupComment;
  switch (h.kind) {
    case kProperty: {
      QObject* target = Target(h);
      const QMetaProperty p = FindProperty(target, h.name);
      w.out() << quint8(kProperty);
      WriteRef(w.out(), target);
      w.out() << h.name;
      WriteValue(w.out(), target, p);
      RestoreValue(in, target, p);
      return w.bytes();
    }
    case kComponent: {
      QByteArray counterpart;
      // If the component is missing, applying the record re-creates it, so the counterpart is a
      // free record that deletes it again.
      if (auto* c = qobject_cast<TComponent*>(Resolve(h.ref))) {
        counterpart = ComponentRecord(groupComment, c);
      } else {
        w.out() << quint8(kFree) << h.ref.path;
        counterpart = w.bytes();
      }
      Apply(h, nullptr);
      return counterpart;
    }
    case kFree: {
      TComponent* c = FindComponentByFullName(h.name);
      if (!c) throw TTargetGone{QStringLiteral("%1 no longer exists").arg(h.name)};
      QByteArray counterpart = ComponentRecord(groupComment, c);
      delete c;
      return counterpart;
    }
    case kEdit: {
      QObject* target = Target(h);
      auto* edit = dynamic_cast<IKvEditState*>(target);
      w.out() << quint8(kEdit);
      WriteRef(w.out(), target);
      w.out() << edit->EditCaption() << qint32(edit->EditSelStart()) << qint32(edit->EditSelLength());
      Apply(h, target);
      return w.bytes();
    }
    case kVector: {
      QObject* target = Target(h);
      QByteArray current;
      QBuffer out(&current);
      out.open(QIODevice::WriteOnly);
      qobject_cast<TKvDoubleVector*>(target)->WriteTo(out);
      w.out() << quint8(kVector);
      WriteRef(w.out(), target);
      w.out() << current;
      Apply(h, target);
      return w.bytes();
    }
    default:  // a group's start is taken back by a stop and the other way round
      w.out() << quint8(h.kind == kStart ? kStop : kStart);
      return w.bytes();
  }
}

// Builds no counterpart: the undo group was kept with its old values and serves again once Redo
// has raised undoActive_.
void TKvUndoStack::RedoRecord(const QByteArray& record) {
  QDataStream in(record);
  in.setVersion(QDataStream::Qt_6_0);
  const THead h = ReadHead(in);
  switch (h.kind) {
    case kProperty: {
      QObject* target = Target(h);
      RestoreValue(in, target, FindProperty(target, h.name));
      return;
    }
    case kEdit:
    case kVector: Apply(h, Target(h)); return;
    default: Apply(h, nullptr); return;
  }
}

void TKvUndoStack::Undo(int toIndex) {
  if (!CanUndo()) return;
  {
    TRestoringGuard guard(restoring_);
    QString comment;
    try {
      const int n = StepCount(toIndex, undoActive_);
      for (int k = 0; k < n; ++k) {
        const int g = undoActive_ - 1;
        comment = undo_->Comment(g);
        redo_->NewGroup(comment);
        // Newest record first: changes A then B are undone as B, A, and their counterparts are
        // stored in that order. Redo also reads from the end, so A is redone before B.
        for (int r = undo_->RecordCount(g) - 1; r >= 0; --r) {
          try {
            redo_->Append(UndoRecord(undo_->Record(g, r), comment));
          } catch (const TTargetGone& gone) {
            Report(comment, QStringLiteral("skipped: %1").arg(gone.message));
          }
        }
        --undoActive_;
      }
    } catch (const std::exception& e) {
      Report(comment, QStringLiteral("Undo failed, the undo history was emptied: %1").arg(QString::fromUtf8(e.what())));
      // A half-replayed group matches no recorded state, so both sides are emptied. Undo keeps the
      // error to itself and still emits OnUndo, whereas Redo raises it and does not emit OnRedo.
      Clear();
    }
  }
  // The guard's scope has ended, so slots of OnUndo can push again.
  emit OnUndo(this);
}

void TKvUndoStack::Redo(int toIndex) {
  if (!CanRedo()) return;
  {
    TRestoringGuard guard(restoring_);
    QString comment;
    try {
      const int n = StepCount(toIndex, redo_->GroupCount());
      for (int k = 0; k < n; ++k) {
        const int g = redo_->GroupCount() - 1;
        comment = redo_->Comment(g);
        for (int r = redo_->RecordCount(g) - 1; r >= 0; --r) {
          try {
            RedoRecord(redo_->Record(g, r));
          } catch (const TTargetGone& gone) {
            Report(comment, QStringLiteral("skipped: %1").arg(gone.message));
          }
        }
        // The redo group goes only after all its records ran; raising undoActive_ then makes the
        // kept undo group current again.
        redo_->KeepFirst(g);
        ++undoActive_;
      }
    } catch (const std::exception& e) {
      Report(comment, QStringLiteral("Redo failed, the undo history was emptied: %1").arg(QString::fromUtf8(e.what())));
      Clear();
      throw;
    }
  }
  emit OnRedo(this);
}

}  // namespace tyrne
