#pragma once
// An element as text with its attributes sorted, so golden XML texts do not depend on attribute order.
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QStringList>

namespace tyrne::test {

inline QString CanonicalXml(const QDomNode& n) {
  if (n.isText()) return n.nodeValue();
  const QDomElement e = n.toElement();
  QStringList attrs;
  const QDomNamedNodeMap map = e.attributes();
  for (int i = 0; i < map.count(); ++i) attrs << map.item(i).nodeName() + "=\"" + map.item(i).nodeValue() + "\"";
  attrs.sort();
  QString out = "<" + e.tagName() + (attrs.isEmpty() ? "" : " " + attrs.join(' ')) + ">";
  for (QDomNode c = n.firstChild(); !c.isNull(); c = c.nextSibling()) out += CanonicalXml(c);
  return out + "</" + e.tagName() + ">";
}

}  // namespace tyrne::test
