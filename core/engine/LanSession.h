#pragma once
// The LAN side of a node's instrument path: the command texts sent over TCP and the answer read back.
// A text that asks a question keeps its connection open for the answer, since an instrument drops its
// pending output when the querying connection closes; every other text has a connection of its own.
// A text that ends the reading (TOnClose::SendLines) is sent also once the close request is set: its
// connection does not give up on that flag, only on its time-outs.
#include <QString>
#include <memory>

#include "core/engine/CommandRunner.h"
#include "instruments/catalogue/Device.h"
#include "instruments/lan/LanClient.h"

namespace tyrne {

class TMeasuringEngine;
class TMeasurementNode;

class TLanSession {
 public:
  TLanSession(TMeasuringEngine& engine, const TMeasurementNode& copy, const TDevice& device,
              const TLanEnvironment& environment);
  ~TLanSession();
  TLanSession(const TLanSession&) = delete;
  TLanSession& operator=(const TLanSession&) = delete;

  // Sends the text on a new connection. keepForAnswer: the connection stays open for ReadAnswer.
  void Send(const QString& text, bool keepForAnswer, TOnClose onClose = TOnClose::Drop);
  // Reads one answer line on the kept connection (or a new one) and closes it. ok: a line came; status:
  // why not.
  QString ReadAnswer(bool& ok, QString& status);
  // False (once logged as a faulty line) when the device's port is no port number.
  bool PortOk() const { return portOk_; }

 private:
  // honourClose: the client gives up its waits once the close request is set.
  std::unique_ptr<TLanClient> Connect(bool honourClose = true);
  void Both(const QString& line) const;

  TMeasuringEngine& engine_;
  const TMeasurementNode& copy_;
  TDevice device_;
  TLanEnvironment env_;
  bool portOk_ = true;
  std::unique_ptr<TLanClient> kept_;
};

}  // namespace tyrne
