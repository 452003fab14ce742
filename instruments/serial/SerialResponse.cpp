/*
 * Words the cut-off status, decides which statuses count as success and formats a received frame
 * for the log.
 */
#include "instruments/serial/SerialResponse.h"

#include "instruments/serial/SerialText.h"

namespace tyrne {

QString TruncatedStatus(int cap) { return QString("Response longer than %1 bytes, cut off").arg(cap); }

// True does not mean that an instrument answered: a send without waiting passes too.
bool TSerialResponseBase::Ok() const { return Status.isEmpty() || Status == QLatin1String(kStatusNoWait); }

QString TSerialResponse::ResponseText() const { return FromAnsi(Response); }

QString LogReceivedBytes(const TSerialResponse& response) {
  return "Received  \r\n"
         "                       ASCII : " +
         response.ResponseText() +
         "\r\n"
         "              Bytes received : " +
         QString::number(response.ResponseLength) +
         "\r\n"
         " Decimal value of first word : " +
         QString::number(response.ValueOfFirstWord) + "\r\n";
}

}  // namespace tyrne
