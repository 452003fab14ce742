#pragma once
// Keeps the autosave folder bounded: of each measurement's autosaves (and, apart, of its hand-saved copies)
// the newest ones stay, and the whole folder stays under a size, the oldest removed first. The newest file
// of each measurement is never removed. Only files named as the autosave writes them are touched.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tyrne {

struct TAutosaveLimits {
  int KeepPerMeasurement = 24;             // autosaves of one measurement; hand-saved copies count apart
  qint64 TotalBytes = qint64(1) << 30;     // all files of the folder that the rule touches
};

// Removes what the limits leave over, each removal said in the "Common" log; gives the removed files.
// The files of `justWritten` count as the newest of their measurement, whatever their times say.
QStringList PruneAutosaveFolder(const QString& folder, const TAutosaveLimits& limits = {},
                                const QStringList& justWritten = {});

}  // namespace tyrne
