/*
 * Setter and sender share one handler slot, created on first use; while it is empty, messages go
 * to the log.
 */
#include "graph/foundations/KvMessageHook.h"

#include "base/Logging.h"

namespace tyrne {
namespace {

TKvMessageHandler& Handler() {
  static TKvMessageHandler handler;
  return handler;
}

}  // namespace

TKvMessageHandler SetKvMessageHandler(TKvMessageHandler handler) {
  TKvMessageHandler old = std::move(Handler());
  // A moved-from std::function has an unspecified value, so the slot needs this assignment.
  Handler() = std::move(handler);
  return old;
}

void KvShowMessage(const QString& text) noexcept {
  try {
    if (const TKvMessageHandler& h = Handler()) h(text);
    else CommonLog(QStringLiteral("Graph message: ") + QString(text).replace(QLatin1Char('\r'), QLatin1Char(' ')));
  } catch (...) {
  }
}

}  // namespace tyrne
