#pragma once
// Port names as files hold them ("COM3") mapped to Linux device paths, kept in a small text file the user
// may edit: one "COM3=/dev/ttyUSB0" line per port; blank lines and lines starting with "#" or ";" are
// skipped. Names compare without regard to case. A name that already is a path ("/dev/pts/5") is used as
// it is. The file is read again whenever it changed on disk. Thread-safe.
#include <QList>
#include <QPair>
#include <QString>
#include <mutex>

namespace tyrne {

class TSerialPortMap {
 public:
  using TEntry = QPair<QString, QString>;  // port name, device path

  // An empty file name gives DefaultFile().
  explicit TSerialPortMap(const QString& fileName = QString());

  // "<XDG config folder>/tyrne/serial-ports.map".
  static QString DefaultFile();

  QString FileName() const;
  void SetFileName(const QString& fileName);  // an empty name gives DefaultFile()

  // The device path of a port name; empty when the name is empty or not in the map.
  QString Resolve(const QString& portName) const;
  // The entries in file order.
  QList<TEntry> Entries() const;

  // Adds or replaces one entry (a port name, an absolute path) and saves the file atomically. False, with the
  // reason in `error`, when the entry is invalid or the file cannot be written; the map is then unchanged.
  bool SetEntry(const QString& portName, const QString& devicePath, QString* error = nullptr);
  // Replaces all entries (port names once each, paths absolute) and saves the file atomically; false, with the
  // reason, when one is invalid or the file cannot be written, and then the map is unchanged.
  bool SetEntries(const QList<TEntry>& entries, QString* error = nullptr);

  // n for a port name "COM<n>" with n from 1 to 254 written without leading zeros ("COM" in any letter case);
  // 0 for any other name. Entries are stored only under such names.
  static int PortNumber(const QString& name);
  static constexpr int kFirstPort = 1;
  static constexpr int kLastPort = 254;

  // Reads map lines; invalid lines are skipped. At most kMaxEntries entries, later ones are ignored.
  static QList<TEntry> Parse(const QByteArray& text);
  static constexpr int kMaxEntries = 1024;
  static constexpr qint64 kMaxFileBytes = 256 * 1024;

 private:
  // What the file was when it was read last, or is now (no file: Size -1).
  struct TFileStamp {
    qint64 Size = -1;
    qint64 ModifiedNs = 0;
    quint64 Inode = 0;
    bool operator==(const TFileStamp&) const = default;
  };
  static TFileStamp StampOf(const QString& fileName);
  void RefreshLocked() const;
  QByteArray MergedText(const QList<TEntry>& entries) const;
  bool WriteLocked(const QList<TEntry>& entries, QString* error);

  mutable std::mutex mutex_;
  QString fileName_;
  mutable QList<TEntry> entries_;
  mutable TFileStamp loaded_;
};

// The process-wide map that the serial devices use.
TSerialPortMap& SerialPortMap();

// Empty when the process-wide map can reach portName (a device path, or a name it maps); otherwise
// "No device is mapped to COM7 (serial port map <file>)".
QString UnmappedPortText(const QString& portName);

}  // namespace tyrne
