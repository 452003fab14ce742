#pragma once
// Files the program carries inside itself, and writing them into the data folder.
#include <QByteArray>
#include <QString>

namespace tyrne {

class IClock;
class IHost;

// The name of the default sets template (written to Defaults/DefaultSets.ini).
QString DefaultSetsResourceName();

// The bytes of an embedded file; false when the program has no file of that name.
bool EmbeddedResource(const QString& name, QByteArray& data);

// Writes data to path through a temporary file in the same folder and a rename; on failure the old file
// (if any) stays and `error` says why.
bool SaveFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

// Makes sure `folder` exists (creating it, retrying every 100 ms for at most 5 s), then writes the embedded
// file to folder + "/" + fileName unless a file of that name exists. A missing resource is reported through
// the host. True when the file exists afterwards.
bool WriteResourceToFile(const QString& folder, const QString& fileName, const QString& resourceName, IHost& host,
                         IClock& clock);

}  // namespace tyrne
