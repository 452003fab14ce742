#pragma once
// One persistence form of a graph object (stream, XML element inside a "Graph" element, INI section), read
// from and written to bytes, for the fuzz harnesses of the readers. The form comes from the target's
// definition TYRNE_FORM_STREAM, TYRNE_FORM_XML or neither (INI).
#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>

#include "base/IniDocument.h"
#include "graph/foundations/KvErrors.h"
#include "platform/TextFile.h"

namespace tyrne::fuzz {

// Extra arguments go to every ReadFrom (the axis' "with range").
template <class T, class... Extra>
void ReadForm(T& object, const QByteArray& input, Extra... extra) {
#if defined(TYRNE_FORM_STREAM)
  QByteArray copy = input;
  QBuffer b(&copy);
  b.open(QIODevice::ReadOnly);
  object.ReadFrom(b, extra...);
#elif defined(TYRNE_FORM_XML)
  QDomDocument doc;
  if (!doc.setContent(input)) throw EConvertError(QStringLiteral("no XML"));
  // What WriteForm writes comes back inside a "Graph" element.
  const QDomElement top = doc.documentElement();
  object.ReadFrom(top.tagName() == QLatin1String("Graph") ? top.firstChildElement() : top, extra...);
#else
  TIniDocument ini;
  ini.FromText(DecodeText(input));
  const QStringList sections = ini.ReadSections();
  object.ReadFrom(ini, sections.isEmpty() ? QStringLiteral("S") : sections.first(), extra...);
#endif
}

template <class T>
QByteArray WriteForm(const T& object) {
#if defined(TYRNE_FORM_STREAM)
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  object.WriteTo(b);
  return bytes;
#elif defined(TYRNE_FORM_XML)
  QDomDocument doc;
  QDomElement root = doc.createElement(QStringLiteral("Graph"));
  doc.appendChild(root);
  object.WriteTo(root);
  return doc.toByteArray();
#else
  TIniDocument ini;
  object.WriteTo(ini, QStringLiteral("S"));
  return EncodeTextFile(ini.ToText());  // as a file is written, so that ReadForm decodes it back
#endif
}

}  // namespace tyrne::fuzz
