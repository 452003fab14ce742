/*
 * Joins a fixed folder name to Qt's generic per-user locations; neither function creates the
 * folder it names.
 */
#include "platform/UserFolders.h"

#include <QStandardPaths>

namespace tyrne {

QString UserConfigFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tyrne");
}

QString UserDataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tyrne");
}

}  // namespace tyrne
