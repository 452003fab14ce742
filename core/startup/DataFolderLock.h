#pragma once
// The lock that keeps a second running instance off a data folder: an exclusive flock on a file in the
// folder, held while the object lives (the kernel drops it when the process ends, however it ends).
#include <QString>

namespace tyrne {

class TDataFolderLock {
 public:
  TDataFolderLock() = default;
  ~TDataFolderLock();
  TDataFolderLock(const TDataFolderLock&) = delete;
  TDataFolderLock& operator=(const TDataFolderLock&) = delete;

  // The name of the lock file in the data folder.
  static QString FileName();

  // Takes the lock of `folder` (releasing one held on another folder first). False when another instance
  // holds it or the lock file cannot be made; `inUse` tells the two apart. Keeping the folder held is true.
  bool Acquire(const QString& folder, bool* inUse = nullptr);
  void Release();
  QString Folder() const { return folder_; }  // empty while nothing is held

 private:
  int fd_ = -1;
  QString folder_;
};

// The lock of the running program's data folder.
TDataFolderLock& ProgramDataFolderLock();

// True when `fileName` lies in a data folder (at any depth) that is locked by someone other than
// ProgramDataFolderLock: another running instance, whose saves may write the file. False inside the
// folder that ProgramDataFolderLock holds.
bool InDataFolderOfAnotherInstance(const QString& fileName);

}  // namespace tyrne
