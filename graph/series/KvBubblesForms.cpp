// The bubble series' part of the persistence forms, after the series' own record: Elliptical and the
// radius vector's path.
#include <QDomDocument>
#include <QDomElement>

#include "base/IniDocument.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvStream.h"
#include "graph/series/KvBubbles.h"

namespace tyrne {
namespace {

// Saves and restores the bubble settings in three forms: a binary stream, an XML child element and
// an INI section. The stream is positional, while XML and INI look values up by the names below,
// so renaming one orphans saved files. All readers apply values through the setters, so ranges and
// graph attachment follow.
const QString kBubbles = QStringLiteral("Bubbles");
const QString kElliptical = QStringLiteral("Elliptical");
const QString kRadius = QStringLiteral("RadiusData");

}  // namespace

void TKvBubbles::WriteStreamTail(QIODevice& stream) const {
  TKvStreamWriter out(stream);
  out.WriteBool(elliptical_);
  out.WriteString(VectorPath(RadiusData()));
  out.WriteByte(0);
}

void TKvBubbles::ReadStreamTail(QIODevice& stream, bool apply) {
  TKvStreamReader in(stream);
  // Fields are read in the order WriteStreamTail writes them, closing byte included, even when not
  // applied, so the stream ends up past this record.
  const bool elliptical = in.ReadBool();
  const QString path = in.ReadString();
  in.ReadByte();
  if (!apply) return;
  SetElliptical(elliptical);
  SetRadiusData(ResolvePath<TKvCustomDoubleVector>(path, "RadiusData"));
}

void TKvBubbles::WriteToNode(QDomElement& element) const {
  TKvCustomSeries::WriteToNode(element);
  QDomElement e = element.ownerDocument().createElement(kBubbles);
  element.appendChild(e);
  e.setAttribute(kElliptical, XmlBoolText(elliptical_));
  e.setAttribute(kRadius, VectorPath(RadiusData()));
}

void TKvBubbles::ReadFrom(const QDomElement& element) {
  const QDomElement e = element.firstChildElement(kBubbles);
  // Taken before the base class reads, with the series' current value passed as the default.
  const bool elliptical = XmlTextBool(e.attribute(kElliptical), elliptical_);
  TReadGroup group(*this);
  TKvCustomSeries::ReadFrom(element);
  SetElliptical(elliptical);
  // A missing attribute keeps the present radius vector; an attribute that is there but empty
  // still goes through ResolvePath.
  if (e.hasAttribute(kRadius)) SetRadiusData(ResolvePath<TKvCustomDoubleVector>(e.attribute(kRadius), "RadiusData"));
}

void TKvBubbles::WriteTo(TIniDocument& ini, const QString& section) const {
  TKvCustomSeries::WriteTo(ini, section);
  ini.WriteBool(section, kElliptical, elliptical_);
  ini.WriteString(section, kRadius, VectorPath(RadiusData()));
}

void TKvBubbles::ReadFrom(const TIniDocument& ini, const QString& section) {
  const bool elliptical = ini.ReadBool(section, kElliptical, elliptical_);
  TReadGroup group(*this);
  TKvCustomSeries::ReadFrom(ini, section);
  SetElliptical(elliptical);
  // As in the XML form, an absent key leaves the radius reference alone.
  if (ini.ValueExists(section, kRadius))
    SetRadiusData(ResolvePath<TKvCustomDoubleVector>(ini.ReadString(section, kRadius), "RadiusData"));
}

}  // namespace tyrne
