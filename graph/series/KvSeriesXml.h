#pragma once
// Elements and attributes of the series' XML forms.
#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include "graph/foundations/KvStringFunctions.h"

namespace tyrne {

// A new child element of the parent, after its other children.
inline QDomElement AddChild(QDomElement& parent, const QString& name) {
  QDomElement e = parent.ownerDocument().createElement(name);
  parent.appendChild(e);
  return e;
}

// The number of the attribute; the current value where the element has no such attribute.
inline double XmlFloat(const QDomElement& e, const char* name, double current) {
  return e.hasAttribute(QLatin1String(name)) ? InvariantStrToFloat(e.attribute(QLatin1String(name))) : current;
}

}  // namespace tyrne
