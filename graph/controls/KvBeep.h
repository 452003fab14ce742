#pragma once
// The default message beep of the editing controls, replaceable (tests count the beeps).
#include <functional>

namespace tyrne {

void KvBeep();
// Installs the beep; an empty function restores the system beep. Returns the previous one.
std::function<void()> SetKvBeep(std::function<void()> beep);

}  // namespace tyrne
