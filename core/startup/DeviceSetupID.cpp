/*
 * Hashes a text to 28 bits, printed in decimal: "AB" gives 65 * 16 + 66 = 1106.
 */
#include "core/startup/DeviceSetupID.h"

namespace tyrne {

std::uint32_t ElfHash(const QString& text) {
  std::uint32_t hash = 0;
  for (const QChar unit : text) {
    hash = (hash << 4) + unit.unicode();
    const std::uint32_t high = hash & 0xF0000000u;
    if (high != 0) hash ^= high >> 24;
    // The next shift by four then loses nothing.
    hash &= ~high;
  }
  return hash;
}

QString DeviceSetupIDText(const QString& treeText) { return QString::number(ElfHash(treeText)); }

}  // namespace tyrne
