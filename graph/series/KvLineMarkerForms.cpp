// The persistence forms of the line markers: the axis and the value of the marker's direction, appended to
// the marker base's forms. Readers set the axis before the value.
#include <QDomDocument>
#include <QDomElement>
#include <QIODevice>
#include <cmath>

#include "base/IniDocument.h"
#include "graph/control/KvFormKeys.h"
#include "graph/foundations/KvStream.h"
#include "graph/foundations/KvStringFunctions.h"
#include "graph/series/KvLineMarker.h"

namespace tyrne {
namespace {

// The keys of the marker's direction: the axis, then the value.
QString AxisKey(bool horizontal) { return horizontal ? Key("YAxis") : Key("XAxis"); }
QString ValueKey(bool horizontal) { return horizontal ? Key("Y") : Key("X"); }

}  // namespace

void TKvLineMarker::WriteTo(QIODevice& stream) const {
  TKvMovable::WriteTo(stream);
  TKvStreamWriter out(stream);
  out.WriteString(AxisPath(ValueAxis()));
  out.WriteDouble(Value());
  out.WriteByte(0);
}

// A stored value that is no finite number keeps the current one.
static void SetStored(TKvLineMarker& m, TKvAxis* axis, double value, bool horizontal) {
  if (horizontal) {
    m.SetYAxis(axis);
    if (std::isfinite(value)) m.SetY(value);
  } else {
    m.SetXAxis(axis);
    if (std::isfinite(value)) m.SetX(value);
  }
}

void TKvLineMarker::ReadFrom(QIODevice& stream) {
  const TReadScope reading(*this);
  TKvMovable::ReadFrom(stream);
  TKvStreamReader in(stream);
  const QString axis = in.ReadString();
  const double value = in.ReadDouble();
  in.ReadByte();
  SetStored(*this, StoredAxis(*this, axis), value, Horizontal());
}

void TKvLineMarker::WriteTo(TIniDocument& ini, const QString& section) const {
  TKvMovable::WriteTo(ini, section);
  const bool h = Horizontal();
  ini.WriteString(section, AxisKey(h), AxisPath(ValueAxis()));
  ini.WriteString(section, ValueKey(h), FloatToInvariantStr(Value()));
}

void TKvLineMarker::ReadFrom(const TIniDocument& ini, const QString& section) {
  const TReadScope reading(*this);
  TKvMovable::ReadFrom(ini, section);
  const bool h = Horizontal();
  const QString t = ini.ReadString(section, ValueKey(h));
  SetStored(*this, StoredAxis(*this, ini.ReadString(section, AxisKey(h))),
            t.isEmpty() ? NAN : InvariantStrToFloat(t), h);
}

void TKvLineMarker::WriteMarkerToNode(QDomElement& e) const {
  TKvMovable::WriteMarkerToNode(e);
  const bool h = Horizontal();
  QDomElement at = e.ownerDocument().createElement(Key("Location"));
  at.setAttribute(AxisKey(h), AxisPath(ValueAxis()));
  at.setAttribute(ValueKey(h), FloatToInvariantStr(Value()));
  e.appendChild(at);
}

void TKvLineMarker::ReadFrom(const QDomElement& e) {
  const TReadScope reading(*this);
  TKvMovable::ReadFrom(e);
  const QDomElement at = e.firstChildElement(Key("Location"));
  if (at.isNull()) return;
  const bool h = Horizontal();
  const QString t = at.attribute(ValueKey(h));
  SetStored(*this, StoredAxis(*this, at.attribute(AxisKey(h))), t.isEmpty() ? NAN : InvariantStrToFloat(t), h);
}

}  // namespace tyrne
