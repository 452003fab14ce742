#pragma once
// The message boxes of the search and validation routines. The window shows them on its own thread; a
// routine that runs on a worker waits until the box is closed.
#include <QString>

namespace tyrne {

class INotifier {
 public:
  virtual ~INotifier() = default;
  virtual void Notify(const QString& text) = 0;
};

}  // namespace tyrne
