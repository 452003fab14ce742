#pragma once
// The base of the small persistent settings objects that graph objects own (gradients, lines, areas,
// point symbols, arrow heads): the owner's change callback, the undo stack the setters record on, and
// Assign with the class library's assignment error for a source of another class.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace tyrne {

class TKvUndoStack;

using ModifiedCallback = std::function<void()>;

class TKvPersistent : public QObject {
  Q_OBJECT
 public:
  explicit TKvPersistent(ModifiedCallback whenModified = {});

  // Copies the values of a source of the same class; raises EConvertError "Cannot assign a <source
  // class> to a <this class>" (a null source is "nil") for any other.
  virtual void Assign(const TKvPersistent* source);
  QString ClassName() const;  // without namespace

  TKvUndoStack* UndoStack() const;
  // Where the setters record old values; not owned (a freed stack is no stack).
  virtual void SetUndoStack(TKvUndoStack* stack);

 protected:
  [[noreturn]] void AssignError(const TKvPersistent* source) const;
  void Modified() const {
    if (whenModified_) whenModified_();
  }
  auto Notify() const {
    return [this] { Modified(); };
  }

 private:
  ModifiedCallback whenModified_;
  QPointer<QObject> undoStack_;  // a TKvUndoStack
};

}  // namespace tyrne
