#pragma once
// The ordered INI document of the program's file formats: sections in first-write order, section and key
// names compared without regard to letter case (the first spelling is kept), text in and out, no limit on
// the length of a value line.
#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace tyrne {

class TIniDocument {
 public:
  // Replaces the content with the sections and keys of an INI text. Never fails: lines that are neither
  // a section header nor "Key=Value" are kept as they stand but cannot be read as keys.
  void FromText(const QString& text);
  // "[Section]" and "Key=Value" lines (CR LF), an empty line after each section.
  QString ToText() const;

  // Reads a file (a byte-order mark selects UTF-8 or UTF-16, else Windows-1252). A missing file gives an
  // empty document; an unreadable one raises EFileError.
  void LoadFromFile(const QString& fileName);
  // Writes Windows-1252 (UTF-8 with a byte-order mark when the text has a character Windows-1252 lacks)
  // through a temporary file and a rename; raises EFileError, leaving the old file.
  void SaveToFile(const QString& fileName) const;

  void Clear();
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  QStringList ReadSections() const;
  QStringList ReadSection(const QString& section) const;        // key names in order
  QStringList ReadSectionValues(const QString& section) const;  // "Key=Value" in order

  QString ReadString(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
  // Decimal, "$" or "0x" hexadecimal; the default for anything else or a value outside the range.
  int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
  std::int64_t ReadInt64(const QString& section, const QString& key, std::int64_t defaultValue) const;
  // Written with `decimalSeparator` ("." unless a format says otherwise); the default for an empty value
  // or one that is no number.
  double ReadFloat(const QString& section, const QString& key, double defaultValue, QChar decimalSeparator = '.') const;
  // An integer, non-zero meaning true; the default for anything else.
  bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, std::int64_t value);
  void WriteFloat(const QString& section, const QString& key, double value, QChar decimalSeparator = '.');
  void WriteBool(const QString& section, const QString& key, bool value);  // "1" / "0"

  void EraseSection(const QString& section);
  void DeleteKey(const QString& section, const QString& key);

 private:
  struct TEntry {
    QString key;  // empty: a line kept as it stands (comment, free text, repeated key)
    QString value;
  };
  struct TSection {
    QString name;
    QList<TEntry> entries;
    QHash<QString, qsizetype> keys;  // folded key -> entry index
    void Reindex();
  };

  const TSection* Find(const QString& section) const;
  TSection& FindOrAdd(const QString& section);
  const TEntry* FindEntry(const QString& section, const QString& key) const;
  void Reindex();

  QStringList preamble_;  // lines before the first section
  QList<TSection> sections_;
  QHash<QString, qsizetype> index_;  // folded section name -> index
};

}  // namespace tyrne
