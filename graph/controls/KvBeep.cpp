/*
 * Keeps one replaceable beep function in a function-local static, created on first use; while it
 * is empty, QApplication::beep() sounds instead.
 */
#include "graph/controls/KvBeep.h"

#include <QApplication>

namespace tyrne {
namespace {
std::function<void()>& Beep() {
  static std::function<void()> beep;
  return beep;
}
}  // namespace

void KvBeep() {
  if (Beep()) Beep()();
  else QApplication::beep();
}

std::function<void()> SetKvBeep(std::function<void()> beep) {
  std::function<void()> previous = std::move(Beep());
  Beep() = std::move(beep);
  return previous;
}

}  // namespace tyrne
