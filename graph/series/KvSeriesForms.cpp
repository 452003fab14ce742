// The four persistence forms of a series: file, stream, XML element and INI section.
//
// Readers check what they read before they change the series: the stream form is read twice inside a
// device transaction (once into scratch objects, then for real), the XML and INI forms read their line
// and area settings into scratch copies first. Values are then assigned through the setters as one undo
// group. References are stored as dotted paths and resolve only inside the series' own owner tree.
#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include "base/IniDocument.h"
#include "base/Logging.h"
#include "graph/control/KvSeriesGraph.h"
#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFields.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvIOStyles.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/foundations/KvStream.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/series/KvCustomSeries.h"
#include "graph/series/KvLineSeries.h"
#include "graph/series/KvSeriesXml.h"
#include "platform/ClassRegistry.h"
#include "platform/TextFile.h"

namespace tyrne {
namespace {

// Stream items 4 to 8; the same values are the attributes of the XML "Properties" child.
constexpr TKvField kProperties[] = {{"Visible", "Visible", TKvFieldKind::Bool},
                                    {"OutliersVisible", "OutliersVisible", TKvFieldKind::Bool},
                                    {"IncludeInLegend", "IncludeInLegend", TKvFieldKind::Bool},
                                    {"AutoUpdate", "AutoUpdate", TKvFieldKind::Bool},
                                    {"Layer", "Layer", TKvFieldKind::Int32}};

// The stored point symbols, in every form.
constexpr TKvField kSymbolFields[] = {{"Visible", "Visible", TKvFieldKind::Bool},
                                      {"Size", "Size", TKvFieldKind::Single},
                                      {"BorderLineWidth", "BorderLineWidth", TKvFieldKind::Single},
                                      {"BorderColor", "BorderColor", TKvFieldKind::Color},
                                      {"FillColor", "FillColor", TKvFieldKind::Color},
                                      {"Symbol", "PointSymbol", TKvFieldKind::Byte}};
// Position of "Symbol" in kSymbolFields, counted from zero. CheckSymbol picks the value by this
// number, so a field inserted before "Symbol" must move the constant too.
constexpr int kSymbolOrdinal = 5;

// Throws when the symbol number lies outside 0 to Nabla. The three readers call it on the raw
// values before their first setter runs, so a bad number stops the read while the series is still
// unchanged. A list too short to hold the entry yields 0 and passes, because QVariantList::value
// returns an empty variant there.
void CheckSymbol(const QVariantList& values) {
  const int symbol = values.value(kSymbolOrdinal).toInt();
  if (symbol < 0 || symbol > int(TKvPointSymbol::Nabla))
    throw EConvertError(QStringLiteral("'%1' is not a valid point symbol").arg(symbol));
}

// Climbs the owner chain to its end. A component without an owner is its own top, and null gives
// null, so two components belong to the same tree exactly when their tops are equal.
const TComponent* TopOwner(const TComponent* c) {
  while (c && c->Owner()) c = c->Owner();
  return c;
}

}  // namespace

// Brackets the applying part of a read. The stack is remembered here, so the destructor closes the
// group on the stack that opened it even if the series' own undo_ has changed by then. The counter
// reading_ rather than a flag lets one read run inside another.
TKvCustomSeries::TReadGroup::TReadGroup(TKvCustomSeries& series) : series_(series), stack_(series.undo_) {
  ++series_.reading_;
  if (stack_) stack_->StartGroup(QStringLiteral("Series settings read"));
}

// A stack taken from the graph during the read is adopted only now, so the read records nothing on it.
TKvCustomSeries::TReadGroup::~TReadGroup() {
  // A destructor must not let an exception out, above all while another one is unwinding the
  // stack, so a failure to close the group ends in the log.
  try {
    if (stack_) stack_->StopGroup();
  } catch (const std::exception& e) {
    // Building or writing the message can throw as well, hence the second guard with an empty
    // handler.
    try {
      CommonLog(QStringLiteral("Series \"%1\": the undo group of a read could not be closed: %2")
                    .arg(series_.Name(), QString::fromStdString(e.what())));
    } catch (...) {
    }
  }
  // An inner read stops here; only the outermost one, which brings the counter back to zero, goes
  // on to adopt the graph's stack, and only if the series still has none.
  if (--series_.reading_ > 0) return;
  if (IKvSeriesGraph* g = series_.ReferenceGraph(); g && !series_.undo_) series_.SetUndoStack(g->GraphUndoStack());
}

// Gives the stored path of a data vector. The series' own indexer is written as an empty path, the
// same as no vector at all, so a reader cannot tell the two apart and passes null to the setter
// for both.
QString TKvCustomSeries::VectorPath(const TKvCustomDoubleVector* vector) const {
  if (!vector || vector == indexer_.get()) return QString();
  return ComponentFullName(vector);
}

// Turns a stored path into a component of the expected class. An empty path is a normal "no
// reference" and returns null silently; a path that fails a check is logged and also returns null,
// so one stale reference does not abort the read. The checks run in order (exists, same owner
// tree, right class), each relying on the one before, and only the first failure is reported.
TComponent* TKvCustomSeries::ResolveComponent(const QString& path, const QMetaObject* expected, const char* what) const {
  if (path.isEmpty()) return nullptr;
  TComponent* found = FindComponentByFullName(path);
  QString problem;
  if (!found) problem = QStringLiteral("names nothing");
  else if (TopOwner(found) != TopOwner(this)) problem = QStringLiteral("lies outside the graph's owners");
  else if (!InheritsMeta(found->metaObject(), expected))
    problem = QStringLiteral("names a %1, not a %2").arg(found->ClassName(), MetaClassName(expected));
  if (problem.isEmpty()) return found;
  CommonLog(QStringLiteral("Series \"%1\": %2 path \"%3\" %4; the reference is cleared")
                .arg(ComponentFullName(this), QLatin1String(what), path, problem));
  return nullptr;
}

// ---- file and stream

void TKvCustomSeries::WriteTo(const QString& fileName) const {
  // The whole record is built in memory first, so an exception while writing the series leaves an
  // existing file as it was. The file is touched only by the last call, with complete bytes.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  WriteTo(buffer);
  WriteFileAtomically(fileName, bytes);
}

// Only opens the file and hands it to the device overload, which does the checking and the
// applying. A file that cannot be opened raises before the series is involved.
void TKvCustomSeries::ReadFrom(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Cannot open %1: %2").arg(fileName, file.errorString()).toStdString());
  ReadFrom(file);
}

// The order of these writes is the format: nothing in the record names its items, so
// ReadStreamRecord must take them in exactly this sequence. The writer object and the line and
// area functions take turns on the same device, which means that their order matters as well.
void TKvCustomSeries::WriteTo(QIODevice& stream) const {
  TKvStreamWriter out(stream);
  out.WriteString(ClassName());
  out.WriteString(ComponentFullName(this));
  out.WriteString(caption_);
  WriteFields(*this, kProperties, out);
  WriteLineSettingsToStream(stream, *line_);
  WriteAreaSettingsToStream(stream, *area_);
  out.WriteString(VectorPath(xData_));
  out.WriteString(VectorPath(yData_));
  out.WriteString(ComponentFullName(xAxis_));
  out.WriteString(ComponentFullName(yAxis_));
  // Tells the reader that the two link paths follow. A record with 0 here has no link part, and
  // reading it leaves the merge and band references alone.
  out.WriteByte(1);
  out.WriteString(ComponentFullName(mergeWith_));
  out.WriteString(ComponentFullName(drawBandTo_));
  // Closes the link part. The reader consumes this byte without looking at its value, as it does
  // with the one after the symbol settings.
  out.WriteByte(0);
  // The record does not say whether the symbol settings are present. The reading series must
  // therefore have the same doPointSettingsStorage_ as the writing one, or everything from here on
  // is taken from the wrong position.
  if (doPointSettingsStorage_) {
    WriteFields(*pointSymbol_, kSymbolFields, out);
    out.WriteByte(0);
  }
  WriteStreamTail(stream);
}

// Place for additional data after the common record; both functions do nothing here.
// ReadStreamTail runs in both passes of a read, so an implementation must consume the same bytes
// each time and may change the series only when apply is true.
void TKvCustomSeries::WriteStreamTail(QIODevice&) const {}
void TKvCustomSeries::ReadStreamTail(QIODevice&, bool) {}

// One pass over a record, in the order used by WriteTo. Both passes share this code, so the check
// cannot drift away from the real read: with apply false the values end in locals and scratch
// objects, with apply true they reach the series.
void TKvCustomSeries::ReadStreamRecord(QIODevice& stream, bool apply) {
  TKvStreamReader in(stream);
  // Class name and path are read only to move past them; neither is compared with this series, so
  // a record can be loaded into a series of another name.
  in.ReadString();  // class name
  in.ReadString();  // path
  const QString caption = in.ReadString();
  const QVariantList properties = ReadFields(kProperties, in);
  // Line and area settings are parsed directly into an object, so the checking pass needs
  // throwaway ones to receive them. The applying pass writes to line_ and area_ at once, before
  // the setters below.
  TKvLineSettings scratchLine;
  TKvAreaSettings scratchArea;
  ReadLineSettingsFromStream(stream, apply ? *line_ : scratchLine);
  ReadAreaSettingsFromStream(stream, apply ? *area_ : scratchArea);
  QString paths[4];
  for (QString& p : paths) p = in.ReadString();
  const bool links = in.ReadByte() != 0;
  QString merge, band;
  if (links) {
    merge = in.ReadString();
    band = in.ReadString();
    in.ReadByte();
  }
  QVariantList symbols;
  if (doPointSettingsStorage_) {
    symbols = ReadFields(kSymbolFields, in);
    // Raised in the first pass, this error reaches the caller while line, area and properties
    // still have their old values.
    CheckSymbol(symbols);
    in.ReadByte();
  }
  // The setters run only after the common record has been read in full. An empty or unusable path
  // arrives at its setter as null, so a record does clear references that the series held before.
  if (apply) {
    SetCaption(caption);
    ApplyFields(*this, kProperties, properties);
    SetXData(ResolvePath<TKvCustomDoubleVector>(paths[0], "XData"));
    SetYData(ResolvePath<TKvCustomDoubleVector>(paths[1], "YData"));
    SetXAxis(ResolvePath<TKvAxis>(paths[2], "XAxis"));
    SetYAxis(ResolvePath<TKvAxis>(paths[3], "YAxis"));
    if (links) {
      SetMergeLegendItemWith(ResolvePath<TKvCustomSeries>(merge, "MergeLegendItemWith"));
      SetDrawBandTo(ResolvePath<TKvLineSeries>(band, "DrawBandTo"));
    }
    if (doPointSettingsStorage_) ApplyFields(*pointSymbol_, kSymbolFields, symbols);
  }
  // The tail comes after the common values are set, so tail code already sees the new caption,
  // data and axes.
  ReadStreamTail(stream, apply);
}

void TKvCustomSeries::ReadFrom(QIODevice& stream) {
  // The first pass only checks; a short or malformed record raises before anything changed.
  stream.startTransaction();
  try {
    ReadStreamRecord(stream, false);
  } catch (...) {
    // Puts the device back to where the record began, so after a failed read the caller finds it
    // at the same position as before the call.
    stream.rollbackTransaction();
    throw;
  }
  // The rewind is needed after success too: the second pass must read the same bytes again, this
  // time consuming them. The undo group starts only after this, so a rejected record leaves no
  // empty group behind.
  stream.rollbackTransaction();
  TReadGroup group(*this);
  ReadStreamRecord(stream, true);
}

// ---- XML

void TKvCustomSeries::WriteTo(QDomNode& parent) const {
  QDomDocument doc = DocumentOf(parent);
  QDomElement e = doc.createElement(ClassName());
  // QDomElement is a handle to a shared node, so the element can be attached first and filled
  // afterwards; WriteToNode changes the node already in the tree.
  parent.appendChild(e);
  WriteToNode(e);
}

// Fills an element with one child per group of values. Unlike the stream, the parts are found by
// name, so the reader can cope with parts that are absent and no marker bytes are needed.
void TKvCustomSeries::WriteToNode(QDomElement& element) const {
  element.setAttribute(QStringLiteral("Name"), ComponentFullName(this));
  AddChild(element, QStringLiteral("Caption")).appendChild(element.ownerDocument().createTextNode(caption_));
  QDomElement properties = AddChild(element, QStringLiteral("Properties"));
  WriteFields(*this, kProperties, properties);
  WriteLineSettingsToXml(element, *line_, QStringLiteral("Line"));
  WriteAreaSettingsToXml(element, *area_);
  QDomElement links = AddChild(element, QStringLiteral("Links"));
  links.setAttribute(QStringLiteral("XData"), VectorPath(xData_));
  links.setAttribute(QStringLiteral("YData"), VectorPath(yData_));
  links.setAttribute(QStringLiteral("XAxis"), ComponentFullName(xAxis_));
  links.setAttribute(QStringLiteral("YAxis"), ComponentFullName(yAxis_));
  links.setAttribute(QStringLiteral("MergeLegendItemWith"), ComponentFullName(mergeWith_));
  links.setAttribute(QStringLiteral("DrawBandTo"), ComponentFullName(drawBandTo_));
  // Written only when symbol storage is on. The reader looks for this child under the same
  // condition.
  if (doPointSettingsStorage_) {
    QDomElement symbol = AddChild(element, QStringLiteral("PointSymbol"));
    WriteFields(*pointSymbol_, kSymbolFields, symbol);
  }
}

// Gathers and checks first, applies second. The Caption, Line, Area and Links parts may each be
// absent, and the matching settings then stay as they are. The stored Name attribute is not read.
void TKvCustomSeries::ReadFrom(const QDomElement& element) {
  const QDomElement captionNode = element.firstChildElement(QStringLiteral("Caption"));
  const QDomElement propertiesNode = element.firstChildElement(QStringLiteral("Properties"));
  const QDomElement links = element.firstChildElement(QStringLiteral("Links"));
  const QDomElement symbolNode = element.firstChildElement(QStringLiteral("PointSymbol"));
  const QVariantList properties = ReadFields(*this, kProperties, propertiesNode);
  QVariantList symbols;
  if (doPointSettingsStorage_) {
    symbols = ReadFields(*pointSymbol_, kSymbolFields, symbolNode);
    CheckSymbol(symbols);
  }
  // The answers are kept because the trial read and the real read below must cover the same
  // children.
  const bool hasLine = HasChildNode(element, QStringLiteral("Line"));
  const bool hasArea = HasChildNode(element, QStringLiteral("Area"));
  {
    // A trial run of the settings parsers. The scratch objects start as copies of the current
    // settings, so the parsers begin from the same values as in the real read below, and an
    // exception here leaves the series unchanged.
    TKvLineSettings scratchLine;
    TKvAreaSettings scratchArea;
    scratchLine.Assign(line_.get());
    scratchArea.Assign(area_.get());
    if (hasLine) ReadLineSettingsFromXml(element, scratchLine, QStringLiteral("Line"));
    if (hasArea) ReadAreaSettingsFromXml(element, scratchArea);
  }
  // From here on the series changes, and the changes form one undo step. The reads that can reject
  // the element have already been done once above.
  TReadGroup group(*this);
  if (!captionNode.isNull()) SetCaption(captionNode.text());
  ApplyFields(*this, kProperties, properties);
  if (hasLine) ReadLineSettingsFromXml(element, *line_, QStringLiteral("Line"));
  if (hasArea) ReadAreaSettingsFromXml(element, *area_);
  // A missing attribute and an empty one differ: without XData the current vector stays, while
  // XData="" passes null to SetXData. WriteToNode writes all six attributes, so its output
  // replaces each reference.
  if (!links.isNull()) {
    auto link = [&](const char* name) { return links.attribute(QLatin1String(name)); };
    if (links.hasAttribute(QStringLiteral("XData"))) SetXData(ResolvePath<TKvCustomDoubleVector>(link("XData"), "XData"));
    if (links.hasAttribute(QStringLiteral("YData"))) SetYData(ResolvePath<TKvCustomDoubleVector>(link("YData"), "YData"));
    if (links.hasAttribute(QStringLiteral("XAxis"))) SetXAxis(ResolvePath<TKvAxis>(link("XAxis"), "XAxis"));
    if (links.hasAttribute(QStringLiteral("YAxis"))) SetYAxis(ResolvePath<TKvAxis>(link("YAxis"), "YAxis"));
    if (links.hasAttribute(QStringLiteral("MergeLegendItemWith")))
      SetMergeLegendItemWith(ResolvePath<TKvCustomSeries>(link("MergeLegendItemWith"), "MergeLegendItemWith"));
    if (links.hasAttribute(QStringLiteral("DrawBandTo")))
      SetDrawBandTo(ResolvePath<TKvLineSeries>(link("DrawBandTo"), "DrawBandTo"));
  }
  if (doPointSettingsStorage_) ApplyFields(*pointSymbol_, kSymbolFields, symbols);
}

// ---- INI

void TKvCustomSeries::WriteTo(TIniDocument& ini, const QString& section) const {
  // The section carries more than the stream and XML forms: the expressions, their variable and
  // the coefficient settings are stored only here. Type and Name are not read back by ReadFrom.
  ini.WriteString(section, QStringLiteral("Type"), ClassName());
  ini.WriteString(section, QStringLiteral("Name"), ComponentFullName(this));
  // An INI value occupies a single line, so text that may contain line breaks is escaped on
  // writing and unescaped on reading.
  ini.WriteString(section, QStringLiteral("Caption"), EscapeLineBreaks(caption_));
  ini.WriteBool(section, QStringLiteral("Visible"), visible_);
  ini.WriteString(section, QStringLiteral("XExpression"), EscapeLineBreaks(xExpression_));
  ini.WriteString(section, QStringLiteral("YExpression"), EscapeLineBreaks(yExpression_));
  ini.WriteInteger(section, QStringLiteral("CoefRange"), coefRange_);
  ini.WriteBool(section, QStringLiteral("CoefExtrapolate"), coefExtrapolate_);
  ini.WriteString(section, QStringLiteral("ExpressionVariable"), EscapeLineBreaks(expressionVariable_));
  ini.WriteBool(section, QStringLiteral("OutliersVisible"), outliersVisible_);
  ini.WriteBool(section, QStringLiteral("AutoUpdate"), autoUpdate_);
  ini.WriteBool(section, QStringLiteral("IncludeInLegend"), includeInLegend_);
  ini.WriteInteger(section, QStringLiteral("Layer"), layer_);
  WriteLineSettingsToIni(ini, section, QStringLiteral("Line"), *line_);
  WriteAreaSettingsToIni(ini, section, QStringLiteral("Area"), *area_);
  ini.WriteString(section, QStringLiteral("XData"), VectorPath(xData_));
  ini.WriteString(section, QStringLiteral("YData"), VectorPath(yData_));
  ini.WriteString(section, QStringLiteral("XAxis"), ComponentFullName(xAxis_));
  ini.WriteString(section, QStringLiteral("YAxis"), ComponentFullName(yAxis_));
  ini.WriteString(section, QStringLiteral("MergeLegendItemWith"), ComponentFullName(mergeWith_));
  ini.WriteString(section, QStringLiteral("DrawBandTo"), ComponentFullName(drawBandTo_));
  // The symbol values share the section with the series' own values. The prefix keeps the symbol's
  // Visible from colliding with the Visible key written above.
  if (doPointSettingsStorage_)
    WriteFields(*pointSymbol_, kSymbolFields, ini, section, QStringLiteral("PointSymbol."));
}

void TKvCustomSeries::ReadFrom(const TIniDocument& ini, const QString& section) {
  auto has = [&](const char* key) { return ini.ValueExists(section, QLatin1String(key)); };
  // The current text is escaped before it serves as the default, because the result is unescaped
  // whichever way it came. Without that, a caption containing something that looks like an escape
  // sequence would change when its key is missing.
  auto text = [&](const char* key, const QString& current) {
    return UnescapeLineBreaks(ini.ReadString(section, QLatin1String(key), EscapeLineBreaks(current)));
  };
  auto flag = [&](const char* key, bool current) { return ini.ReadBool(section, QLatin1String(key), current); };
  auto number = [&](const char* key, int current) { return ini.ReadInteger(section, QLatin1String(key), current); };
  QVariantList symbols;
  // Symbols are read and checked before the undo group opens, so an invalid symbol number raises
  // with the series untouched.
  if (doPointSettingsStorage_) {
    symbols = ReadFields(*pointSymbol_, kSymbolFields, ini, section, QStringLiteral("PointSymbol."));
    CheckSymbol(symbols);
  }
  {
    // Same trial run as in the XML reader: errors in the line or area keys surface on copies, and
    // the real objects are read only inside the group.
    TKvLineSettings scratchLine;
    TKvAreaSettings scratchArea;
    scratchLine.Assign(line_.get());
    scratchArea.Assign(area_.get());
    ReadLineSettingsFromIni(ini, section, QStringLiteral("Line"), scratchLine);
    ReadAreaSettingsFromIni(ini, section, QStringLiteral("Area"), scratchArea);
  }
  TReadGroup group(*this);
  SetCaption(text("Caption", caption_));
  SetVisible(flag("Visible", visible_));
  SetXExpression(UnescapeLineBreaks(ini.ReadString(section, QStringLiteral("XExpression"))));
  SetYExpression(UnescapeLineBreaks(ini.ReadString(section, QStringLiteral("YExpression"))));
  // Unlike the caption and the flags around them, these two do not fall back on the current
  // setting: a section without the keys gives 0 and false.
  coefRange_ = number("CoefRange", 0);
  coefExtrapolate_ = flag("CoefExtrapolate", false);
  expressionVariable_ = UnescapeLineBreaks(ini.ReadString(section, QStringLiteral("ExpressionVariable")));
  SetOutliersVisible(flag("OutliersVisible", outliersVisible_));
  autoUpdate_ = flag("AutoUpdate", autoUpdate_);
  SetIncludeInLegend(flag("IncludeInLegend", includeInLegend_));
  SetLayer(number("Layer", layer_));
  ReadLineSettingsFromIni(ini, section, QStringLiteral("Line"), *line_);
  ReadAreaSettingsFromIni(ini, section, QStringLiteral("Area"), *area_);
  // A missing key keeps the reference (its path would name it again).
  auto path = [&](const char* key) { return ini.ReadString(section, QLatin1String(key)); };
  // A key that is present but empty passes null to the setter, so "XData=" and a missing XData key
  // have different effects.
  if (has("XData")) SetXData(ResolvePath<TKvCustomDoubleVector>(path("XData"), "XData"));
  if (has("YData")) SetYData(ResolvePath<TKvCustomDoubleVector>(path("YData"), "YData"));
  if (has("XAxis")) SetXAxis(ResolvePath<TKvAxis>(path("XAxis"), "XAxis"));
  if (has("YAxis")) SetYAxis(ResolvePath<TKvAxis>(path("YAxis"), "YAxis"));
  if (has("MergeLegendItemWith"))
    SetMergeLegendItemWith(ResolvePath<TKvCustomSeries>(path("MergeLegendItemWith"), "MergeLegendItemWith"));
  if (has("DrawBandTo")) SetDrawBandTo(ResolvePath<TKvLineSeries>(path("DrawBandTo"), "DrawBandTo"));
  if (doPointSettingsStorage_) ApplyFields(*pointSymbol_, kSymbolFields, symbols);
}

}  // namespace tyrne
