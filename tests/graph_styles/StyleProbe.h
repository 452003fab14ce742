#pragma once
// A settings object under test with a counting callback and an undo stack of its own, and the setter
// table every settings class is checked with.
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <memory>

#include "graph/foundations/KvPersistent.h"
#include "graph/foundations/KvUndoStack.h"

namespace tyrne::test {

template <class T>
struct TStyleProbe {
  TStyleProbe() : settings(std::make_unique<T>([this] { ++changes; })) { settings->SetUndoStack(&undo); }
  TKvUndoStack undo;
  int changes = 0;
  std::unique_ptr<T> settings;
};

// One set through the published property: the value given and the value then held. A change adds one
// undo line `comment` and calls back once; a set with an empty comment must change nothing.
struct TSetterCase {
  const char* property;
  QVariant value;
  QVariant stored;
  const char* comment;
};

// A published value as text; enumerations by their ordinal.
QString ValueText(const QVariant& v);
// Every published value of an object (the base object's left out), as text.
QStringList PublishedState(const QObject& o);

// Runs the cases in order on one object, then undoes every change and expects the values of before.
void CheckSetters(TKvPersistent& settings, TKvUndoStack& undo, const int& changes,
                  std::initializer_list<TSetterCase> cases);

}  // namespace tyrne::test
