// The persistence forms of the label-with-arrow marker: the arrow, the grips' options and the position,
// appended to the marker base's forms.
#include <QDomDocument>
#include <QDomElement>
#include <QIODevice>
#include <cmath>

#include "base/IniDocument.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvAxisRecord.h"
#include "graph/foundations/KvArrowSettings.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvStream.h"
#include "graph/foundations/KvStringFunctions.h"
#include "graph/series/KvLabelWithArrowMarker.h"

namespace tyrne {
namespace {

QString K(const char* key) { return QString::fromLatin1(key); }

double Finite(double v, double current) { return std::isfinite(v) ? v : current; }
// Head sizes are singles: a value beyond their range keeps the current one too.
float FiniteSingle(double v, float current) { return std::isfinite(float(v)) ? float(v) : current; }

}  // namespace

void TKvLabelWithArrowMarker::SetStoredPosition(const QString& xAxis, double x, const QString& yAxis, double y) {
  SetXAxis(StoredAxis(*this, xAxis));
  SetYAxis(StoredAxis(*this, yAxis));
  SetX(Finite(x, X()));
  SetY(Finite(y, Y()));
}

void TKvLabelWithArrowMarker::WriteTo(QIODevice& stream) const {
  TKvMovable::WriteTo(stream);
  TKvStreamWriter out(stream);
  const TKvArrowSettings& a = *Arrow();
  out.WriteSingle(a.PointLength());
  out.WriteSingle(a.InnerLength());
  out.WriteSingle(a.PointHeight());
  out.WriteInt32(arrowDeltaX_);
  out.WriteInt32(arrowDeltaY_);
  out.WriteInt32(bentLength_);
  out.WriteBool(HoverGrips);
  out.WriteString(AxisPath(XAxis()));
  out.WriteString(AxisPath(YAxis()));
  out.WriteDouble(X());
  out.WriteDouble(Y());
  out.WriteByte(1);
  out.WriteByte(quint8(DraggingOptions & AllOptions));
  out.WriteByte(0);
}

void TKvLabelWithArrowMarker::ReadFrom(QIODevice& stream) {
  TKvMovable::ReadFrom(stream);
  TKvStreamReader in(stream);
  TKvArrowSettings& a = *Arrow();
  a.SetPointLength(FiniteSingle(in.ReadSingle(), a.PointLength()));
  a.SetInnerLength(FiniteSingle(in.ReadSingle(), a.InnerLength()));
  a.SetPointHeight(FiniteSingle(in.ReadSingle(), a.PointHeight()));
  SetArrowDeltaX(in.ReadInt32());
  SetArrowDeltaY(in.ReadInt32());
  SetBentLength(in.ReadInt32());
  HoverGrips = in.ReadBool();
  const QString xAxis = in.ReadString();
  const QString yAxis = in.ReadString();
  const double x = in.ReadDouble();
  const double y = in.ReadDouble();
  SetStoredPosition(xAxis, x, yAxis, y);
  if (in.ReadByte() == 0) return;
  DraggingOptions = in.ReadByte() & AllOptions;
  in.ReadByte();
}

void TKvLabelWithArrowMarker::WriteTo(TIniDocument& ini, const QString& section) const {
  TKvMovable::WriteTo(ini, section);
  const TKvArrowSettings& a = *Arrow();
  ini.WriteBool(section, K("HoverGrips"), HoverGrips);
  ini.WriteInteger(section, K("DraggingOptions"), DraggingOptions);
  ini.WriteBool(section, K("Arrow.Visible"), a.Visible());
  ini.WriteString(section, K("Arrow.PointLength"), FloatToInvariantStr(a.PointLength()));
  ini.WriteString(section, K("Arrow.InnerLength"), FloatToInvariantStr(a.InnerLength()));
  ini.WriteString(section, K("Arrow.PointHeight"), FloatToInvariantStr(a.PointHeight()));
  ini.WriteInteger(section, K("Arrow.DeltaX"), arrowDeltaX_);
  ini.WriteInteger(section, K("Arrow.DeltaY"), arrowDeltaY_);
  ini.WriteInteger(section, K("Arrow.BentLength"), bentLength_);
  ini.WriteString(section, K("XAxis"), AxisPath(XAxis()));
  ini.WriteString(section, K("X"), FloatToInvariantStr(X()));
  ini.WriteString(section, K("YAxis"), AxisPath(YAxis()));
  ini.WriteString(section, K("Y"), FloatToInvariantStr(Y()));
}

void TKvLabelWithArrowMarker::ReadFrom(const TIniDocument& ini, const QString& section) {
  TKvMovable::ReadFrom(ini, section);
  TKvArrowSettings& a = *Arrow();
  const auto number = [&](const char* key, double current) {
    const QString t = ini.ReadString(section, K(key));
    return t.isEmpty() ? current : Finite(InvariantStrToFloat(t), current);
  };
  HoverGrips = ini.ReadBool(section, K("HoverGrips"), HoverGrips);
  DraggingOptions = ini.ReadInteger(section, K("DraggingOptions"), DraggingOptions) & AllOptions;
  a.SetVisible(ini.ReadBool(section, K("Arrow.Visible"), a.Visible()));
  a.SetPointLength(FiniteSingle(number("Arrow.PointLength", a.PointLength()), a.PointLength()));
  a.SetInnerLength(FiniteSingle(number("Arrow.InnerLength", a.InnerLength()), a.InnerLength()));
  a.SetPointHeight(FiniteSingle(number("Arrow.PointHeight", a.PointHeight()), a.PointHeight()));
  SetArrowDeltaX(ini.ReadInteger(section, K("Arrow.DeltaX"), arrowDeltaX_));
  SetArrowDeltaY(ini.ReadInteger(section, K("Arrow.DeltaY"), arrowDeltaY_));
  SetBentLength(ini.ReadInteger(section, K("Arrow.BentLength"), bentLength_));
  SetStoredPosition(ini.ReadString(section, K("XAxis"), AxisPath(XAxis())), number("X", X()),
                    ini.ReadString(section, K("YAxis"), AxisPath(YAxis())), number("Y", Y()));
}

void TKvLabelWithArrowMarker::WriteMarkerToNode(QDomElement& e) const {
  TKvMovable::WriteMarkerToNode(e);
  QDomDocument doc = e.ownerDocument();
  QDomElement p = e.firstChildElement(K("Properties"));
  p.setAttribute(K("HoverGrips"), XmlBoolText(HoverGrips));
  p.setAttribute(K("DraggingOptions"), QString::number(DraggingOptions));
  const TKvArrowSettings& a = *Arrow();
  QDomElement arrow = doc.createElement(K("Arrow"));
  arrow.setAttribute(K("Visible"), XmlBoolText(a.Visible()));
  arrow.setAttribute(K("PointLength"), FloatToInvariantStr(a.PointLength()));
  arrow.setAttribute(K("InnerLength"), FloatToInvariantStr(a.InnerLength()));
  arrow.setAttribute(K("PointHeight"), FloatToInvariantStr(a.PointHeight()));
  arrow.setAttribute(K("DeltaX"), QString::number(arrowDeltaX_));
  arrow.setAttribute(K("DeltaY"), QString::number(arrowDeltaY_));
  arrow.setAttribute(K("BentLength"), QString::number(bentLength_));
  e.appendChild(arrow);
  QDomElement at = doc.createElement(K("Location"));
  at.setAttribute(K("XAxis"), AxisPath(XAxis()));
  at.setAttribute(K("X"), FloatToInvariantStr(X()));
  at.setAttribute(K("YAxis"), AxisPath(YAxis()));
  at.setAttribute(K("Y"), FloatToInvariantStr(Y()));
  e.appendChild(at);
}

void TKvLabelWithArrowMarker::ReadFrom(const QDomElement& e) {
  TKvMovable::ReadFrom(e);
  const auto number = [](const QDomElement& from, const char* key, double current) {
    const QString t = from.attribute(K(key));
    return t.isEmpty() ? current : Finite(InvariantStrToFloat(t), current);
  };
  const auto integer = [](const QDomElement& from, const char* key, int current) {
    const QString t = from.attribute(K(key));
    return t.isEmpty() ? current : InvariantTextInt(t);
  };
  const QDomElement p = e.firstChildElement(K("Properties"));
  HoverGrips = XmlTextBool(p.attribute(K("HoverGrips")), HoverGrips);
  DraggingOptions = integer(p, "DraggingOptions", DraggingOptions) & AllOptions;
  TKvArrowSettings& a = *Arrow();
  const QDomElement arrow = e.firstChildElement(K("Arrow"));
  if (!arrow.isNull()) {
    a.SetVisible(XmlTextBool(arrow.attribute(K("Visible")), a.Visible()));
    a.SetPointLength(FiniteSingle(number(arrow, "PointLength", a.PointLength()), a.PointLength()));
    a.SetInnerLength(FiniteSingle(number(arrow, "InnerLength", a.InnerLength()), a.InnerLength()));
    a.SetPointHeight(FiniteSingle(number(arrow, "PointHeight", a.PointHeight()), a.PointHeight()));
    SetArrowDeltaX(integer(arrow, "DeltaX", arrowDeltaX_));
    SetArrowDeltaY(integer(arrow, "DeltaY", arrowDeltaY_));
    SetBentLength(integer(arrow, "BentLength", bentLength_));
  }
  const QDomElement at = e.firstChildElement(K("Location"));
  if (!at.isNull())
    SetStoredPosition(at.attribute(K("XAxis")), number(at, "X", X()), at.attribute(K("YAxis")), number(at, "Y", Y()));
}

}  // namespace tyrne
