// The persistence forms of the label-with-arrow marker: the arrow, the grips' options and the position,
// appended to the marker base's forms.
#include <QDomDocument>
#include <QDomElement>
#include <QIODevice>
#include <cmath>

#include "base/IniDocument.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvAxisRecord.h"
#include "graph/control/KvFormKeys.h"
#include "graph/foundations/KvArrowSettings.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvStream.h"
#include "graph/foundations/KvStringFunctions.h"
#include "graph/series/KvFinite.h"
#include "graph/series/KvLabelWithArrowMarker.h"

namespace tyrne {
namespace {

// Head sizes are singles: a value beyond their range keeps the current one too.
float FiniteSingle(double v, float current) { return std::isfinite(float(v)) ? float(v) : current; }

}  // namespace

// Shared by the three ReadFrom forms. The axes are set before the coordinates, and X() and Y() are
// read as fallbacks only afterwards, so a rejected coordinate falls back to what the marker holds
// once its axes are in place.
void TKvLabelWithArrowMarker::SetStoredPosition(const QString& xAxis, double x, const QString& yAxis, double y) {
  SetXAxis(StoredAxis(*this, xAxis));
  SetYAxis(StoredAxis(*this, yAxis));
  SetX(Finite(x, X()));
  SetY(Finite(y, Y()));
}

// The binary form carries no names or tags: the order and width of these fields are the format,
// and the stream ReadFrom must take them in exactly this sequence, after the base's part. Head
// sizes go out as singles, the position as doubles.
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
  // Non-zero tells the reader that two more bytes follow: the dragging options and a filler.
  out.WriteByte(1);
  out.WriteByte(quint8(DraggingOptions & AllOptions));
  out.WriteByte(0);
}

// The base part comes first, as it was written first. The scope object lives until the function
// returns, so the base's read, the setters and the early return below all run inside it.
void TKvLabelWithArrowMarker::ReadFrom(QIODevice& stream) {
  const TReadScope reading(*this);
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
  // Each value is read in a statement of its own: C++ leaves the evaluation order of call
  // arguments open, so reads placed inside the SetStoredPosition call could take the fields in the
  // wrong order.
  const QString xAxis = in.ReadString();
  const QString yAxis = in.ReadString();
  const double x = in.ReadDouble();
  const double y = in.ReadDouble();
  SetStoredPosition(xAxis, x, yAxis, y);
  // A zero ends the record here, and DraggingOptions keeps its current value.
  if (in.ReadByte() == 0) return;
  DraggingOptions = in.ReadByte() & AllOptions;
  // The filler byte is read and dropped, so that the stream stands right behind this record for
  // whatever is read next.
  in.ReadByte();
}

// The arrow's values share the marker's section, told apart by the "Arrow." prefix. Numbers are
// written as invariant text, so the file does not depend on the locale. The keys must match those
// of the ini ReadFrom.
void TKvLabelWithArrowMarker::WriteTo(TIniDocument& ini, const QString& section) const {
  TKvMovable::WriteTo(ini, section);
  const TKvArrowSettings& a = *Arrow();
  ini.WriteBool(section, Key("HoverGrips"), HoverGrips);
  ini.WriteInteger(section, Key("DraggingOptions"), DraggingOptions);
  ini.WriteBool(section, Key("Arrow.Visible"), a.Visible());
  ini.WriteString(section, Key("Arrow.PointLength"), FloatToInvariantStr(a.PointLength()));
  ini.WriteString(section, Key("Arrow.InnerLength"), FloatToInvariantStr(a.InnerLength()));
  ini.WriteString(section, Key("Arrow.PointHeight"), FloatToInvariantStr(a.PointHeight()));
  ini.WriteInteger(section, Key("Arrow.DeltaX"), arrowDeltaX_);
  ini.WriteInteger(section, Key("Arrow.DeltaY"), arrowDeltaY_);
  ini.WriteInteger(section, Key("Arrow.BentLength"), bentLength_);
  ini.WriteString(section, Key("XAxis"), AxisPath(XAxis()));
  ini.WriteString(section, Key("X"), FloatToInvariantStr(X()));
  ini.WriteString(section, Key("YAxis"), AxisPath(YAxis()));
  ini.WriteString(section, Key("Y"), FloatToInvariantStr(Y()));
}

// Each entry is read with the marker's current value as its default, so an incomplete section
// changes just what it names.
void TKvLabelWithArrowMarker::ReadFrom(const TIniDocument& ini, const QString& section) {
  const TReadScope reading(*this);
  TKvMovable::ReadFrom(ini, section);
  TKvArrowSettings& a = *Arrow();
  // Empty text keeps the current value: with a point length of 10 and no text for it, 10 is set
  // again.
  const auto number = [&](const char* key, double current) {
    const QString t = ini.ReadString(section, Key(key));
    return t.isEmpty() ? current : Finite(InvariantStrToFloat(t), current);
  };
  HoverGrips = ini.ReadBool(section, Key("HoverGrips"), HoverGrips);
  DraggingOptions = ini.ReadInteger(section, Key("DraggingOptions"), DraggingOptions) & AllOptions;
  a.SetVisible(ini.ReadBool(section, Key("Arrow.Visible"), a.Visible()));
  // Two checks, for two ranges: 1e39 is finite as a double and passes the first, but is infinite
  // as a single (the limit is about 3.4e38), so FiniteSingle keeps the current length.
  a.SetPointLength(FiniteSingle(number("Arrow.PointLength", a.PointLength()), a.PointLength()));
  a.SetInnerLength(FiniteSingle(number("Arrow.InnerLength", a.InnerLength()), a.InnerLength()));
  a.SetPointHeight(FiniteSingle(number("Arrow.PointHeight", a.PointHeight()), a.PointHeight()));
  SetArrowDeltaX(ini.ReadInteger(section, Key("Arrow.DeltaX"), arrowDeltaX_));
  SetArrowDeltaY(ini.ReadInteger(section, Key("Arrow.DeltaY"), arrowDeltaY_));
  SetBentLength(ini.ReadInteger(section, Key("Arrow.BentLength"), bentLength_));
  // The defaults are evaluated before the call, hence before an axis changes: a missing X is set
  // again to the value held under the old axis. Lookup goes by key, so the argument order does not
  // matter here, unlike in the stream form.
  SetStoredPosition(ini.ReadString(section, Key("XAxis"), AxisPath(XAxis())), number("X", X()),
                    ini.ReadString(section, Key("YAxis"), AxisPath(YAxis())), number("Y", Y()));
}

// The base runs first because the "Properties" element extended here is looked up, not created.
void TKvLabelWithArrowMarker::WriteMarkerToNode(QDomElement& e) const {
  TKvMovable::WriteMarkerToNode(e);
  QDomDocument doc = e.ownerDocument();
  // A QDomElement is a handle to a shared node: attributes set on p land in the tree under e
  // without appending it again.
  QDomElement p = e.firstChildElement(Key("Properties"));
  p.setAttribute(Key("HoverGrips"), XmlBoolText(HoverGrips));
  p.setAttribute(Key("DraggingOptions"), QString::number(DraggingOptions));
  const TKvArrowSettings& a = *Arrow();
  // A new element belongs to the document but has no place in the tree until appendChild.
  QDomElement arrow = doc.createElement(Key("Arrow"));
  arrow.setAttribute(Key("Visible"), XmlBoolText(a.Visible()));
  arrow.setAttribute(Key("PointLength"), FloatToInvariantStr(a.PointLength()));
  arrow.setAttribute(Key("InnerLength"), FloatToInvariantStr(a.InnerLength()));
  arrow.setAttribute(Key("PointHeight"), FloatToInvariantStr(a.PointHeight()));
  arrow.setAttribute(Key("DeltaX"), QString::number(arrowDeltaX_));
  arrow.setAttribute(Key("DeltaY"), QString::number(arrowDeltaY_));
  arrow.setAttribute(Key("BentLength"), QString::number(bentLength_));
  e.appendChild(arrow);
  QDomElement at = doc.createElement(Key("Location"));
  at.setAttribute(Key("XAxis"), AxisPath(XAxis()));
  at.setAttribute(Key("X"), FloatToInvariantStr(X()));
  at.setAttribute(Key("YAxis"), AxisPath(YAxis()));
  at.setAttribute(Key("Y"), FloatToInvariantStr(Y()));
  e.appendChild(at);
}

// Missing attributes keep the current numbers and options, and a missing "Arrow" or "Location"
// element leaves that whole group untouched.
void TKvLabelWithArrowMarker::ReadFrom(const QDomElement& e) {
  const TReadScope reading(*this);
  TKvMovable::ReadFrom(e);
  const auto number = [](const QDomElement& from, const char* key, double current) {
    const QString t = from.attribute(Key(key));
    return t.isEmpty() ? current : Finite(InvariantStrToFloat(t), current);
  };
  // Only absent or empty text keeps the current value; other text goes to InvariantTextInt as it
  // is.
  const auto integer = [](const QDomElement& from, const char* key, int current) {
    const QString t = from.attribute(Key(key));
    return t.isEmpty() ? current : InvariantTextInt(t);
  };
  const QDomElement p = e.firstChildElement(Key("Properties"));
  // No null check is needed for p: attribute() on a null element gives empty text, which leads to
  // the current values.
  HoverGrips = XmlTextBool(p.attribute(Key("HoverGrips")), HoverGrips);
  DraggingOptions = integer(p, "DraggingOptions", DraggingOptions) & AllOptions;
  TKvArrowSettings& a = *Arrow();
  const QDomElement arrow = e.firstChildElement(Key("Arrow"));
  if (!arrow.isNull()) {
    a.SetVisible(XmlTextBool(arrow.attribute(Key("Visible")), a.Visible()));
    a.SetPointLength(FiniteSingle(number(arrow, "PointLength", a.PointLength()), a.PointLength()));
    a.SetInnerLength(FiniteSingle(number(arrow, "InnerLength", a.InnerLength()), a.InnerLength()));
    a.SetPointHeight(FiniteSingle(number(arrow, "PointHeight", a.PointHeight()), a.PointHeight()));
    SetArrowDeltaX(integer(arrow, "DeltaX", arrowDeltaX_));
    SetArrowDeltaY(integer(arrow, "DeltaY", arrowDeltaY_));
    SetBentLength(integer(arrow, "BentLength", bentLength_));
  }
  const QDomElement at = e.firstChildElement(Key("Location"));
  // The axis attributes have no fallback to the current axes, unlike in the ini form. Without this
  // test a node lacking "Location" would have its axes looked up from empty text.
  if (!at.isNull())
    SetStoredPosition(at.attribute(Key("XAxis")), number(at, "X", X()), at.attribute(Key("YAxis")), number(at, "Y", Y()));
}

}  // namespace tyrne
