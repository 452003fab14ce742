#pragma once
// The result record of one serial exchange and the status texts it carries. Status is empty on success;
// a text sent without waiting for a reply reports kStatusNoWait, which is no failure.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace tyrne {

inline constexpr char kStatusPortInUse[] = "Failed to setup Com port, port in use";
inline constexpr char kStatusTimeoutsRefused[] = "Failed to setup Com port timeouts";
inline constexpr char kStatusBuffersRefused[] = "Failed to setup Com port buffer size";
inline constexpr char kStatusWriteFailed[] = "Failed to write to Com port";
inline constexpr char kStatusTimeout[] = "Timeout while waiting for response";
inline constexpr char kStatusReadFailed[] = "Failed to read from Com port";
inline constexpr char kStatusNoWait[] = "Exit read/write without waiting for reply";
inline constexpr char kStatusUnknown[] = "Unknown problem reading serial port";
// The wait was given up because the caller's abort flag was set.
inline constexpr char kStatusAborted[] = "Aborted while waiting for response";

// The status of an answer that was longer than the read allows (the first `cap` bytes are kept).
QString TruncatedStatus(int cap);

// The fields both result records share.
struct TSerialResponseBase {
  QByteArray SentMessage;
  double rDouble = 0;
  std::array<std::uint8_t, 256> rArray{};
  std::array<std::uint16_t, 16> WordArray{};
  std::int32_t ValueOfFirstWord = 0;
  QString Status;
  int ResponseLength = 0;  // bytes read by a frame exchange, up to 256
  QString AsHex;
  QString AsInt;
  float AsFloat = 0;
  std::int32_t AsInteger = 0;
  QByteArray AsString;

  // True when the exchange did what was asked: an empty status, or kStatusNoWait.
  bool Ok() const;
};

struct TSerialResponse : TSerialResponseBase {
  QByteArray Response;  // text exchange: trimmed; byte frame: the bytes unchanged

  // Response as text of the system code page.
  QString ResponseText() const;
};

// The record of TSerialPort3: Response is text, and the second register of a Modbus answer is decoded too.
struct TSerialResponse3 : TSerialResponseBase {
  QString Response;
  std::int32_t ValueOfSecondWord = 0;
};

// The four lines (each ended by CR LF) that describe a received frame: the answer text, the byte count and
// the first word.
QString LogReceivedBytes(const TSerialResponse& response);

}  // namespace tyrne
