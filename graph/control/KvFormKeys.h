#pragma once
// The keys of one place of a persistence form: the attributes of an XML element, or the keys of an INI
// section. One walk over a record serves writing (Put the values) and reading (take the values present;
// a missing key keeps the value), so the two directions of a form name every key once.
#include <QDomElement>
#include <QString>
#include <optional>

#include "graph/foundations/KvColor.h"

namespace tyrne {

class TIniDocument;
class TKvFont;

// A key or element name of a form, written as a Latin-1 literal.
inline QString Key(const char* key) { return QString::fromLatin1(key); }

class TKvFormKeys {
 public:
  TKvFormKeys(QDomElement element, bool writing) : element_(element), writing_(writing), xml_(true) {}
  TKvFormKeys(TIniDocument* out, const TIniDocument* in, const QString& section)
      : out_(out), in_(in), section_(section), writing_(out != nullptr), xml_(false) {}

  bool Writing() const { return writing_; }
  bool Xml() const { return xml_; }
  // The child element of that name: a new one when writing, the first one when reading (or a null one).
  TKvFormKeys Child(const QString& name);
  QDomElement Element() const { return element_; }

  std::optional<QString> Get(const QString& key) const;
  void Put(const QString& key, const QString& text);

  // Free text; `escaped` writes line breaks and "@" escaped in the INI form.
  void Text(const QString& key, QString& v, bool escaped = false);
  void Bool(const QString& key, bool& v);
  void Int(const QString& key, int& v);
  void Real(const QString& key, double& v);
  void Single(const QString& key, float& v);  // sizes and distances: a value that cannot be shown is refused
  // Colours by name or "$AARRGGBB"; `systemNames` also writes the system colour names.
  void Color(const QString& key, TKvColor& v, bool systemNames);
  // The font as a child element "Font" of this XML element; a missing one keeps the font.
  void XmlFont(TKvFont& font);

 private:
  QDomElement element_;
  TIniDocument* out_ = nullptr;
  const TIniDocument* in_ = nullptr;
  QString section_;
  bool writing_;
  bool xml_;
};

}  // namespace tyrne
