/*
 * Defines the program-wide state and picks random names not yet taken under the one application
 * component.
 */
#include "core/startup/Globals.h"

#include "base/Common.h"
#include "platform/Component.h"

namespace tyrne {

QString ExeFolder;
QString DataFolder;
TMeasuringEngineBase* ActiveEngine = nullptr;
std::shared_ptr<TZHInst> ZHInstrument;

TComponent* ApplicationComponent() {
  static TComponent application;
  return &application;
}

QString RandomComponentName(int length) {
  QString name;
  // An empty name ends the loop without a lookup.
  do {
    name = RandomName(length);
  } while (!name.isEmpty() && ApplicationComponent()->FindComponent(name) != nullptr);
  return name;
}

}  // namespace tyrne
