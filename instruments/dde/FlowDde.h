#pragma once
// The conversation with the flow-controller server "FlowDDE": each controller is the topic "C(<channel>)",
// each parameter the item "P(<number>)". Every exchange switches the host's scheduling timer off for its
// duration and afterwards back to the state it found. Runs on the main thread.
#include <QString>

namespace tyrne {

class IClock;
class IDdeClient;
class IHost;

inline constexpr char kFlowDdeService[] = "FlowDDE";

namespace flowdde {
inline constexpr int kMeasured = 205;   // request: the flow
inline constexpr int kSetpoint = 9;     // poke: the set point as a whole number
inline constexpr int kIdentity = 90;    // request: "DMFC" for a valid controller
inline constexpr int kSerialNumber = 92;
inline constexpr int kGas = 25;
inline constexpr int kUnit = 129;
inline constexpr int kRange = 21;
}  // namespace flowdde

QString FlowDdeTopic(int channel);
QString FlowDdeItem(int parameter);

class TFlowDde {
 public:
  // `host` may be nullptr (no timer to switch); `clock` paces the repeated reads.
  TFlowDde(IDdeClient& client, IHost* host, IClock& clock);

  // The item's text; false when the exchange failed (LastError says why).
  bool Request(int channel, int parameter, QString& text);
  // Sends one line to the item.
  bool Poke(int channel, int parameter, const QString& line);
  // The flow of P(205) read as a number ("." or "," as decimal separator). A text that is no number is
  // read again, up to 5 more times 50 ms apart; false when none gave a number.
  bool ReadFlow(int channel, double& value);
  // Pokes the set point rounded to a whole number into P(9). A missing (NaN) or unroundable value is
  // refused and nothing is sent.
  bool WriteSetpoint(int channel, double value);

  QString LastError() const { return error_; }

 private:
  class TTimerOff;
  bool RequestOnce(int channel, int parameter, QString& text);

  IDdeClient& client_;
  IHost* host_;
  IClock& clock_;
  QString error_;
};

}  // namespace tyrne
