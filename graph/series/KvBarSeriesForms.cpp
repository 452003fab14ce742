// The bar series' part of the persistence forms, after the series' own record. Readers check every value
// (ordinals, finite numbers, caption counts) before they assign any, so a malformed record leaves the
// series as it was. The orientation read from a file is taken as it stands: the stored data references
// are already in that orientation, so reading exchanges nothing.
#include <QDomDocument>
#include <QDomElement>
#include <cmath>

#include "base/IniDocument.h"
#include "graph/control/KvCustomGraph.h"
#include "graph/control/KvSeriesGraph.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvIOFont.h"
#include "graph/foundations/KvStream.h"
#include "graph/foundations/KvStringFunctions.h"
#include "graph/series/KvBarSeries.h"
#include "graph/series/KvReadChecks.h"
#include "graph/series/KvSeriesXml.h"

namespace tyrne {
namespace {

// Captions a section may count beyond its keys (each read as empty).
constexpr int kMaxKeylessCaptions = 1 << 16;

// What a record holds of the bars, read and checked before any of it is assigned.
struct TBarsRecord {
  // The enum settings stay plain ints here so that an out-of-range number from a file survives
  // until CheckBarsRecord sees it; ApplyBarsRecord casts them only afterwards. The defaults equal
  // the initial values of the series' own members.
  int overlay = 0, style = 0, position = 0, from = 0;
  bool horizontal = false, vertical = false;
  double depth = 50, distance = 0;
  float size = 20;
  TKvColor color = 0;
  QString format;
  bool database = false;
  QString dataSource, field;
  // Tells an empty list apart from no list: a stored count of 0 sets it and clears the captions, a
  // count of -1 leaves it false and the current captions stay.
  bool captionsGiven = false;
  QStringList captions;
};

// The last ordinal is included: for BarStyle it is Cylinder, so 0 to 2 pass and 3 throws with the
// name of the setting in the message.
int Ordinal(int value, int last, const char* what) {
  if (value < 0 || value > last) throw EConvertError(QStringLiteral("%1 out of range: %2").arg(QLatin1String(what)).arg(value));
  return value;
}

// Throws at the first bad value and changes nothing in r. Each limit is the last enumerator of its
// enum, so an enumerator appended there must also become the limit here, or records that use it
// are refused.
void CheckBarsRecord(TBarsRecord& r) {
  Ordinal(r.overlay, int(TKvBarsOverlayStyle::Stack), "OverlayStyle");
  Ordinal(r.style, int(TKvBarStyle::Cylinder), "BarStyle");
  Ordinal(r.position, int(TKvBarLabelPosition::OnTopOfBar), "LabelPosition");
  Ordinal(r.from, int(TKvLabelStyle::CaptionAndPercent), "LabelFrom");
  FiniteValue(r.depth, "Depth3D");
  FiniteValue(r.distance, "ClassesDistance");
  FiniteValue(r.size, "LabelSize");
}

// Captions are left out only when the series sits in a TKvCustomGraph whose
// StoreIncludingBarCaptions is off. A series without a graph, or in another kind of graph
// component, stores them.
bool StoresCaptions(const TKvBars& bars) {
  const IKvSeriesGraph* g = bars.ReferenceGraph();
  const auto* graph = g ? qobject_cast<const TKvCustomGraph*>(const_cast<IKvSeriesGraph*>(g)->GraphComponent()) : nullptr;
  return !graph || graph->StoreIncludingBarCaptions;
}

// A missing attribute yields the current value, so a partial element changes only what it names. A
// null element has no attributes, so a missing Bars or Labels child keeps all its settings.
int XmlInt(const QDomElement& e, const char* name, int current) {
  return e.hasAttribute(QLatin1String(name)) ? InvariantTextInt(e.attribute(QLatin1String(name))) : current;
}

}  // namespace

// Assigns a checked record: the shared settings through the setters (the orientation as it stands).
static void ApplyBarsRecord(TKvBars& bars, const TBarsRecord& r, bool withCaptions) {
  // The casts rely on CheckBarsRecord having passed. The orientation, label format, label colour,
  // font and data source are not assigned here; each reader does that itself, because their order
  // differs between the forms.
  bars.SetOverlayStyle(TKvBarsOverlayStyle(r.overlay));
  bars.SetBarStyle(TKvBarStyle(r.style));
  bars.SetDepth3D(r.depth);
  bars.SetClassesDistance(r.distance);
  bars.SetLabelSize(r.size);
  bars.SetLabelVertical(r.vertical);
  bars.SetLabelPosition(TKvBarLabelPosition(r.position));
  bars.SetLabelFrom(TKvLabelStyle(r.from));
  if (withCaptions && r.captionsGiven) bars.SetCaptionsText(r.captions);
}

// The fields carry no names or tags, so ReadStreamTail must read the same types in exactly this
// order. A field added, dropped or moved here needs the same change there.
void TKvBars::WriteStreamTail(QIODevice& stream) const {
  TKvStreamWriter out(stream);
  out.WriteByte(quint8(overlayStyle_));
  out.WriteBool(barsHorizontal_);
  out.WriteDouble(depth3D_);
  out.WriteDouble(classesDistance_);
  out.WriteSingle(labelSize_);
  out.WriteBool(labelVertical_);
  out.WriteInt32(qint32(LabelColor()));
  out.WriteByte(quint8(labelPosition_));
  out.WriteByte(quint8(labelFrom_));
  out.WriteString(labelFormat_);
  // Name and style are stored singly as well as within the full font below; the reader falls back
  // on them when the flag byte before the full font is zero.
  out.WriteString(font_->Name());
  out.WriteByte(font_->Style());
  // This flag selects the layout that follows: two strings for the data binding, or a caption
  // count with its strings.
  out.WriteBool(dbData_);
  if (dbData_) {
    out.WriteString(ComponentFullName(dataSource_));
    out.WriteString(captionsField_);
  } else if (StoresCaptions(*this)) {
    const QStringList captions = CaptionsText();
    out.WriteInt32(qint32(captions.size()));
    for (const QString& c : captions) out.WriteString(c);
  } else {
    // Takes the place of the count, so the reader still finds its integer but knows that no list
    // was stored.
    out.WriteInt32(-1);
  }
  // A non-zero byte announces the full font, the bar style and one closing byte. The reader takes
  // these three only after seeing it.
  out.WriteByte(1);
  WriteFontToStream(stream, *font_);
  out.WriteByte(quint8(barStyle_));
  // The reader consumes this byte and drops its value, but it must be there as long as the flag
  // above is non-zero.
  out.WriteByte(0);
}

// Reads the whole tail into locals, checks it and only then assigns. With apply false it still
// consumes every byte and still throws on bad values, so the stream moves past the tail while the
// series stays unchanged.
void TKvBars::ReadStreamTail(QIODevice& stream, bool apply) {
  TKvStreamReader in(stream);
  TBarsRecord r;
  r.overlay = in.ReadByte();
  r.horizontal = in.ReadBool();
  r.depth = in.ReadDouble();
  r.distance = in.ReadDouble();
  r.size = in.ReadSingle();
  r.vertical = in.ReadBool();
  r.color = TKvColor(in.ReadInt32());
  r.position = in.ReadByte();
  r.from = in.ReadByte();
  r.format = in.ReadString();
  const QString fontName = in.ReadString();
  const quint8 fontStyle = in.ReadByte();
  r.database = in.ReadBool();
  if (r.database) {
    r.dataSource = in.ReadString();
    r.field = in.ReadString();
  } else {
    // The count is tested against the bytes left before the loop runs: with 40 bytes left, 10
    // captions pass and 11 are refused. A negative count skips the loop and leaves captionsGiven
    // false.
    const qint32 n = in.ReadInt32();
    // Each caption takes at least its 4-byte count.
    if (n > 0 && qint64(n) > in.Remaining() / 4)
      throw EStreamError(QStringLiteral("Stream read error: caption count %1 exceeds the record").arg(n));
    r.captionsGiven = n >= 0;
    for (qint32 i = 0; i < n; ++i) r.captions << in.ReadString();
  }
  // Stands when the flag byte below is zero: such a record says nothing of the bar style, so the
  // series keeps its own.
  r.style = int(barStyle_);
  // The font is read into a copy of the current one, so a read that fails halfway leaves font_
  // untouched.
  TKvFont font;
  font.Assign(*font_);
  const bool more = in.ReadByte() != 0;
  if (more) {
    ReadFontFromStream(stream, font);
    r.style = in.ReadByte();
    in.ReadByte();
  }
  CheckBarsRecord(r);
  if (!apply) return;
  barsHorizontal_ = r.horizontal;
  // The old style is kept because the field already holds the new one when ApplyBarsRecord calls
  // SetBarStyle, so the setter can see no difference. The comparison afterwards is what calls
  // RangesModified for a changed style.
  const TKvBarStyle style = barStyle_;
  barStyle_ = TKvBarStyle(r.style);  // this series only
  ApplyBarsRecord(*this, r, true);
  if (barStyle_ != style) RangesModified();
  labelFormat_ = r.format;
  // Lives to the end of the function, so setting_ is still on during the data source calls below.
  // On leaving, oldFontSize_ takes the size of the font just read.
  TFontReading reading(*this);
  font_->SetFillColor(r.color);
  font_->SetName(fontName);
  font_->SetStyle(fontStyle);
  // Comes after the three single values so that the full font, where the record has one, has the
  // last word.
  if (more) font_->Assign(font);
  if (r.database) {
    SetDataSource(ResolvePath<TComponent>(r.dataSource, "DataSource"));
    SetCaptionsField(r.field);
  }
}

// The Database or Captions child must stay the last one, since ReadFrom looks only at the last
// child for the captions' source. When captions are not stored, Labels is last and the reader
// leaves the current captions alone.
void TKvBars::WriteToNode(QDomElement& element) const {
  TKvCustomSeries::WriteToNode(element);
  QDomElement bars = AddChild(element, QStringLiteral("Bars"));
  bars.setAttribute(QStringLiteral("OverlayStyle"), int(overlayStyle_));
  bars.setAttribute(QStringLiteral("BarStyle"), int(barStyle_));
  bars.setAttribute(QStringLiteral("Horizontal"), XmlBoolText(barsHorizontal_));
  bars.setAttribute(QStringLiteral("Depth3D"), FloatToInvariantStr(depth3D_));
  bars.setAttribute(QStringLiteral("ClassesDistance"), FloatToInvariantStr(classesDistance_));
  QDomElement labels = AddChild(element, QStringLiteral("Labels"));
  labels.setAttribute(QStringLiteral("Size"), FloatToInvariantStr(labelSize_));
  labels.setAttribute(QStringLiteral("Vertical"), XmlBoolText(labelVertical_));
  labels.setAttribute(QStringLiteral("Color"), ColorText(LabelColor()));
  labels.setAttribute(QStringLiteral("Position"), int(labelPosition_));
  labels.setAttribute(QStringLiteral("From"), int(labelFrom_));
  labels.setAttribute(QStringLiteral("Format"), labelFormat_);
  WriteFontToXml(labels, *font_);
  if (dbData_) {
    QDomElement db = AddChild(element, QStringLiteral("Database"));
    db.setAttribute(QStringLiteral("DataSource"), ComponentFullName(dataSource_));
    db.setAttribute(QStringLiteral("CaptionsField"), captionsField_);
  } else if (StoresCaptions(*this)) {
    QDomElement list = AddChild(element, QStringLiteral("Captions"));
    const QStringList captions = CaptionsText();
    // Informative only: ReadFrom does not use the count but walks the child elements.
    list.setAttribute(QStringLiteral("Count"), int(captions.size()));
    for (const QString& c : captions)
      AddChild(list, QStringLiteral("Item")).appendChild(element.ownerDocument().createTextNode(c));
  }
}

// Works in two phases. First the record is filled, with the current values for missing attributes,
// and checked together with the font; a throw there changes nothing. Then the base record and the
// bars' settings are assigned.
void TKvBars::ReadFrom(const QDomElement& element) {
  const QDomElement bars = element.firstChildElement(QStringLiteral("Bars"));
  const QDomElement labels = element.firstChildElement(QStringLiteral("Labels"));
  TBarsRecord r;
  r.overlay = XmlInt(bars, "OverlayStyle", int(overlayStyle_));
  r.style = XmlInt(bars, "BarStyle", int(barStyle_));
  r.horizontal = XmlTextBool(bars.attribute(QStringLiteral("Horizontal")), barsHorizontal_);
  r.depth = XmlFloat(bars, "Depth3D", depth3D_);
  r.distance = XmlFloat(bars, "ClassesDistance", classesDistance_);
  r.size = float(XmlFloat(labels, "Size", labelSize_));
  r.vertical = XmlTextBool(labels.attribute(QStringLiteral("Vertical")), labelVertical_);
  r.color = labels.hasAttribute(QStringLiteral("Color")) ? TextColor(labels.attribute(QStringLiteral("Color"))) : LabelColor();
  r.position = XmlInt(labels, "Position", int(labelPosition_));
  r.from = XmlInt(labels, "From", int(labelFrom_));
  r.format = labels.attribute(QStringLiteral("Format"), labelFormat_);
  // The last child of the series decides where the captions come from.
  const QDomElement last = element.lastChildElement();
  if (last.tagName() == QLatin1String("Database")) {
    r.database = true;
    r.dataSource = last.attribute(QStringLiteral("DataSource"));
    r.field = last.attribute(QStringLiteral("CaptionsField"));
  } else if (last.tagName() == QLatin1String("Captions") && !last.firstChildElement().isNull()) {
    r.captionsGiven = true;
    // Each child element counts as one caption in document order, whatever its tag.
    for (QDomElement item = last.firstChildElement(); !item.isNull(); item = item.nextSiblingElement())
      r.captions << item.text();
  }
  CheckBarsRecord(r);
  // A trial run: a malformed font throws here, before the first assignment. The result is dropped
  // and the same node is read again into font_ at the end.
  if (!labels.isNull() && HasChildNode(labels, QStringLiteral("Font"))) {
    TKvFont scratch;
    scratch.Assign(*font_);
    ReadFontFromXml(labels, scratch);
  }
  TReadGroup group(*this);
  TKvCustomSeries::ReadFrom(element);
  // Set directly, so the other bar series of the graph keep their orientation, and before
  // ApplyBarsRecord, so that its setters already run with the stored one.
  barsHorizontal_ = r.horizontal;
  ApplyBarsRecord(*this, r, true);
  SetLabelFormat(r.format);
  SetLabelColor(r.color);
  if (!labels.isNull() && HasChildNode(labels, QStringLiteral("Font"))) {
    TFontReading reading(*this);
    ReadFontFromXml(labels, *font_);
  }
  if (r.database) {
    SetDataSource(ResolvePath<TComponent>(r.dataSource, "DataSource"));
    SetCaptionsField(r.field);
  }
}

// Values are found by key, so their order is free, but the key names must match those in ReadFrom
// below: a key it does not find counts as missing and the current value stays.
void TKvBars::WriteTo(TIniDocument& ini, const QString& section) const {
  TKvCustomSeries::WriteTo(ini, section);
  ini.WriteInteger(section, QStringLiteral("OverlayStyle"), int(overlayStyle_));
  ini.WriteBool(section, QStringLiteral("BarsHorizontal"), barsHorizontal_);
  ini.WriteInteger(section, QStringLiteral("BarStyle"), int(barStyle_));
  ini.WriteFloat(section, QStringLiteral("Depth3D"), depth3D_);
  ini.WriteFloat(section, QStringLiteral("ClassesDistance"), classesDistance_);
  WriteFontToIni(ini, section, QStringLiteral("Font"), *font_);
  ini.WriteFloat(section, QStringLiteral("LabelSize"), labelSize_);
  ini.WriteBool(section, QStringLiteral("LabelVertical"), labelVertical_);
  ini.WriteString(section, QStringLiteral("LabelColor"), ColorText(LabelColor()));
  ini.WriteInteger(section, QStringLiteral("LabelPosition"), int(labelPosition_));
  ini.WriteInteger(section, QStringLiteral("LabelFrom"), int(labelFrom_));
  // An ini value has to fit on one line, so line breaks are escaped here and restored by the
  // reader; the captions below get the same treatment.
  ini.WriteString(section, QStringLiteral("LabelFormat"), EscapeLineBreaks(labelFormat_));
  ini.WriteBool(section, QStringLiteral("FromDatabase"), dbData_);
  if (dbData_) {
    ini.WriteString(section, QStringLiteral("DataSource"), ComponentFullName(dataSource_));
    ini.WriteString(section, QStringLiteral("CaptionsField"), captionsField_);
  } else if (StoresCaptions(*this)) {
    const QStringList captions = CaptionsText();
    ini.WriteInteger(section, QStringLiteral("Captions.Count"), int(captions.size()));
    for (int i = 0; i < captions.size(); ++i)
      ini.WriteString(section, QStringLiteral("Captions[%1]").arg(i), EscapeLineBreaks(captions[i]));
  } else {
    ini.WriteInteger(section, QStringLiteral("Captions.Count"), -1);
  }
}

void TKvBars::ReadFrom(const TIniDocument& ini, const QString& section) {
  // These three helpers pass the current value as the default, so a section with few keys changes
  // only what it names.
  auto number = [&](const char* key, int current) { return ini.ReadInteger(section, QLatin1String(key), current); };
  auto real = [&](const char* key, double current) { return ini.ReadFloat(section, QLatin1String(key), current); };
  auto flag = [&](const char* key, bool current) { return ini.ReadBool(section, QLatin1String(key), current); };
  TBarsRecord r;
  r.overlay = number("OverlayStyle", int(overlayStyle_));
  r.horizontal = flag("BarsHorizontal", barsHorizontal_);
  r.style = number("BarStyle", int(barStyle_));
  r.depth = real("Depth3D", depth3D_);
  r.distance = real("ClassesDistance", classesDistance_);
  r.size = float(real("LabelSize", labelSize_));
  r.vertical = flag("LabelVertical", labelVertical_);
  r.color = ini.ValueExists(section, QStringLiteral("LabelColor"))
                ? TextColor(ini.ReadString(section, QStringLiteral("LabelColor")))
                : LabelColor();
  r.position = number("LabelPosition", int(labelPosition_));
  r.from = number("LabelFrom", int(labelFrom_));
  // The default is escaped too, because whatever comes back goes through UnescapeLineBreaks; an
  // unescaped default could come out altered.
  r.format = UnescapeLineBreaks(ini.ReadString(section, QStringLiteral("LabelFormat"), EscapeLineBreaks(labelFormat_)));
  // The default is false, not dbData_: a section without this key is read as one that holds
  // captions.
  r.database = flag("FromDatabase", false);
  if (r.database) {
    r.dataSource = ini.ReadString(section, QStringLiteral("DataSource"));
    r.field = ini.ReadString(section, QStringLiteral("CaptionsField"));
  } else {
    // A missing count gives -1 and keeps the current captions. A count of 500 without caption keys
    // passes and gives 500 empty captions; 70000 is above the limit of 65536 and passes only if
    // the section has at least that many keys.
    const int n = number("Captions.Count", -1);
    // Captions without a key of their own are empty; a count far beyond the section's keys is refused
    // rather than filling memory with empty captions.
    if (n > kMaxKeylessCaptions && n > ini.ReadSection(section).size())
      throw EConvertError(QStringLiteral("Captions.Count %1 exceeds the keys of [%2]").arg(n).arg(section));
    r.captionsGiven = n >= 0;
    for (int i = 0; i < n; ++i)
      r.captions << UnescapeLineBreaks(ini.ReadString(section, QStringLiteral("Captions[%1]").arg(i)));
  }
  CheckBarsRecord(r);
  {
    // Trial run of the font as in the XML form: a failure ends the read before anything is
    // assigned.
    TKvFont scratch;
    scratch.Assign(*font_);
    ReadFontFromIni(ini, section, QStringLiteral("Font"), scratch);
  }
  TReadGroup group(*this);
  TKvCustomSeries::ReadFrom(ini, section);
  barsHorizontal_ = r.horizontal;
  ApplyBarsRecord(*this, r, true);
  SetLabelFormat(r.format);
  {
    // The block ends the guard before the data source is set, so setting_ is back to its former
    // value by then.
    TFontReading reading(*this);
    ReadFontFromIni(ini, section, QStringLiteral("Font"), *font_);
    // Set after the font, so the LabelColor key decides the colour; without that key it is the
    // colour the label had before the read.
    font_->SetFillColor(r.color);
  }
  if (r.database) {
    SetDataSource(ResolvePath<TComponent>(r.dataSource, "DataSource"));
    SetCaptionsField(r.field);
  }
}

}  // namespace tyrne
