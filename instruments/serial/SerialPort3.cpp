/*
 * Runs the text and byte-frame exchanges of the serial link and converts each result through
 * ToResponse3 into a record with decoded text. SendData also collects the step times while the
 * frame exchange runs and decodes a second word from the answer.
 */
#include "instruments/serial/SerialPort3.h"

#include <algorithm>

#include "base/Clock.h"
#include "base/FormatPattern.h"
#include "instruments/serial/SerialText.h"

namespace tyrne {
namespace {

// Colons as written, whatever the locale's time separator.
const QString kTraceTimePattern = QStringLiteral("hh':'nn':'ss.zzz");

TSerialResponse3 ToResponse3(const TSerialResponse& r) {
  TSerialResponse3 out;
  // Assigning through the base reference copies the shared fields in one go; Response has another
  // type here and needs decoding.
  static_cast<TSerialResponseBase&>(out) = r;
  out.Response = FromAnsi(r.Response);
  return out;
}

}  // namespace

TSerialPort3::TSerialPort3(TComponent* owner) : TSerialLink(owner) {}

TSerialPort3::~TSerialPort3() = default;

TSerialResponse3 TSerialPort3::Send2(const QString& message, bool waitForResponse) {
  return Send2(ToAnsi(message), waitForResponse);
}

TSerialResponse3 TSerialPort3::Send2(const QByteArray& message, bool waitForResponse) {
  return ToResponse3(TextExchange(message, waitForResponse, false));
}

TSerialResponse3 TSerialPort3::Send2(const char* message, bool waitForResponse) {
  return Send2(QByteArray(message), waitForResponse);
}

TSerialResponse3 TSerialPort3::SendData(const void* data, std::uint32_t dataSize, bool waitForResponse) {
  // Cleared even with Debug off, so an old trace never outlives a new call.
  debugMsg_.clear();
  auto timePoint = [this](int step) {
    if (!Debug()) return;
    debugMsg_ += QString("Time  %1: ").arg(step) + FormatDateTime(kTraceTimePattern, Clock().Now()) + "\r\n";
  };
  TSerialResponse3 r = ToResponse3(FrameExchange(data, dataSize, waitForResponse, false, timePoint));
  // Seven bytes are needed for index 6 to belong to this answer. Bytes 1 and 44 give 1 x 256 + 44
  // = 300; a shorter answer gives 0.
  r.ValueOfSecondWord = r.ResponseLength >= 7 ? r.rArray[5] * 256 + r.rArray[6] : 0;
  return r;
}

}  // namespace tyrne
