// The persistence forms of the cross hair: the axes and the point, then both helpers' own forms. In the XML
// form each helper writes its contents into an element of its own name inside "Location", so that a
// reader tells them apart.
#include <QDomDocument>
#include <QDomElement>
#include <QIODevice>
#include <cmath>

#include "base/IniDocument.h"
#include "graph/foundations/KvStream.h"
#include "graph/foundations/KvStringFunctions.h"
#include "graph/series/KvCrossHair.h"

namespace tyrne {
namespace {

QString K(const char* key) { return QString::fromLatin1(key); }
double Finite(double v, double current) { return std::isfinite(v) ? v : current; }
double Number(const QString& t, double current) { return t.isEmpty() ? current : Finite(InvariantStrToFloat(t), current); }

}  // namespace

void TKvCrossHair::WriteTo(QIODevice& stream) const {
  TKvMovable::WriteTo(stream);
  TKvStreamWriter out(stream);
  out.WriteByte(quint8(CaptionPositionValue()));
  out.WriteString(AxisPath(XAxis()));
  out.WriteString(AxisPath(YAxis()));
  out.WriteDouble(X());
  out.WriteDouble(Y());
  out.WriteByte(1);
  horizontal_->WriteTo(stream);
  vertical_->WriteTo(stream);
  out.WriteByte(0);
}

void TKvCrossHair::ReadFrom(QIODevice& stream) {
  TKvMovable::ReadFrom(stream);
  TKvStreamReader in(stream);
  const int quadrant = in.ReadByte();
  const QString xAxis = in.ReadString(), yAxis = in.ReadString();
  const double x = in.ReadDouble(), y = in.ReadDouble();
  SetXAxis(StoredAxis(*this, xAxis));
  SetYAxis(StoredAxis(*this, yAxis));
  SetX(Finite(x, X()));
  SetY(Finite(y, Y()));
  SetCaptionPositionValue(quadrant);
  if (in.ReadByte() != 0) {
    horizontal_->ReadFrom(stream);
    vertical_->ReadFrom(stream);
    in.ReadByte();
  }
  SyncHelpers();
}

void TKvCrossHair::WriteTo(TIniDocument& ini, const QString& section) const {
  TKvMovable::WriteTo(ini, section);
  ini.WriteInteger(section, K("Caption.Position"), CaptionPositionValue());
  ini.WriteString(section, K("XAxis"), AxisPath(XAxis()));
  ini.WriteString(section, K("X"), FloatToInvariantStr(X()));
  ini.WriteString(section, K("YAxis"), AxisPath(YAxis()));
  ini.WriteString(section, K("Y"), FloatToInvariantStr(Y()));
  horizontal_->WriteTo(ini, section + K(".HorizontalMarker"));
  vertical_->WriteTo(ini, section + K(".VerticalMarker"));
}

void TKvCrossHair::ReadFrom(const TIniDocument& ini, const QString& section) {
  TKvMovable::ReadFrom(ini, section);
  SetCaptionPositionValue(ini.ReadInteger(section, K("Caption.Position"), CaptionPositionValue()));
  SetXAxis(StoredAxis(*this, ini.ReadString(section, K("XAxis"))));
  SetYAxis(StoredAxis(*this, ini.ReadString(section, K("YAxis"))));
  SetX(Number(ini.ReadString(section, K("X")), X()));
  SetY(Number(ini.ReadString(section, K("Y")), Y()));
  if (ini.SectionExists(section + K(".HorizontalMarker"))) horizontal_->ReadFrom(ini, section + K(".HorizontalMarker"));
  if (ini.SectionExists(section + K(".VerticalMarker"))) vertical_->ReadFrom(ini, section + K(".VerticalMarker"));
  SyncHelpers();
}

void TKvCrossHair::WriteMarkerToNode(QDomElement& e) const {
  TKvMovable::WriteMarkerToNode(e);
  QDomDocument doc = e.ownerDocument();
  QDomElement at = doc.createElement(K("Location"));
  at.setAttribute(K("XAxis"), AxisPath(XAxis()));
  at.setAttribute(K("X"), FloatToInvariantStr(X()));
  at.setAttribute(K("YAxis"), AxisPath(YAxis()));
  at.setAttribute(K("Y"), FloatToInvariantStr(Y()));
  for (const TKvMovable* m : {static_cast<const TKvMovable*>(horizontal_), static_cast<const TKvMovable*>(vertical_)}) {
    QDomElement helper = doc.createElement(m->Name());
    m->WriteMarkerToNode(helper);
    at.appendChild(helper);
  }
  e.appendChild(at);
}

void TKvCrossHair::ReadFrom(const QDomElement& e) {
  TKvMovable::ReadFrom(e);
  const QDomElement at = e.firstChildElement(K("Location"));
  if (at.isNull()) return;
  SetXAxis(StoredAxis(*this, at.attribute(K("XAxis"))));
  SetYAxis(StoredAxis(*this, at.attribute(K("YAxis"))));
  SetX(Number(at.attribute(K("X")), X()));
  SetY(Number(at.attribute(K("Y")), Y()));
  const QDomElement h = at.firstChildElement(horizontal_->Name()), v = at.firstChildElement(vertical_->Name());
  if (!h.isNull()) horizontal_->ReadFrom(h);
  if (!v.isNull()) vertical_->ReadFrom(v);
  SyncHelpers();
}

}  // namespace tyrne
