/*
 * Keeps the process-wide client as a pointer it does not own, and falls back to one static client,
 * which refuses every request and poke, while that pointer is null.
 */
#include "instruments/dde/DdeClient.h"

#include <atomic>

namespace tyrne {
namespace {

std::atomic<IDdeClient*> gClient{nullptr};

}  // namespace

bool TNoDdeClient::Request(const QString&, const QString&, const QString&, QString& text, QString& error) {
  text.clear();
  error = kDdeUnavailable;
  return false;
}

bool TNoDdeClient::Poke(const QString&, const QString&, const QString&, const QStringList&, QString& error) {
  error = kDdeUnavailable;
  return false;
}

IDdeClient& DdeClient() {
  static TNoDdeClient none;
  IDdeClient* client = gClient.load();
  return client ? *client : none;
}

void SetDdeClient(IDdeClient* client) { gClient = client; }

}  // namespace tyrne
