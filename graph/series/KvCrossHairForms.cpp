// The persistence forms of the cross hair: the axes and the point, then both helpers' own forms. In the XML
// form each helper writes its contents into an element of its own name inside "Location", so that a
// reader tells them apart.
#include <QDomDocument>
#include <QDomElement>
#include <QIODevice>
#include <cmath>

#include "base/IniDocument.h"
#include "graph/control/KvFormKeys.h"
#include "graph/foundations/KvStream.h"
#include "graph/foundations/KvStringFunctions.h"
#include "graph/series/KvCrossHair.h"
#include "graph/series/KvFinite.h"

namespace tyrne {
namespace {

// An empty text or a number that is not finite leaves the current value, so a missing entry
// changes nothing.
double Number(const QString& t, double current) { return t.isEmpty() ? current : Finite(InvariantStrToFloat(t), current); }

}  // namespace

// The binary layout has no keys, so ReadFrom must take the fields in exactly this order: base
// record, quadrant, both axis paths, X, Y, then the helpers between two marker bytes.
void TKvCrossHair::WriteTo(QIODevice& stream) const {
  TKvMovable::WriteTo(stream);
  TKvStreamWriter out(stream);
  out.WriteByte(quint8(CaptionPositionValue()));
  out.WriteString(AxisPath(XAxis()));
  out.WriteString(AxisPath(YAxis()));
  out.WriteDouble(X());
  out.WriteDouble(Y());
  // Says that both helpers' records follow; the reader skips them when it finds 0 here.
  out.WriteByte(1);
  horizontal_->WriteTo(stream);
  vertical_->WriteTo(stream);
  // Closes the helper block. The reader consumes this byte without looking at its value.
  out.WriteByte(0);
}

void TKvCrossHair::ReadFrom(QIODevice& stream) {
  const TReadScope reading(*this);
  TKvMovable::ReadFrom(stream);
  TKvStreamReader in(stream);
  // The fields are read in stream order into locals first and applied afterwards.
  const int quadrant = in.ReadByte();
  const QString xAxis = in.ReadString(), yAxis = in.ReadString();
  const double x = in.ReadDouble(), y = in.ReadDouble();
  SetXAxis(StoredAxis(*this, xAxis));
  SetYAxis(StoredAxis(*this, yAxis));
  // A stored coordinate that is not finite is dropped in favour of the current one.
  SetX(Finite(x, X()));
  SetY(Finite(y, Y()));
  SetCaptionPositionValue(quadrant);
  if (in.ReadByte() != 0) {
    horizontal_->ReadFrom(stream);
    vertical_->ReadFrom(stream);
    // Takes the closing byte, so that whatever is read next from the stream starts at its own
    // first byte. It is present only after a helper block.
    in.ReadByte();
  }
  // Runs after the helpers have read their own forms, so the cross hair's axes, point, line,
  // clipping and visibility win over whatever those forms held.
  SyncHelpers();
}

void TKvCrossHair::WriteTo(TIniDocument& ini, const QString& section) const {
  TKvMovable::WriteTo(ini, section);
  ini.WriteInteger(section, Key("Caption.Position"), CaptionPositionValue());
  ini.WriteString(section, Key("XAxis"), AxisPath(XAxis()));
  ini.WriteString(section, Key("X"), FloatToInvariantStr(X()));
  ini.WriteString(section, Key("YAxis"), AxisPath(YAxis()));
  ini.WriteString(section, Key("Y"), FloatToInvariantStr(Y()));
  // The helpers' sections are named by fixed keys appended to this section's name, unlike the XML
  // form, which goes by the components' names.
  horizontal_->WriteTo(ini, section + Key(".HorizontalMarker"));
  vertical_->WriteTo(ini, section + Key(".VerticalMarker"));
}

void TKvCrossHair::ReadFrom(const TIniDocument& ini, const QString& section) {
  const TReadScope reading(*this);
  TKvMovable::ReadFrom(ini, section);
  // The current quadrant is the default, and SetCaptionPositionValue drops a number outside the
  // enum's range.
  SetCaptionPositionValue(ini.ReadInteger(section, Key("Caption.Position"), CaptionPositionValue()));
  SetXAxis(StoredAxis(*this, ini.ReadString(section, Key("XAxis"))));
  SetYAxis(StoredAxis(*this, ini.ReadString(section, Key("YAxis"))));
  SetX(Number(ini.ReadString(section, Key("X")), X()));
  SetY(Number(ini.ReadString(section, Key("Y")), Y()));
  // A helper without a section of its own keeps its settings and gets only what SyncHelpers
  // copies.
  if (ini.SectionExists(section + Key(".HorizontalMarker"))) horizontal_->ReadFrom(ini, section + Key(".HorizontalMarker"));
  if (ini.SectionExists(section + Key(".VerticalMarker"))) vertical_->ReadFrom(ini, section + Key(".VerticalMarker"));
  SyncHelpers();
}

void TKvCrossHair::WriteMarkerToNode(QDomElement& e) const {
  TKvMovable::WriteMarkerToNode(e);
  QDomDocument doc = e.ownerDocument();
  QDomElement at = doc.createElement(Key("Location"));
  at.setAttribute(Key("XAxis"), AxisPath(XAxis()));
  at.setAttribute(Key("X"), FloatToInvariantStr(X()));
  at.setAttribute(Key("YAxis"), AxisPath(YAxis()));
  at.setAttribute(Key("Y"), FloatToInvariantStr(Y()));
  for (const TKvMovable* m : {static_cast<const TKvMovable*>(horizontal_), static_cast<const TKvMovable*>(vertical_)}) {
    // ReadFrom looks the element up by the same Name(), so a helper must carry the same name when
    // writing and reading.
    QDomElement helper = doc.createElement(m->Name());
    m->WriteMarkerToNode(helper);
    at.appendChild(helper);
  }
  e.appendChild(at);
}

void TKvCrossHair::ReadFrom(const QDomElement& e) {
  const TReadScope reading(*this);
  TKvMovable::ReadFrom(e);
  const QDomElement at = e.firstChildElement(Key("Location"));
  // Without the element the axes, the point and the helpers' own settings stay as they are.
  if (at.isNull()) return;
  SetXAxis(StoredAxis(*this, at.attribute(Key("XAxis"))));
  SetYAxis(StoredAxis(*this, at.attribute(Key("YAxis"))));
  SetX(Number(at.attribute(Key("X")), X()));
  SetY(Number(at.attribute(Key("Y")), Y()));
  // Only direct children of the location element are searched, and a helper that is not found
  // there is left alone.
  const QDomElement h = at.firstChildElement(horizontal_->Name()), v = at.firstChildElement(vertical_->Name());
  if (!h.isNull()) horizontal_->ReadFrom(h);
  if (!v.isNull()) vertical_->ReadFrom(v);
  SyncHelpers();
}

}  // namespace tyrne
