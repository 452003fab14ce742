#pragma once
// Messages the graph library has for the user (a setting it had to change, say). The library never opens
// a window itself: the program installs a handler that shows the text once the current event is done;
// without one the text goes to the "Common" log.
#include <QString>
#include <functional>

namespace tyrne {

using TKvMessageHandler = std::function<void(const QString& text)>;

// Installs the handler (empty: back to the log) and returns the one it replaces.
TKvMessageHandler SetKvMessageHandler(TKvMessageHandler handler);
// Hands the text to the handler; never raises.
void KvShowMessage(const QString& text) noexcept;

}  // namespace tyrne
