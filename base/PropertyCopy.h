#pragma once
// Copies the published properties of one object onto a component of another class, by name.
class QObject;

namespace tyrne {

class TComponent;

// Every published property of `source` (sorted by name) is written to the target's property of the
// same name (compared case-insensitively), when the target has a writable one. Floats, texts,
// integers, characters, Booleans, enumerations, sets and object references are copied; texts named
// Name or DataString are not (the copy keeps its own name and gets no data points), nor is the
// component name; 64-bit integers and every other kind are skipped.
void CopyPublishedProperties(const QObject* source, TComponent* target);

}  // namespace tyrne
