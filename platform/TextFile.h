#pragma once
// Text files as the class library's string lists read and write them: reading detects a byte-order mark
// (UTF-8, UTF-16 LE or BE) and otherwise takes Windows-1252; writing is atomic.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <memory>
#include <stdexcept>

class QSaveFile;

namespace tyrne {

// Raised when a file cannot be read or written; the message names the file and the reason.
class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raises EFileError with the message `<what> "<fileName>": <reason>`.
[[noreturn]] inline void ThrowFileError(const QString& what, const QString& fileName, const QString& reason) {
  throw EFileError(QString("%1 \"%2\": %3").arg(what, fileName, reason).toStdString());
}

enum class TTextEncoding { Cp1252, Utf8, Utf16LE, Utf16BE };

// The text of file bytes: a byte-order mark selects its encoding (and is dropped), else Windows-1252.
QString DecodeText(QByteArrayView bytes, TTextEncoding* detected = nullptr);
// The bytes of a text; the UTF encodings start with their byte-order mark, Windows-1252 has none.
QByteArray EncodeText(QStringView text, TTextEncoding encoding);
// The bytes of a text file as the program writes them: Windows-1252 when the text has only characters of
// that code page and its bytes do not start like a byte-order mark, else UTF-8 with the mark, so that
// DecodeText gives the text back.
QByteArray EncodeTextFile(QStringView text);

// The memory a reader may take for one file: what the system has available (free memory and swap), within
// the process's address-space limit.
qint64 AvailableMemory();

// The bytes of a file. There is no fixed size limit: a file whose bytes (with `perByte` more bytes of
// memory for each, for what the caller makes of them) would need more than `memoryLimit` is refused with
// EFileError saying so, as is a file that cannot be read.
QByteArray ReadFileBytes(const QString& fileName, qint64 memoryLimit = AvailableMemory(), qint64 perByte = 0);
// The text of a file (DecodeText); the bytes and the text must fit into `memoryLimit`.
QString ReadTextFile(const QString& fileName, TTextEncoding* detected = nullptr, qint64 memoryLimit = AvailableMemory());
void WriteTextFile(const QString& fileName, QStringView text, TTextEncoding encoding = TTextEncoding::Cp1252);
// Writes a temporary file in the same folder and renames it over `fileName`; on failure the old file
// stays as it was and EFileError says why.
void WriteFileAtomically(const QString& fileName, QByteArrayView bytes);

// The same piece by piece: the pieces go into a temporary file in the target's folder, which Commit flushes
// to disk and renames over the target, then flushes the folder, so that the new name is on disk too. Without Commit, or when the flush fails, the temporary file is
// removed and the target stays as it was. Raises EFileError.
class TAtomicFile {
 public:
  explicit TAtomicFile(const QString& fileName);
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;
  void Write(QByteArrayView bytes);
  void Commit();

 private:
  QString fileName_;
  std::unique_ptr<QSaveFile> file_;
};

// The call with which Commit flushes a file's data to disk (0, or -1 with errno set): ::fdatasync. The seam
// through which tests make it fail; null puts ::fdatasync back. Returns the call before.
using TFileSync = int (*)(int fd);
TFileSync SetFileSync(TFileSync sync);
// The same for the flush of the target's folder after the rename: ::fsync.
TFileSync SetFolderSync(TFileSync sync);

}  // namespace tyrne
