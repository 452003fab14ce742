#pragma once
// Text files as the class library's string lists read and write them: reading detects a byte-order mark
// (UTF-8, UTF-16 LE or BE) and otherwise takes Windows-1252; writing is atomic.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <stdexcept>

namespace tyrne {

// Raised when a file cannot be read or written; the message names the file and the reason.
class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TTextEncoding { Cp1252, Utf8, Utf16LE, Utf16BE };

// The text of file bytes: a byte-order mark selects its encoding (and is dropped), else Windows-1252.
QString DecodeText(QByteArrayView bytes, TTextEncoding* detected = nullptr);
// The bytes of a text; the UTF encodings start with their byte-order mark, Windows-1252 has none.
QByteArray EncodeText(QStringView text, TTextEncoding encoding);

// Larger files are refused with EFileError.
constexpr qint64 kMaxTextFileSize = qint64(1) << 30;

QString ReadTextFile(const QString& fileName, TTextEncoding* detected = nullptr);
void WriteTextFile(const QString& fileName, QStringView text, TTextEncoding encoding = TTextEncoding::Cp1252);
// Writes a temporary file in the same folder and renames it over `fileName`; on failure the old file
// stays as it was and EFileError says why.
void WriteFileAtomically(const QString& fileName, QByteArrayView bytes);

}  // namespace tyrne
