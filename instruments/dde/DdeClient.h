#pragma once
// The DDE client the flow-controller server is reached through. This platform has no DDE: the default
// client reports every conversation as failed (the server is unavailable), so flow nodes on such a server
// get missing values and validating them fails with a clear message. Tests and a future bridge set their
// own client.
#include <QString>
#include <QStringList>

namespace tyrne {

inline constexpr char kDdeUnavailable[] = "DDE server unavailable: this platform has no DDE";

class IDdeClient {
 public:
  virtual ~IDdeClient() = default;
  // One self-contained conversation with (service, topic) that reads the item's current text. False, with
  // the reason in `error`, when no conversation came about or the request failed.
  virtual bool Request(const QString& service, const QString& topic, const QString& item, QString& text,
                       QString& error) = 0;
  // One self-contained conversation that sends the lines to the item. False when the poke failed.
  virtual bool Poke(const QString& service, const QString& topic, const QString& item, const QStringList& lines,
                    QString& error) = 0;
};

// The client of this platform: no server is ever there.
class TNoDdeClient final : public IDdeClient {
 public:
  bool Request(const QString&, const QString&, const QString&, QString& text, QString& error) override;
  bool Poke(const QString&, const QString&, const QString&, const QStringList&, QString& error) override;
};

// The process-wide client: a TNoDdeClient unless one was set. SetDdeClient(nullptr) restores the default;
// the client set must outlive its use.
IDdeClient& DdeClient();
void SetDdeClient(IDdeClient* client);

}  // namespace tyrne
