#pragma once
// The one setter of every published property of the graph objects:
//
//   void TKvPen::SetWidth(float value) {
//     KvSetProperty(FUndoStack, this, "Width", FWidth, std::clamp(value, 0.f, 100.f), [this] { Changed(); });
//   }
//
// The value is fixed first (clamped, rounded; the caller's expression), then compared with the field, so
// a value that clamps to the current one is no change. A change records the old value on the undo stack
// under the property's name (which must be the Q_PROPERTY whose getter returns the field), stores the new
// value and notifies. While the stack restores, the record is skipped and the value still stored.
// Returns true when the value changed. NaN equals NaN here: assigning a missing value twice is no change.
#include <QString>
#include <cmath>
#include <type_traits>
#include <utility>

#include "graph/foundations/KvUndoStack.h"

namespace tyrne {

template <class T>
bool KvSameValue(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>) return a == b || (std::isnan(a) && std::isnan(b));
  else return a == b;
}

// `undo` may be null (an object without stack). `comment` is the undo line; empty gives the property name.
template <class T, class Notify>
bool KvSetProperty(TKvUndoStack* undo, QObject* self, const char* property, T& field, T value, Notify&& notify,
                   const QString& comment = QString()) {
  if (KvSameValue(field, value)) return false;
  if (undo) undo->PushProperty(self, comment.isEmpty() ? QString::fromLatin1(property) : comment, QString::fromLatin1(property));
  field = std::move(value);
  std::forward<Notify>(notify)();
  return true;
}

template <class T>
bool KvSetProperty(TKvUndoStack* undo, QObject* self, const char* property, T& field, T value) {
  return KvSetProperty(undo, self, property, field, std::move(value), [] {});
}

}  // namespace tyrne
