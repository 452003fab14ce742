/*
 * Holds at most one connection at a time and turns its results into lines, flags and a text in
 * error_. Connect makes a connection through the factory, or a socket one when no factory is set;
 * WriteLine and ReadLine then use it until Disconnect or the destructor drops it.
 */
#include "instruments/lan/LanClient.h"

#include "base/Logging.h"
#include "platform/Cp1252.h"

namespace tyrne {

bool ParseLanPort(const QString& text, std::uint16_t& port) {
  const QString t = text.trimmed();
  // Five digits at most, so toInt cannot overflow; port is written only on success.
  if (t.isEmpty() || t.size() > 5) return false;
  for (const QChar c : t)
    if (c < u'0' || c > u'9') return false;
  const int value = t.toInt();
  if (value < 1 || value > 65535) return false;
  port = std::uint16_t(value);
  return true;
}

TLanClient::TLanClient(const TLanEnvironment& environment) : env_(environment) {}

TLanClient::~TLanClient() { Disconnect(); }

QString TLanClient::Target() const { return Host + ":" + QString::number(Port); }

void TLanClient::Log(const QString& line) const {
  if (env_.LogSink)
    env_.LogSink(line);
  else
    CommonLog(line);
}

bool TLanClient::Connect() {
  Disconnect();
  connection_ = env_.ConnectionFactory ? env_.ConnectionFactory() : MakeSocketConnection();
  if (!connection_) {
    error_ = "No connection could be made";
    return false;
  }
  if (connection_->Connect(Host, Port, ConnectTimeoutMs, env_.Abort)) {
    error_.clear();
    return true;
  }
  // The reason must be copied before the failed connection is destroyed.
  error_ = connection_->LastError();
  connection_.reset();
  return false;
}

bool TLanClient::Connected() const { return connection_ && connection_->IsConnected(); }

bool TLanClient::WriteLine(const QString& line) {
  if (!Connected()) {
    error_ = "Not connected to " + Target();
    return false;
  }
  if (connection_->Write(EncodeCp1252(line) + "\r\n", WriteTimeoutMs, env_.Abort)) return true;
  error_ = connection_->LastError();
  return false;
}

QString TLanClient::ReadLine(bool* ok) {
  if (ok) *ok = false;
  // Unlike WriteLine this does not ask Connected(): with a socket connection, a line already
  // received can still be read after the instrument has closed its side.
  if (!connection_) {
    error_ = "Not connected to " + Target();
    return QString();
  }
  QByteArray bytes;
  if (!connection_->ReadLine(bytes, kMaxLineBytes, ReadTimeoutMs, env_.Abort)) {
    error_ = connection_->LastError();
    return QString();
  }
  while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
  if (ok) *ok = true;
  return DecodeCp1252(bytes);
}

void TLanClient::Disconnect() {
  if (!connection_) return;
  connection_->Close();
  connection_.reset();
}

}  // namespace tyrne
