/*
 * Puts the probe component classes into the class registry for the streaming tests.
 */
#include "StreamingProbes.h"

#include "platform/ClassRegistry.h"

namespace tyrne::test {

void RegisterStreamProbes() {
  RegisterClass<TStreamProbe>();
  RegisterClass<TStreamFresh>();
  RegisterClass<TStreamOther>();
}

}  // namespace tyrne::test
