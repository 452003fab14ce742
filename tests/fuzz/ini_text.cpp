// INI text reading on arbitrary input: never crashes, and writing what was read then reading it again
// gives the same text (the written form is stable).
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "base/IniDocument.h"
#include "platform/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  // The first byte picks how the rest becomes text: as a file is read (byte-order mark, else
  // Windows-1252), or raw UTF-16 code units (unpaired surrogates included).
  const char* rest = reinterpret_cast<const char*>(data + 1);
  const qsizetype n = qsizetype(size - 1);
  const QString text = data[0] & 1 ? QString(reinterpret_cast<const QChar*>(rest), n / 2)
                                   : tyrne::DecodeText(QByteArrayView(rest, n));
  tyrne::TIniDocument ini;
  ini.FromText(text);
  const QString once = ini.ToText();
  for (const QString& section : ini.ReadSections())
    for (const QString& key : ini.ReadSection(section)) {
      ini.ReadString(section, key);
      ini.ReadInteger(section, key, 0);
      ini.ReadFloat(section, key, 0);
    }
  tyrne::TIniDocument again;
  again.FromText(once);
  if (again.ToText() != once) std::abort();
  return 0;
}
