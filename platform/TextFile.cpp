#include "platform/TextFile.h"

#include <algorithm>

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "platform/Cp1252.h"

namespace tyrne {
namespace {

[[noreturn]] void Fail(const QString& what, const QString& fileName, const QString& reason) {
  throw EFileError(QString("%1 \"%2\": %3").arg(what, fileName, reason).toStdString());
}

bool StartsWith(QByteArrayView bytes, const char* mark, qsizetype n) {
  return bytes.size() >= n && std::equal(mark, mark + n, bytes.data());
}

// The mark is already gone: a further U+FEFF is text and stays.
QString DecodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes) {
  QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  return decoder.decode(bytes);
}

}  // namespace

QString DecodeText(QByteArrayView bytes, TTextEncoding* detected) {
  TTextEncoding found = TTextEncoding::Cp1252;
  QString text;
  if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) {
    found = TTextEncoding::Utf8;
    text = DecodeWith(QStringConverter::Utf8, bytes.sliced(3));
  } else if (StartsWith(bytes, "\xFF\xFE", 2)) {
    found = TTextEncoding::Utf16LE;
    text = DecodeWith(QStringConverter::Utf16LE, bytes.sliced(2));
  } else if (StartsWith(bytes, "\xFE\xFF", 2)) {
    found = TTextEncoding::Utf16BE;
    text = DecodeWith(QStringConverter::Utf16BE, bytes.sliced(2));
  } else {
    text = DecodeCp1252(bytes);
  }
  if (detected) *detected = found;
  return text;
}

QByteArray EncodeText(QStringView text, TTextEncoding encoding) {
  switch (encoding) {
    case TTextEncoding::Cp1252:
      return EncodeCp1252(text);
    case TTextEncoding::Utf8:
      return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE: {
      const bool le = encoding == TTextEncoding::Utf16LE;
      QStringEncoder encoder(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                             QStringConverter::Flag::Stateless);
      return QByteArray(le ? "\xFF\xFE" : "\xFE\xFF", 2) + QByteArray(encoder.encode(text));
    }
  }
  return {};
}

QString ReadTextFile(const QString& fileName, TTextEncoding* detected) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) Fail("Cannot open file", fileName, file.errorString());
  if (file.size() > kMaxTextFileSize) Fail("Cannot read file", fileName, "the file is too large");
  // Read in pieces no larger than needed (a read of the whole limit would reserve it in memory), and stop
  // at the limit even when the size was not known beforehand (pipes).
  QByteArray bytes;
  if (file.size() > 0) bytes.reserve(file.size());
  while (bytes.size() <= kMaxTextFileSize) {
    const qint64 want =
        std::clamp<qint64>(file.size() - bytes.size() + 1, qint64(1) << 16, qint64(1) << 24);
    const QByteArray piece = file.read(std::min(want, kMaxTextFileSize + 1 - bytes.size()));
    if (file.error() != QFileDevice::NoError) Fail("Cannot read file", fileName, file.errorString());
    if (piece.isEmpty()) break;
    bytes += piece;
  }
  if (bytes.size() > kMaxTextFileSize) Fail("Cannot read file", fileName, "the file is too large");
  return DecodeText(bytes, detected);
}

void WriteTextFile(const QString& fileName, QStringView text, TTextEncoding encoding) {
  WriteFileAtomically(fileName, EncodeText(text, encoding));
}

void WriteFileAtomically(const QString& fileName, QByteArrayView bytes) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) Fail("Cannot create file", fileName, file.errorString());
  if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    Fail("Cannot write file", fileName, reason);
  }
  if (!file.commit()) Fail("Cannot write file", fileName, file.errorString());
}

}  // namespace tyrne
