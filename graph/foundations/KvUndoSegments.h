#pragma once
// One side (undo or redo) of the undo stack's history: groups of records, each group a segment of its
// own. In memory a group owns its bytes; in a file a group is a byte range, appended at the end, and the
// ranges of dropped groups are reclaimed once they outweigh the live ones (through the scratch file), so
// each drop is constant work on average.
//
// Temporary files are created exclusively (O_EXCL, mode 0600); positions are 64-bit.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <deque>
#include <vector>

namespace tyrne {

class TKvUndoSegments {
 public:
  TKvUndoSegments() = default;  // memory
  // A new file `base` + the first free number from `firstNumber` on; `number` receives the one taken.
  // Raises EStreamError when no file can be created.
  TKvUndoSegments(const QString& base, int firstNumber, int& number);
  ~TKvUndoSegments();  // closes and removes the file
  TKvUndoSegments(const TKvUndoSegments&) = delete;
  TKvUndoSegments& operator=(const TKvUndoSegments&) = delete;

  QString FileName() const { return fileName_; }
  int GroupCount() const { return int(groups_.size()); }
  QString Comment(int group) const { return groups_[size_t(group)].comment; }
  int RecordCount(int group) const { return int(groups_[size_t(group)].records.size()); }
  QByteArray Record(int group, int record) const;

  void NewGroup(const QString& comment);
  void Append(const QByteArray& record);  // to the newest group; raises EStreamError on a write failure
  void KeepFirst(int groups);             // drops the newer ones
  void DropOldest();
  void Clear();
  void SetScratch(TKvUndoSegments* scratch) { scratch_ = scratch; }

 private:
  struct TGroup {
    QString comment;
    qint64 start = 0;  // file mode: position of the first byte
    qint64 size = 0;
    QByteArray bytes;  // memory mode
    std::vector<qint64> records;  // start of each record within the group
  };
  bool InFile() const { return file_.isOpen(); }
  qint64 End() const;
  void Compact();
  void Write(qint64 position, const char* data, qint64 size);
  void Read(qint64 position, char* data, qint64 size) const;

  std::deque<TGroup> groups_;
  mutable QFile file_;
  QString fileName_;
  TKvUndoSegments* scratch_ = nullptr;
  qint64 deadBytes_ = 0;  // file bytes before the first group
};

}  // namespace tyrne
