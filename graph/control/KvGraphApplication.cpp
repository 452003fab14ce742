/*
 * Holds the one program-wide state object, built on first use.
 */
#include "graph/control/KvGraphApplication.h"

namespace tyrne {

TKvGraphApplication& KvGraphApplication() {
  static TKvGraphApplication app;
  return app;
}

}  // namespace tyrne
