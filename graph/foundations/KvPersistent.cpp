/*
 * Gives settings objects their change callback, undo stack pointer and class-checked assignment.
 * The base Assign always throws, so a derived class overrides it and calls AssignError for a
 * source it can't take.
 */
#include "graph/foundations/KvPersistent.h"

#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvUndoStack.h"
#include "platform/ClassRegistry.h"

namespace tyrne {

TKvPersistent::TKvPersistent(ModifiedCallback whenModified) : whenModified_(std::move(whenModified)) {}

void TKvPersistent::Assign(const TKvPersistent* source) { AssignError(source); }

// The cast holds because SetUndoStack, the one writer of this private pointer, accepts nothing but
// a TKvUndoStack.
TKvUndoStack* TKvPersistent::UndoStack() const { return static_cast<TKvUndoStack*>(undoStack_.data()); }

void TKvPersistent::SetUndoStack(TKvUndoStack* stack) { undoStack_ = stack; }

QString TKvPersistent::ClassName() const { return MetaClassName(metaObject()); }

void TKvPersistent::AssignError(const TKvPersistent* source) const {
  const QString from = source ? source->ClassName() : QStringLiteral("nil");
  throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(from, ClassName()));
}

}  // namespace tyrne
