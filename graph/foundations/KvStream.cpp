/*
 * Converts values to and from the stream's little-endian bytes, with each transfer ending in one
 * of the two Raw methods, which turn a short write or read into EStreamError. Strings go through
 * the byte-array form, a count followed by that many bytes. Reads must follow the order and types
 * of the writes, because the stream carries no type marks.
 */
#include "graph/foundations/KvStream.h"

#include <QIODevice>
#include <QtEndian>
#include <cstring>

#include "graph/foundations/KvErrors.h"

namespace tyrne {

void TKvStreamWriter::Raw(const void* data, qint64 size) {
  // A failure partway leaves the bytes already accepted on the device; nothing is rolled back.
  if (size > 0 && device_.write(static_cast<const char*>(data), size) != size)
    throw EStreamError(QStringLiteral("Stream write error: %1").arg(device_.errorString()));
}

void TKvStreamWriter::WriteBool(bool value) { WriteByte(value ? 1 : 0); }
void TKvStreamWriter::WriteByte(quint8 value) { Raw(&value, 1); }

void TKvStreamWriter::WriteInt32(qint32 value) {
  const qint32 le = qToLittleEndian(value);
  Raw(&le, 4);
}

void TKvStreamWriter::WriteSingle(float value) {
  quint32 bits;
  // Copies the bit pattern into an integer, so the byte swap never works on a float, where a
  // swapped pattern could be altered as a NaN.
  std::memcpy(&bits, &value, 4);
  bits = qToLittleEndian(bits);
  Raw(&bits, 4);
}

void TKvStreamWriter::WriteDouble(double value) {
  quint64 bits;
  std::memcpy(&bits, &value, 8);
  bits = qToLittleEndian(bits);
  Raw(&bits, 8);
}

void TKvStreamWriter::WriteDoubles(const double* values, qsizetype count) {
  if (count <= 0) return;
  // Where memory order already matches the stream, the array goes out in one call; both branches
  // give the same bytes.
  if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
    Raw(values, qint64(count) * 8);
  } else {
    for (qsizetype i = 0; i < count; ++i) WriteDouble(values[i]);
  }
}

void TKvStreamWriter::WriteBytes(const QByteArray& bytes) {
  if (bytes.size() > 0x7fffffff) throw EStreamError(QStringLiteral("Stream string too long"));
  WriteInt32(qint32(bytes.size()));
  Raw(bytes.constData(), bytes.size());
}

// The count is in UTF-8 bytes, not characters: a single "é" is written with count 2.
void TKvStreamWriter::WriteString(const QString& text) { WriteBytes(text.toUtf8()); }

qint64 TKvStreamReader::Remaining() const {
  const qint64 n = device_.bytesAvailable();
  return n < 0 ? 0 : n;
}

void TKvStreamReader::Raw(void* data, qint64 size) {
  if (size <= 0) return;
  // On a short read the device has already moved on, so the caller can't simply retry.
  if (device_.read(static_cast<char*>(data), size) != size)
    throw EStreamError(QStringLiteral("Stream read error: the record ends early"));
}

bool TKvStreamReader::ReadBool() { return ReadByte() != 0; }

quint8 TKvStreamReader::ReadByte() {
  quint8 b = 0;
  Raw(&b, 1);
  return b;
}

qint32 TKvStreamReader::ReadInt32() {
  qint32 v = 0;
  Raw(&v, 4);
  return qFromLittleEndian(v);
}

float TKvStreamReader::ReadSingle() {
  quint32 bits = 0;
  Raw(&bits, 4);
  bits = qFromLittleEndian(bits);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

double TKvStreamReader::ReadDouble() {
  quint64 bits = 0;
  Raw(&bits, 8);
  bits = qFromLittleEndian(bits);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

void TKvStreamReader::ReadDoubles(double* values, qsizetype count) {
  if (count <= 0) return;
  if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
    Raw(values, qint64(count) * 8);
  } else {
    for (qsizetype i = 0; i < count; ++i) values[i] = ReadDouble();
  }
}

qint32 TKvStreamReader::ReadCount(qint64 itemSize, const char* what) {
  const qint32 n = ReadInt32();
  if (n < 0) throw EStreamError(QStringLiteral("Stream read error: negative %1 (%2)").arg(what).arg(n));
  // Remaining() is taken after the count's own 4 bytes. Dividing avoids an overflowing product:
  // with 100 bytes left and items of 8, 100 / 8 = 12 passes and 13 raises. An itemSize of 0 skips
  // this check.
  if (itemSize > 0 && qint64(n) > Remaining() / itemSize)
    throw EStreamError(QStringLiteral("Stream read error: %1 %2 exceeds the record").arg(what).arg(n));
  return n;
}

QByteArray TKvStreamReader::ReadBytes() {
  const qint32 n = ReadInt32();
  if (n <= 0) return {};
  if (qint64(n) > Remaining())
    throw EStreamError(QStringLiteral("Stream read error: string length %1 exceeds the record").arg(n));
  // May stay uninitialized because Raw either fills all n bytes or raises.
  QByteArray bytes(n, Qt::Uninitialized);
  Raw(bytes.data(), n);
  return bytes;
}

QString TKvStreamReader::ReadString() { return QString::fromUtf8(ReadBytes()); }

}  // namespace tyrne
