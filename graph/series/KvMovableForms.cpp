// The persistence forms of the marker base: binary stream, XML element and INI section. Paths to axes and
// series resolve only inside the marker's own owner tree and must name the expected class. The caption
// box spacing and rounding follow the locale's decimal separator in the INI and XML forms.
#include <QDomDocument>
#include <QDomElement>
#include <QIODevice>
#include <cmath>

#include "base/FormatSettings.h"
#include "base/IniDocument.h"
#include "base/NumberText.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvAxisRecord.h"
#include "graph/control/KvFormKeys.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvIOFont.h"
#include "graph/foundations/KvIOStyles.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvStream.h"
#include "graph/foundations/KvStringFunctions.h"
#include "graph/series/KvCustomSeries.h"
#include "graph/series/KvMovable.h"

namespace tyrne {
namespace {

// Locale numbers of the caption box spacing and rounding.
QString LocaleFloat(double v) {
  // The invariant text carries a point, and only that character is swapped, so 2.5 becomes 2,5
  // where the locale writes a comma. LocaleFloatValue takes either form back.
  QString s = FloatToInvariantStr(v);
  return s.replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
}

// Read with either separator: a file written under another locale reads the same.
float LocaleFloatValue(const QString& text, float current) {
  // A missing key or attribute arrives here as empty text, so the present value stays. Text that
  // is there but cannot be parsed raises instead of being passed over.
  if (text.isEmpty()) return current;
  double v = 0;
  if (!TryStrToFloatEitherSeparator(text, v))
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
  // Text that parses to an infinity or NaN counts as missing too: the present value stays and
  // nothing is raised.
  return std::isfinite(v) ? float(v) : current;
}

// The second child element of that name (the caption box frame follows the marker line), wrapped so that
// the line readers find it as the first.
QDomElement SecondChild(const QDomElement& e, const QString& name) {
  // With no element of that name, or just one, `second` is null and the returned wrapper stays
  // without children; ReadFrom tests for that before it reads the frame.
  const QDomElement first = e.firstChildElement(name);
  const QDomElement second = first.isNull() ? QDomElement() : first.nextSiblingElement(name);
  QDomDocument doc;
  QDomElement wrap = doc.createElement(Key("W"));
  doc.appendChild(wrap);
  // QDom ties a node to its document, so the element is deep-copied into the wrapper's own
  // document first; the source tree is left as it was.
  if (!second.isNull()) wrap.appendChild(doc.importNode(second, true));
  return wrap;
}

}  // namespace

// The component a stored path names inside the marker's owner tree, of the expected class; an unknown
// path gives none.
template <class T>
static T* ResolveStored(const TComponent& self, const QString& path, const char* what) {
  // There are three outcomes: a path that resolves to nothing gives null, a component of class T
  // is returned, and one of another class raises EStreamError. Callers have to accept null but can
  // rely on the class.
  TComponent* c = ResolveInOwnTree(self, path);
  if (!c) return nullptr;
  auto* t = qobject_cast<T*>(c);
  if (!t)
    throw EStreamError(QStringLiteral("The stored %1 \"%2\" names a %3").arg(QLatin1String(what), path, c->ClassName()));
  return t;
}

// Null when the path resolves to nothing; a component that is no axis raises EStreamError with the
// word "axis" in its message.
TKvAxis* TKvMovable::StoredAxis(const TComponent& self, const QString& path) {
  return ResolveStored<TKvAxis>(self, path, "axis");
}

// Counterpart of StoredAxis: no axis is stored as an empty path.
QString TKvMovable::AxisPath(const TKvAxis* axis) { return axis ? ComponentFullName(axis) : QString(); }

// ---- stream

void TKvMovable::WriteTo(QIODevice& stream) const {
  // The record holds no field names, so position is all that tells the fields apart. ReadFrom must
  // take the same types in the same order; a field added or moved on one side shifts everything
  // after it.
  TKvStreamWriter out(stream);
  out.WriteString(ClassName());
  out.WriteString(ComponentFullName(this));
  out.WriteBool(visible_);
  out.WriteString(Hint);
  for (bool b : {ParentShowHint, ShowHint, clipToData_, MouseDrag}) out.WriteBool(b);
  // The key bits go out low byte first: 0x0104 is written as 0x04, then 0x01, and ReadFrom
  // rebuilds it as 0x04 | (0x01 << 8).
  out.WriteByte(quint8(StartMovingKeys.Bits & 0xFF));
  out.WriteByte(quint8(StartMovingKeys.Bits >> 8));
  out.WriteString(snappedSeries_ ? ComponentFullName(snappedSeries_) : QString());
  out.WriteInt32(qint32(ForeColor()));
  WriteSimpleLineSettingsToStream(stream, *line_);
  // A non-zero byte announces that the font and caption part follows; ReadFrom stops at a zero
  // here. The bytes before the snapped index and before the box settings work the same way.
  out.WriteByte(1);
  WriteFontToStream(stream, *font_);
  out.WriteString(EscapeLineBreaks(Caption()));
  out.WriteBool(captionVisible_);
  out.WriteBool(captionVertical_);
  out.WriteInt32(captionDeltaX_);
  out.WriteInt32(captionDeltaY_);
  // This byte exists just for classes where CaptionPositionInBaseRecord() is true. ReadFrom asks
  // the same question, and both answers must agree or the rest of the record is read one byte off.
  if (CaptionPositionInBaseRecord()) out.WriteByte(quint8(CaptionPositionValue()));
  out.WriteByte(1);
  out.WriteInt32(snappedIdx_);
  out.WriteByte(1);
  out.WriteInt32(qint32(backColor_));
  WriteGradientSettingsToStream(stream, *backGradient_);
  WriteLineSettingsToStream(stream, *backFrame_);
  for (bool b : {backRaised_, backLowered_, backShadow_}) out.WriteBool(b);
  out.WriteSingle(spaceToBorder_);
  out.WriteSingle(rounding_);
  out.WriteByte(0);
}

void TKvMovable::ReadFrom(QIODevice& stream) {
  // The scope object lives until the method is left, so it spans the setters below and also ends
  // on the early returns and when a read raises.
  const TReadScope reading(*this);
  TKvStreamReader in(stream);
  in.ReadString();  // class name and path: the reader of the graph used them
  in.ReadString();
  SetVisible(in.ReadBool());
  Hint = in.ReadString();
  ParentShowHint = in.ReadBool();
  ShowHint = in.ReadBool();
  SetClipToData(in.ReadBool());
  MouseDrag = in.ReadBool();
  // The low byte is read in a statement of its own: C++ leaves the evaluation order of the two
  // operands of | open, so two reads in one expression could swap the bytes.
  const int low = in.ReadByte();
  StartMovingKeys.Bits = std::uint16_t(low | (in.ReadByte() << 8));
  const QString series = in.ReadString();
  // A path that resolves to nothing hands null to the setter. A component of another class raises
  // here, with the properties read so far already changed.
  SetSnappedSeries(ResolveStored<TKvCustomSeries>(*this, series, "snapped series"));
  SetForeColor(TKvColor(in.ReadInt32()));
  ReadSimpleLineSettingsFromStream(stream, *line_);
  // A zero ends the record early: font, caption, snapped index and box settings keep what they
  // had.
  if (in.ReadByte() == 0) return;
  ReadFontFromStream(stream, *font_);
  SetCaption(UnescapeLineBreaks(in.ReadString()));
  SetCaptionVisible(in.ReadBool());
  SetCaptionVertical(in.ReadBool());
  SetCaptionDeltaX(in.ReadInt32());
  SetCaptionDeltaY(in.ReadInt32());
  if (CaptionPositionInBaseRecord()) SetCaptionPositionValue(in.ReadByte());
  // The index goes straight into the field, after the series has been set. Anything below -1 is
  // raised to -1, so -7 becomes -1. A zero byte skips the index and the box part alike.
  if (in.ReadByte() != 0) snappedIdx_ = std::max(-1, int(in.ReadInt32()));
  else return;
  // A zero leaves the caption box as it is, with the index above already taken over.
  if (in.ReadByte() == 0) return;
  SetCaptionBackColor(TKvColor(in.ReadInt32()));
  ReadGradientSettingsFromStream(stream, *backGradient_);
  ReadLineSettingsFromStream(stream, *backFrame_);
  SetCaptionBackRaised(in.ReadBool());
  SetCaptionBackLowered(in.ReadBool());
  SetCaptionBackShadow(in.ReadBool());
  SetCaptionBackSpaceToBorder(in.ReadSingle());
  SetCaptionBackRounding(in.ReadSingle());
  in.ReadByte();  // closing byte
}

// ---- INI

void TKvMovable::WriteTo(TIniDocument& ini, const QString& section) const {
  // Entries are found by key, so their order does not matter in this form, but a key must be
  // spelled as in ReadFrom. Type and Name are not read back there.
  ini.WriteString(section, Key("Type"), ClassName());
  ini.WriteString(section, Key("Name"), ComponentFullName(this));
  ini.WriteBool(section, Key("Visible"), visible_);
  ini.WriteBool(section, Key("ParentShowHint"), ParentShowHint);
  ini.WriteBool(section, Key("ShowHint"), ShowHint);
  ini.WriteBool(section, Key("ClipToData"), clipToData_);
  ini.WriteBool(section, Key("MouseDrag"), MouseDrag);
  ini.WriteString(section, Key("Hint"), Hint);
  ini.WriteInteger(section, Key("StartMovingKeys"), ShiftStateToInt(StartMovingKeys));
  ini.WriteString(section, Key("SnappedSeries"), snappedSeries_ ? ComponentFullName(snappedSeries_) : QString());
  ini.WriteString(section, Key("ForeColor"), ARGBToString(ForeColor(), false));
  WriteSimpleLineSettingsToIni(ini, section, Key("Line"), *line_);
  ini.WriteString(section, Key("Caption"), EscapeLineBreaks(Caption()));
  ini.WriteBool(section, Key("Caption.Visible"), captionVisible_);
  ini.WriteBool(section, Key("Caption.Vertical"), captionVertical_);
  ini.WriteInteger(section, Key("Caption.DeltaX"), captionDeltaX_);
  ini.WriteInteger(section, Key("Caption.DeltaY"), captionDeltaY_);
  if (CaptionPositionInBaseRecord()) ini.WriteInteger(section, Key("Caption.Position"), CaptionPositionValue());
  WriteFontToIni(ini, section, Key("Font"), *font_);
  ini.WriteString(section, Key("Caption.BackColor"), ARGBToString(backColor_, false));
  WriteGradientSettingsToIni(ini, section, Key("Caption.BackGradient"), *backGradient_);
  WriteLineSettingsToIni(ini, section, Key("Caption.BackFrame"), *backFrame_);
  ini.WriteBool(section, Key("Caption.BackRaised"), backRaised_);
  ini.WriteBool(section, Key("Caption.BackLowered"), backLowered_);
  ini.WriteBool(section, Key("Caption.BackShadow"), backShadow_);
  // These two keys begin with "CaptionBack.", unlike the "Caption.Back" keys above. ReadFrom uses
  // the same spelling; changed on one side only, the stored numbers would no longer be found and
  // the present ones would stay.
  ini.WriteString(section, Key("CaptionBack.SpaceToBorder"), LocaleFloat(spaceToBorder_));
  ini.WriteString(section, Key("CaptionBack.Rounding"), LocaleFloat(rounding_));
}

void TKvMovable::ReadFrom(const TIniDocument& ini, const QString& section) {
  const TReadScope reading(*this);
  // The helpers pass the present value down as the default, so a section that lacks a key leaves
  // that setting unchanged. The snapped series is the exception below.
  const auto flag = [&](const char* key, bool current) { return ini.ReadBool(section, Key(key), current); };
  const auto number = [&](const char* key, int current) { return ini.ReadInteger(section, Key(key), current); };
  const auto text = [&](const char* key, const QString& current) { return ini.ReadString(section, Key(key), current); };
  SetVisible(flag("Visible", visible_));
  ParentShowHint = flag("ParentShowHint", ParentShowHint);
  ShowHint = flag("ShowHint", ShowHint);
  SetClipToData(flag("ClipToData", clipToData_));
  MouseDrag = flag("MouseDrag", MouseDrag);
  Hint = text("Hint", Hint);
  StartMovingKeys = IntToShiftState(number("StartMovingKeys", ShiftStateToInt(StartMovingKeys)));
  // Without the key: no series.
  SetSnappedSeries(ResolveStored<TKvCustomSeries>(*this, text("SnappedSeries", {}), "snapped series"));
  SetForeColor(StringToARGB(text("ForeColor", ARGBToString(ForeColor(), true))));
  ReadSimpleLineSettingsFromIni(ini, section, Key("Line"), *line_);
  // The present caption is escaped before it serves as the default, since the result is unescaped
  // in either case. Passed raw, a caption containing an escape sequence as plain text would come
  // back altered.
  SetCaption(UnescapeLineBreaks(text("Caption", EscapeLineBreaks(Caption()))));
  SetCaptionVisible(flag("Caption.Visible", captionVisible_));
  SetCaptionVertical(flag("Caption.Vertical", captionVertical_));
  SetCaptionDeltaX(number("Caption.DeltaX", captionDeltaX_));
  SetCaptionDeltaY(number("Caption.DeltaY", captionDeltaY_));
  if (CaptionPositionInBaseRecord()) SetCaptionPositionValue(number("Caption.Position", CaptionPositionValue()));
  ReadFontFromIni(ini, section, Key("Font"), *font_);
  SetCaptionBackColor(StringToARGB(text("Caption.BackColor", ARGBToString(backColor_, true))));
  ReadGradientSettingsFromIni(ini, section, Key("Caption.BackGradient"), *backGradient_);
  ReadLineSettingsFromIni(ini, section, Key("Caption.BackFrame"), *backFrame_);
  SetCaptionBackRaised(flag("Caption.BackRaised", backRaised_));
  SetCaptionBackLowered(flag("Caption.BackLowered", backLowered_));
  SetCaptionBackShadow(flag("Caption.BackShadow", backShadow_));
  // The default is empty text, not the formatted present number: LocaleFloatValue then returns the
  // present float itself, without a trip through text.
  SetCaptionBackSpaceToBorder(LocaleFloatValue(text("CaptionBack.SpaceToBorder", {}), spaceToBorder_));
  SetCaptionBackRounding(LocaleFloatValue(text("CaptionBack.Rounding", {}), rounding_));
  // Comes after the caption text and the font have been read, so it works on the loaded state.
  ParseCaption();
}

// ---- XML

void TKvMovable::WriteTo(QDomNode& node) const {
  // The class name becomes the tag. The element is attached before it is filled, which works
  // because QDom elements are shared handles: what WriteMarkerToNode adds to `e` lands in the
  // tree.
  QDomDocument doc = DocumentOf(node);
  QDomElement e = doc.createElement(ClassName());
  node.appendChild(e);
  WriteMarkerToNode(e);
}

void TKvMovable::WriteMarkerToNode(QDomElement& e) const {
  // The child nodes are created from the element's own document, so `e` must already belong to
  // one.
  QDomDocument doc = e.ownerDocument();
  e.setAttribute(Key("Name"), ComponentFullName(this));
  QDomElement p = doc.createElement(Key("Properties"));
  p.setAttribute(Key("Visible"), XmlBoolText(visible_));
  p.setAttribute(Key("Hint"), Hint);
  p.setAttribute(Key("ParentShowHint"), XmlBoolText(ParentShowHint));
  p.setAttribute(Key("ShowHint"), XmlBoolText(ShowHint));
  p.setAttribute(Key("ClipToData"), XmlBoolText(clipToData_));
  p.setAttribute(Key("MouseDrag"), XmlBoolText(MouseDrag));
  p.setAttribute(Key("StartMovingKeys"), ShiftStateToStr(StartMovingKeys));
  p.setAttribute(Key("SnappedSeries"), snappedSeries_ ? ComponentFullName(snappedSeries_) : QString());
  p.setAttribute(Key("SnappedIdx"), QString::number(snappedIdx_));
  p.setAttribute(Key("ForeColor"), ColorText(ForeColor()));
  e.appendChild(p);
  WriteSimpleLineSettingsToXml(e, *line_);
  QDomElement c = doc.createElement(Key("Caption"));
  // The caption goes in as it is, without the escaping of the stream and INI forms, and ReadFrom
  // takes the element's text back equally unchanged.
  c.appendChild(doc.createTextNode(Caption()));
  c.setAttribute(Key("Visible"), XmlBoolText(captionVisible_));
  c.setAttribute(Key("Vertical"), XmlBoolText(captionVertical_));
  c.setAttribute(Key("DeltaX"), QString::number(captionDeltaX_));
  c.setAttribute(Key("DeltaY"), QString::number(captionDeltaY_));
  // This form asks HasCaptionPosition(), not CaptionPositionInBaseRecord() as the other two do;
  // the XML reader uses the same test.
  if (HasCaptionPosition()) c.setAttribute(Key("Position"), QString::number(CaptionPositionValue()));
  c.setAttribute(Key("BackColor"), ColorText(backColor_));
  c.setAttribute(Key("BackRaised"), XmlBoolText(backRaised_));
  c.setAttribute(Key("BackLowered"), XmlBoolText(backLowered_));
  c.setAttribute(Key("BackShadow"), XmlBoolText(backShadow_));
  c.setAttribute(Key("BackSpaceToBorder"), LocaleFloat(spaceToBorder_));
  c.setAttribute(Key("BackRounding"), LocaleFloat(rounding_));
  e.appendChild(c);
  WriteFontToXml(e, *font_);
  WriteGradientSettingsToXml(e, *backGradient_, kGradientName);
  // The box frame shares the tag "Line" with the marker line and is told apart by order alone, so
  // it has to be written after it.
  WriteLineSettingsToXml(e, *backFrame_, Key("Line"));
}

void TKvMovable::ReadFrom(const QDomElement& e) {
  const TReadScope reading(*this);
  // Without a Properties element `p` is null; QDom then answers attribute() with the default and
  // hasAttribute() with false, so the settings read from it keep their values.
  const QDomElement p = e.firstChildElement(Key("Properties"));
  const auto flag = [](const QDomElement& from, const char* key, bool current) {
    return XmlTextBool(from.attribute(Key(key)), current);
  };
  const auto integer = [](const QDomElement& from, const char* key, int current) {
    // An absent and an empty attribute look the same here, and both keep the present number.
    const QString t = from.attribute(Key(key));
    return t.isEmpty() ? current : InvariantTextInt(t);
  };
  SetVisible(flag(p, "Visible", visible_));
  Hint = p.attribute(Key("Hint"), Hint);
  ParentShowHint = flag(p, "ParentShowHint", ParentShowHint);
  ShowHint = flag(p, "ShowHint", ShowHint);
  SetClipToData(flag(p, "ClipToData", clipToData_));
  MouseDrag = flag(p, "MouseDrag", MouseDrag);
  // The text conversions here and for the colours take no fallback value, so a missing attribute
  // has to skip the assignment altogether.
  if (p.hasAttribute(Key("StartMovingKeys"))) StartMovingKeys = StrToShiftState(p.attribute(Key("StartMovingKeys")));
  // A missing attribute keeps the present series, unlike the INI form, where a missing key clears
  // it. An attribute whose path resolves to nothing does clear it.
  if (p.hasAttribute(Key("SnappedSeries")))
    SetSnappedSeries(ResolveStored<TKvCustomSeries>(*this, p.attribute(Key("SnappedSeries")), "snapped series"));
  if (p.hasAttribute(Key("ForeColor"))) SetForeColor(TextColor(p.attribute(Key("ForeColor"))));
  ReadSimpleLineSettingsFromXml(e, *line_);
  const QDomElement c = e.firstChildElement(Key("Caption"));
  if (!c.isNull()) {
    SetCaption(c.text());
    SetCaptionVisible(flag(c, "Visible", captionVisible_));
    SetCaptionVertical(flag(c, "Vertical", captionVertical_));
    SetCaptionDeltaX(integer(c, "DeltaX", captionDeltaX_));
    SetCaptionDeltaY(integer(c, "DeltaY", captionDeltaY_));
    if (HasCaptionPosition()) SetCaptionPositionValue(integer(c, "Position", CaptionPositionValue()));
    if (c.hasAttribute(Key("BackColor"))) SetCaptionBackColor(TextColor(c.attribute(Key("BackColor"))));
    SetCaptionBackRaised(flag(c, "BackRaised", backRaised_));
    SetCaptionBackLowered(flag(c, "BackLowered", backLowered_));
    SetCaptionBackShadow(flag(c, "BackShadow", backShadow_));
    SetCaptionBackSpaceToBorder(LocaleFloatValue(c.attribute(Key("BackSpaceToBorder")), spaceToBorder_));
    SetCaptionBackRounding(LocaleFloatValue(c.attribute(Key("BackRounding")), rounding_));
  }
  // A missing font, gradient or frame element leaves the present object untouched, since its
  // reader is not called.
  if (!e.firstChildElement(Key("Font")).isNull()) ReadFontFromXml(e, *font_);
  if (!e.firstChildElement(kGradientName).isNull()) ReadGradientSettingsFromXml(e, *backGradient_, kGradientName);
  const QDomElement frame = SecondChild(e, Key("Line"));
  // Reading from `e` directly would find the marker's own line first and load it into the box
  // frame. An empty wrapper means there was no second line, and the frame stays.
  if (!frame.firstChildElement(Key("Line")).isNull()) ReadLineSettingsFromXml(frame, *backFrame_, Key("Line"));
  ParseCaption();
}

}  // namespace tyrne
