/*
 * Acts as a Modbus RTU slave on raw bytes, with two instruments built on it. Receive() gathers
 * bytes until a whole request is there, logs it, lets Answer() check and execute it, then lets
 * ApplyFault() spoil the reply if a fault is set. Answer() reaches the registers through the
 * virtual ReadRegister() and WriteRegister(): the Eurotherm overrides both to map them onto
 * parameters, the Voegtlin fills the plain table. Test and peer share this state under one
 * recursive mutex.
 */
#include "tests/sim/SimModbusSlave.h"

#include <cmath>
#include <cstring>

namespace tyrne::sim {
namespace {

std::uint8_t At(const QByteArray& b, int i) { return std::uint8_t(b[i]); }
int Word(const QByteArray& b, int i) { return At(b, i) * 256 + At(b, i + 1); }

void AppendWord(QByteArray& b, std::uint16_t w) {
  b.append(char(w >> 8));
  b.append(char(w & 0xFF));
}

// The length of the request that starts the buffer; 0 while it cannot be told yet, -1 for no request.
int RequestLength(const QByteArray& b) {
  if (b.size() < 2) return 0;
  switch (At(b, 1)) {
    case 3:
    case 6:
    case 8: return 8;
    // Byte 6 holds the data length; seven bytes before the data and two of CRC make 9. Writing one
    // float has 4 data bytes, so 13 in all.
    case 16: return b.size() < 7 ? 0 : 9 + At(b, 6);
    default: return -1;
  }
}

std::uint32_t FloatBits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

TSimModbusSlave::TSimModbusSlave(int address) : address_(address) {}

TSimModbusSlave::~TSimModbusSlave() = default;

std::uint16_t TSimModbusSlave::Crc(const QByteArray& bytes) {
  // The CRC-16 of Modbus: start value 0xFFFF, each byte folded into the low end, then eight shifts
  // to the right with 0xA001 as the reflected polynomial.
  std::uint16_t crc = 0xFFFF;
  for (const char c : bytes) {
    crc ^= std::uint8_t(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
  }
  return crc;
}

QByteArray TSimModbusSlave::WithCrc(QByteArray frame) {
  const std::uint16_t crc = Crc(frame);
  // The CRC goes out low byte first, the other way round from the register words.
  frame.append(char(crc & 0xFF));
  frame.append(char(crc >> 8));
  return frame;
}

int TSimModbusSlave::Address() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return address_;
}

void TSimModbusSlave::SetAddress(int address) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  address_ = address;
}

void TSimModbusSlave::SetFault(TFault fault, int count, int exceptionCode) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  fault_ = fault;
  // A count of 2 spoils the next two requests, 0 spoils none, and a negative count is not counted
  // down, so the fault stays until it is set anew.
  faultCount_ = count;
  exceptionCode_ = exceptionCode;
}

void TSimModbusSlave::SetReplyDelayMs(std::int64_t ms) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  delayMs_ = ms;
}

void TSimModbusSlave::SetRegister(std::uint16_t reg, std::uint16_t value) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  registers_[reg] = value;
}

std::uint16_t TSimModbusSlave::Register(std::uint16_t reg) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::uint16_t value = 0;
  ReadRegister(reg, value);
  return value;
}

bool TSimModbusSlave::HasRegister(std::uint16_t reg) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::uint16_t value = 0;
  return ReadRegister(reg, value);
}

void TSimModbusSlave::SetFloat(std::uint16_t reg, float value) { SetU32(reg, FloatBits(value)); }

float TSimModbusSlave::Float(std::uint16_t reg) const {
  // High word first: 1.25f is 0x3FA00000, so reg holds 0x3FA0 and reg + 1 holds 0.
  const std::uint32_t bits = std::uint32_t(Register(reg)) << 16 | Register(std::uint16_t(reg + 1));
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void TSimModbusSlave::SetU32(std::uint16_t reg, std::uint32_t value) {
  SetRegister(reg, std::uint16_t(value >> 16));
  SetRegister(std::uint16_t(reg + 1), std::uint16_t(value & 0xFFFF));
}

void TSimModbusSlave::SetText(std::uint16_t reg, const QByteArray& eightBytes) {
  const QByteArray b = eightBytes.leftJustified(8, '\0', true);
  for (int i = 0; i < 4; ++i) SetRegister(std::uint16_t(reg + i), std::uint16_t(At(b, 2 * i) * 256 + At(b, 2 * i + 1)));
}

QList<QByteArray> TSimModbusSlave::Requests() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return requests_;
}

QList<QByteArray> TSimModbusSlave::Requests(int function) const {
  QList<QByteArray> list;
  for (const QByteArray& r : Requests())
    if (At(r, 1) == function) list << r;
  return list;
}

bool TSimModbusSlave::ReadRegister(std::uint16_t reg, std::uint16_t& value) const {
  const auto it = registers_.find(reg);
  if (it == registers_.end()) return false;
  value = it.value();
  return true;
}

bool TSimModbusSlave::WriteRegister(std::uint16_t reg, std::uint16_t value) {
  // Writes do not create registers: what a constructor or a test has not set is refused, and the
  // master gets exception 2.
  if (!registers_.contains(reg)) return false;
  registers_[reg] = value;
  return true;
}

TSimReplies TSimModbusSlave::Receive(const QByteArray& bytes) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  partial_ += bytes;
  TSimReplies replies;
  for (;;) {
    const int length = RequestLength(partial_);
    if (length < 0) {  // no request starts here: drop what came
      partial_.clear();
      break;
    }
    if (length == 0 || partial_.size() < length) break;
    const QByteArray request = partial_.left(length);
    partial_.remove(0, length);
    // Logged before the checks, so requests with a bad CRC or another address are on record too.
    requests_ << request;
    // The request is executed before a fault is applied: a write takes effect even if its reply is
    // spoiled or withheld.
    QByteArray reply = Answer(request);
    if (fault_ != TFault::None && faultCount_ != 0) {
      reply = ApplyFault(request, reply);
      if (faultCount_ > 0 && --faultCount_ == 0) fault_ = TFault::None;
    }
    if (!reply.isEmpty()) replies.push_back({delayMs_, reply});
  }
  return replies;
}

QByteArray TSimModbusSlave::Answer(const QByteArray& request) {
  // A frame with a bad CRC or for another device gets no reply, as on a real bus.
  if (Crc(request.left(request.size() - 2)) != (At(request, request.size() - 2) | At(request, request.size() - 1) << 8))
    return QByteArray();
  if (At(request, 0) != address_) return QByteArray();
  const std::uint8_t function = At(request, 1);
  // An exception reply has the top bit of the function set: a refused read, function 3, comes back
  // as 0x83 with the code.
  auto exception = [&](int code) {
    QByteArray e;
    e.append(char(address_));
    e.append(char(function | 0x80));
    e.append(char(code));
    return WithCrc(e);
  };
  const int reg = Word(request, 2);
  switch (function) {
    case 3: {
      const int count = Word(request, 4);
      // The byte count of the reply is a single byte; 125 registers make 250.
      if (count < 1 || count > 125) return exception(3);
      QByteArray data;
      for (int i = 0; i < count; ++i) {
        std::uint16_t value = 0;
        if (!ReadRegister(std::uint16_t(reg + i), value)) return exception(2);
        AppendWord(data, value);
      }
      QByteArray reply;
      reply.append(char(address_));
      reply.append(char(3));
      reply.append(char(data.size()));
      reply.append(data);
      return WithCrc(reply);
    }
    case 6:
      if (!WriteRegister(std::uint16_t(reg), std::uint16_t(Word(request, 4)))) return exception(2);
      return request;
    case 8:
      if (Word(request, 2) != 0) return exception(1);
      return request;
    case 16: {
      const int count = Word(request, 4);
      if (At(request, 6) != 2 * count) return exception(3);
      for (int i = 0; i < count; ++i)
        if (!WriteRegister(std::uint16_t(reg + i), std::uint16_t(Word(request, 7 + 2 * i)))) return exception(2);
      return WithCrc(request.left(6));
    }
    default: return exception(1);
  }
}

QByteArray TSimModbusSlave::ApplyFault(const QByteArray& request, QByteArray reply) {
  // The CRC is taken off here and computed anew after a change to the body, so that the master's
  // CRC check passes and only the altered part is wrong.
  QByteArray body = reply.isEmpty() ? QByteArray() : reply.left(reply.size() - 2);
  switch (fault_) {
    case TFault::None: return reply;
    case TFault::Silent: return QByteArray();
    case TFault::Exception: {
      QByteArray e;
      e.append(request[0]);
      e.append(char(At(request, 1) | 0x80));
      e.append(char(exceptionCode_));
      return WithCrc(e);
    }
    case TFault::BadCRC:
      reply[reply.size() - 1] = char(At(reply, reply.size() - 1) ^ 0x5A);
      return reply;
    case TFault::WrongAddress: body[0] = char(At(body, 0) + 1); return WithCrc(body);
    case TFault::WrongFunction: body[1] = char(At(body, 1) == 3 ? 4 : 3); return WithCrc(body);
    case TFault::WrongByteCount:
      // A read reply announces two bytes more than it carries; a write reply has the low byte of
      // its last word raised by one.
      if (At(body, 1) == 3) body[2] = char(At(body, 2) + 2);
      else body[5] = char(At(body, 5) + 1);
      return WithCrc(body);
    case TFault::Short: return WithCrc(body.left(body.size() - 2));
    case TFault::Long: return WithCrc(body + QByteArray(2, '\x11'));
  }
  return reply;
}

TSimEurotherm::TSimEurotherm(int address) : TSimModbusSlave(address) {
  // A controller at 850 °C heading for 900 °C, 42.5 % output.
  for (const auto& [p, v] : std::initializer_list<std::pair<std::uint16_t, double>>{
           {1, 850.25}, {2, 900}, {3, 42.5}, {5, 880}, {6, 20}, {8, 120}, {9, 30}, {35, 10}, {111, 1200}, {122, 2408}})
    parameters_[p] = v;
}

void TSimEurotherm::SetParameter(std::uint16_t parameter, double value) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  parameters_[parameter] = value;
}

double TSimEurotherm::Parameter(std::uint16_t parameter) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return parameters_.value(parameter, std::nan(""));
}

void TSimEurotherm::IgnoreWritesTo(std::uint16_t parameter, bool ignore) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Removing first keeps the list free of duplicates, so one call with false is enough to accept
  // writes again.
  ignored_.removeAll(parameter);
  if (ignore) ignored_ << parameter;
}

bool TSimEurotherm::ReadRegister(std::uint16_t reg, std::uint16_t& value) const {
  // From 0x8000 each parameter takes two registers holding a float, high word first: parameter 1
  // sits at 0x8002 and 0x8003, and 850.25 reads as 0x4454 and 0x9000.
  if (reg >= 0x8000) {
    const int offset = reg - 0x8000;
    const auto p = std::uint16_t(offset / 2);
    if (!parameters_.contains(p)) return false;
    const std::uint32_t bits = FloatBits(float(parameters_[p]));
    value = offset % 2 == 0 ? std::uint16_t(bits >> 16) : std::uint16_t(bits & 0xFFFF);
    return true;
  }
  // The word area answers for every parameter number; those it does not have read 0.
  value = std::uint16_t(std::int32_t(std::lround(parameters_.value(reg, 0))) & 0xFFFF);
  return true;
}

bool TSimEurotherm::WriteRegister(std::uint16_t reg, std::uint16_t value) {
  if (!parameters_.contains(reg)) return false;
  // A write to an ignored parameter is still acknowledged, so the master only finds out by reading
  // back. The word is signed: 0xFFFB stores -5.
  if (!ignored_.contains(reg)) parameters_[reg] = double(std::int16_t(value));
  return true;
}

TSimVoegtlin::TSimVoegtlin(int address) : TSimModbusSlave(address) {
  // These calls create the registers that a master may later write; a float or 32-bit value takes
  // two, a text four.
  SetFloat(0, 1.25f);      // measured flow
  SetFloat(4, 1234.5f);    // totalizer
  SetFloat(6, 2.0f);       // set point
  SetRegister(13, 0);      // alarms
  SetU32(30, 3000123456u);  // serial number
  SetRegister(0x4139, 1);
  SetRegister(0x5FFF, 1);
  SetFloat(0x6020, 10.0f);
  SetText(0x6042, "N2      ");
  SetText(0x6046, "ln/min  ");
}

void TSimVoegtlin::SetFlow(float flow) { SetFloat(0, flow); }

// Reads registers 6 and 7, so it shows what a master has written there last.
float TSimVoegtlin::Setpoint() const { return Float(6); }

}  // namespace tyrne::sim
