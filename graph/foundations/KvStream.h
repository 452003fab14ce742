#pragma once
// The stream form of the graph persistence: little-endian values at their in-memory widths (Boolean and
// enumerations 1 byte, Integer 4, Single 4, Double 8), stream strings as a 32-bit byte count and UTF-8
// bytes, and the continuation bytes of a record (1 before each further group, 0 at the end).
//
// The reader never reads past the device: a short record raises EStreamError, and every count it reads
// is checked against the bytes that remain before anything is allocated for it.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QIODevice;

namespace tyrne {

class TKvStreamWriter {
 public:
  explicit TKvStreamWriter(QIODevice& device) : device_(device) {}
  void WriteBool(bool value);
  void WriteByte(quint8 value);
  void WriteInt32(qint32 value);
  void WriteSingle(float value);
  void WriteDouble(double value);
  void WriteDoubles(const double* values, qsizetype count);
  void WriteBytes(const QByteArray& bytes);  // count and bytes
  void WriteString(const QString& text);     // as UTF-8 bytes

 private:
  void Raw(const void* data, qint64 size);
  QIODevice& device_;
};

class TKvStreamReader {
 public:
  explicit TKvStreamReader(QIODevice& device) : device_(device) {}
  bool ReadBool();
  quint8 ReadByte();
  qint32 ReadInt32();
  float ReadSingle();
  double ReadDouble();
  void ReadDoubles(double* values, qsizetype count);
  QByteArray ReadBytes();  // a count of 0 or less reads as empty
  QString ReadString();
  // A count of items of `itemSize` bytes each: raises EStreamError when it is negative or when that many
  // items cannot remain in the stream. `what` names the count in the message.
  qint32 ReadCount(qint64 itemSize, const char* what);
  qint64 Remaining() const;

 private:
  void Raw(void* data, qint64 size);
  QIODevice& device_;
};

}  // namespace tyrne
