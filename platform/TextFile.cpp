#include "platform/TextFile.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "platform/Cp1252.h"

namespace tyrne {
namespace {

// The temporary file goes when the QSaveFile does; the target stays as it was.
[[noreturn]] void CancelAndFail(QSaveFile& file, const QString& fileName, const QString& reason) {
  file.cancelWriting();
  ThrowFileError("Cannot write file", fileName, reason);
}

std::atomic<TFileSync> fileSync{&::fdatasync};
std::atomic<TFileSync> folderSync{&::fsync};

// The rename is a change of the folder: until the folder is on disk, a power cut can bring back the
// previous file, or lose a new one, after the save has been reported done. The file is in place by
// now, so a folder that cannot be flushed (a file system that does not flush folders) is not a failure.
void SyncFolderOf(const QString& fileName) {
  const QString target = QFileInfo(fileName).canonicalFilePath();  // a link was written through
  if (target.isEmpty()) return;
  const int fd = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  while (folderSync.load()(fd) != 0 && errno == EINTR) {
  }
  ::close(fd);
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

qint64 AvailableMemory() {
  qint64 available = -1, swap = 0;
  QFile info(QStringLiteral("/proc/meminfo"));
  if (info.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : info.readAll().split('\n')) {
      const auto kb = [&line](const char* key, qint64& value) {
        if (line.startsWith(key)) value = line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toLongLong() * 1024;
      };
      kb("MemAvailable:", available);
      kb("SwapFree:", swap);
    }
  }
  qint64 result = available < 0 ? std::numeric_limits<qint64>::max() : available + swap;
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    qint64 used = 0;
    QFile status(QStringLiteral("/proc/self/statm"));
    if (status.open(QIODevice::ReadOnly)) used = status.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
    result = std::min(result, std::max<qint64>(0, qint64(limit.rlim_cur) - used));
  }
  return result;
}

QByteArray ReadFileBytes(const QString& fileName, qint64 memoryLimit, qint64 perByte) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) ThrowFileError("Cannot open file", fileName, file.errorString());
  const auto tooLarge = [&](qint64 size) {
    ThrowFileError("Cannot read file", fileName,
                   QStringLiteral("the file (%1 bytes) needs more memory than is available (%2 bytes)")
                       .arg(size)
                       .arg(memoryLimit));
  };
  const qint64 bytesLimit = memoryLimit / (1 + perByte);
  if (file.size() > bytesLimit) tooLarge(file.size());
  // Read in pieces straight into the buffer, and stop at the limit even when the size was not known
  // beforehand (pipes); the buffer grows geometrically only past the size the file gave.
  QByteArray bytes;
  try {
    qint64 used = 0;
    while (used <= bytesLimit) {
      const qint64 want = std::clamp<qint64>(file.size() - used + 1, qint64(1) << 16, qint64(1) << 24);
      const qint64 piece = std::min(want, bytesLimit + 1 - used);
      if (bytes.size() < used + piece)
        bytes.resize(std::min(std::max({used + piece, file.size() + 1, 2 * bytes.size()}), bytesLimit + 1));
      const qint64 got = file.read(bytes.data() + used, piece);
      if (got < 0 || file.error() != QFileDevice::NoError)
        ThrowFileError("Cannot read file", fileName, file.errorString());
      if (got == 0) break;
      used += got;
    }
    bytes.truncate(used);
  } catch (const std::bad_alloc&) {
    tooLarge(std::max(file.size(), bytes.size()));
  }
  if (bytes.size() > bytesLimit) tooLarge(bytes.size());
  return bytes;
}

QString ReadTextFile(const QString& fileName, TTextEncoding* detected, qint64 memoryLimit) {
  // A text of two bytes per byte besides the bytes.
  const QByteArray bytes = ReadFileBytes(fileName, memoryLimit, 2);
  try {
    return DecodeText(bytes, detected);
  } catch (const std::bad_alloc&) {
    ThrowFileError("Cannot read file", fileName, QStringLiteral("not enough memory for the text of the file"));
  }
}

QByteArray EncodeTextFile(QStringView text) {
  bool lossless = true;
  QByteArray bytes = EncodeCp1252(text, &lossless);
  const bool marked = StartsWith(bytes, "\xEF\xBB\xBF", 3) || StartsWith(bytes, "\xFF\xFE", 2) ||
                      StartsWith(bytes, "\xFE\xFF", 2);
  return lossless && !marked ? bytes : EncodeText(text, TTextEncoding::Utf8);
}

void WriteTextFile(const QString& fileName, QStringView text, TTextEncoding encoding) {
  WriteFileAtomically(fileName, EncodeText(text, encoding));
}

void WriteFileAtomically(const QString& fileName, QByteArrayView bytes) {
  TAtomicFile file(fileName);
  file.Write(bytes);
  file.Commit();
}

TAtomicFile::TAtomicFile(const QString& fileName) : fileName_(fileName), file_(std::make_unique<QSaveFile>(fileName)) {
  if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    ThrowFileError("Cannot create file", fileName, file_->errorString());
}

TAtomicFile::~TAtomicFile() {
  if (file_->isOpen()) file_->cancelWriting();
}

// The system writes as much of a piece as it can and says why only when nothing more goes in (a full disk
// takes part of a piece without an error), so the rest is written again until it fails with the reason.
void TAtomicFile::Write(QByteArrayView bytes) {
  while (!bytes.isEmpty()) {
    const qint64 written = file_->write(bytes.data(), bytes.size());
    if (written <= 0) CancelAndFail(*file_, fileName_, file_->errorString());
    bytes = bytes.sliced(written);
  }
}

// QSaveFile::commit flushes the file to disk as well, but renames it over the target even when that fails;
// the flush whose outcome counts is made here, and commit's own fdatasync then finds nothing left to write.
void TAtomicFile::Commit() {
  if (!file_->flush()) CancelAndFail(*file_, fileName_, file_->errorString());
  int result = 0;
  do result = fileSync.load()(int(file_->handle()));
  while (result != 0 && errno == EINTR);
  if (result != 0) CancelAndFail(*file_, fileName_, QString::fromLocal8Bit(std::strerror(errno)));
  if (!file_->commit()) ThrowFileError("Cannot write file", fileName_, file_->errorString());
  SyncFolderOf(fileName_);
}

TFileSync SetFileSync(TFileSync sync) { return fileSync.exchange(sync ? sync : &::fdatasync); }
TFileSync SetFolderSync(TFileSync sync) { return folderSync.exchange(sync ? sync : &::fsync); }

}  // namespace tyrne
