/*
 * Carries single values between variables and the text of one XML element or INI section. Each
 * typed method serves both directions: writing formats the value for Put, reading converts what
 * Get found. Child and XmlFont work on the XML tree directly.
 */
#include "graph/control/KvFormKeys.h"

#include <QDomDocument>

#include "base/IniDocument.h"
#include "graph/foundations/KvFields.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvIOFont.h"
#include "graph/foundations/KvStringFunctions.h"

namespace tyrne {

// QDomElement is a shared handle, so what the child writes lands in this tree. A missing name
// reads as a null element, on which Get finds nothing.
TKvFormKeys TKvFormKeys::Child(const QString& name) {
  if (writing_) {
    QDomElement e = element_.ownerDocument().createElement(name);
    element_.appendChild(e);
    return TKvFormKeys(e, true);
  }
  return TKvFormKeys(element_.firstChildElement(name), false);
}

// A key present with empty text is returned and converted; only an absent one gives nullopt.
std::optional<QString> TKvFormKeys::Get(const QString& key) const {
  if (xml_) {
    if (element_.isNull() || !element_.hasAttribute(key)) return std::nullopt;
    return element_.attribute(key);
  }
  if (!in_->ValueExists(section_, key)) return std::nullopt;
  return in_->ReadString(section_, key);
}

void TKvFormKeys::Put(const QString& key, const QString& text) {
  if (xml_) element_.setAttribute(key, text);
  else out_->WriteString(section_, key, text);
}

// Pass the same `escaped` in both directions, or the escapes stay in the text.
void TKvFormKeys::Text(const QString& key, QString& v, bool escaped) {
  if (writing_) return Put(key, escaped && !xml_ ? EscapeLineBreaks(v) : v);
  if (auto t = Get(key)) v = escaped && !xml_ ? UnescapeLineBreaks(*t) : *t;
}

void TKvFormKeys::Bool(const QString& key, bool& v) {
  if (writing_) return Put(key, xml_ ? XmlBoolText(v) : IniBoolText(v));
  if (auto t = Get(key)) v = xml_ ? XmlTextBool(*t, v) : IniTextBool(*t, v);
}

void TKvFormKeys::Int(const QString& key, int& v) {
  if (writing_) return Put(key, QString::number(v));
  if (auto t = Get(key)) v = InvariantTextInt(*t);
}

void TKvFormKeys::Real(const QString& key, double& v) {
  if (writing_) return Put(key, FloatToInvariantStr(v));
  if (auto t = Get(key)) v = InvariantStrToFloat(*t);
}

void TKvFormKeys::Single(const QString& key, float& v) {
  if (writing_) return Put(key, SingleText(v));
  // Narrowed to float first, so the check sees the value as it would be stored.
  if (auto t = Get(key)) v = ShowableSingle(float(InvariantStrToFloat(*t)), v, key);
}

void TKvFormKeys::Color(const QString& key, TKvColor& v, bool systemNames) {
  if (writing_) return Put(key, ARGBToString(v, systemNames));
  if (auto t = Get(key)) v = StringToARGB(*t);
}

void TKvFormKeys::XmlFont(TKvFont& font) {
  if (writing_) WriteFontToXml(element_, font);
  else if (HasChildNode(element_, "Font")) ReadFontFromXml(element_, font);
}

}  // namespace tyrne
