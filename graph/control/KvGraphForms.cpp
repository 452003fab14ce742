// The XML and INI forms of TKvGraph2D. One walk per form names the graph's own keys once and serves both
// directions; the nested records follow in the order of every form, each written and read by its object.
#include <QDomDocument>
#include <QDomElement>
#include <QPointer>
#include <functional>

#include "base/IniDocument.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvFormKeys.h"
#include "graph/control/KvGraph2D.h"
#include "graph/control/KvGraphRecord.h"
#include "graph/control/KvGraphSeries.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvIOFont.h"
#include "graph/foundations/KvIOStyles.h"
#include "platform/Component.h"

namespace tyrne {
namespace {

// Index i names the grid at index i of TKvGraphStyles::grids in both text forms, so the two orders
// must change together.
const char* const kGridNames[4] = {"MajorGridHorizontal", "MajorGridVertical", "MinorGridHorizontal",
                                   "MinorGridVertical"};

// A name that SetName refuses becomes an EStreamError, so callers of a read meet it as the same
// kind of error as a malformed text.
void Rename(TKvGraph2D& g, const QString& name) {
  try {
    g.SetName(name);
  } catch (const std::exception& e) {
    throw EStreamError(QString::fromStdString(e.what()));
  }
}

// The series of a text, each found or made before any reads its record, so that a link to a series stored
// after it (a merged legend item, a band) finds it, as it does when the text is read a second time.
struct TKvSeriesRead {
  // Becomes null by itself when the object is deleted while the rest of the list is still being
  // gathered; ReadSeries then skips the entry.
  QPointer<TComponent> series;
  const IKvNestedForms* forms;
  // Bound to the stored record of this one series. The INI reader's closure refers to the caller's
  // document, so the list must be used up before ReadFrom returns.
  std::function<void(TComponent&)> read;
};
using TKvSeriesToRead = QList<TKvSeriesRead>;

// Second half of reading series in the text forms: the caller has found or made all the objects by
// now. Each one is put on the graph before it reads its record, and AfterRead follows at once,
// before the next series is read.
void ReadSeries(TKvGraph2D& g, const TKvSeriesToRead& list) {
  for (const TKvSeriesRead& r : list) {
    if (!r.series) continue;  // replaced by a later record of its path and another class
    g.AddRelatedSeries(dynamic_cast<IKvGraphSeries*>(r.series.data()));
    r.read(*r.series);
    r.forms->AfterRead(*r.series);
  }
}

// ---- INI

// The keys of the graph's own properties: INI keys of its section, attributes of the XML "Properties".
void WalkProperties(TKvFormKeys& k, TKvGraphRecord& r) {
  // A key added here is read and written by both text forms. The stream form doesn't use this
  // walk: its fields are listed by hand in WriteProperties and ReadProperties, and a new setting
  // has to be added there separately.
  k.Bool("Visible", r.visible);
  k.Int("Anchors", r.anchors);
  k.Int("Align", r.align);
  k.Int("Top", r.top);
  k.Int("Left", r.left);
  k.Int("Width", r.width);
  k.Int("Height", r.height);
  k.Int("BorderStyle", r.borderStyle);
  k.Text("Hint", r.hint, true);
  k.Bool("ParentShowHint", r.parentShowHint);
  k.Bool("ShowHint", r.showHint);
  k.Color("BackColor", r.backColor, true);
  k.Color("DataAreaColor", r.dataAreaColor, true);
  k.Bool("ZeroOrigin", r.zeroOrigin);
  k.Text("PrimaryXAxis", r.primaryX);
  k.Text("PrimaryYAxis", r.primaryY);
  k.Single("DistanceBorderAxisTop", r.distTop);
  k.Single("DistanceBorderAxisBottom", r.distBottom);
  k.Single("DistanceBorderAxisLeft", r.distLeft);
  k.Single("DistanceBorderAxisRight", r.distRight);
}

// The zoom settings: INI keys "Zoom." + name, attributes of the XML "Zoom".
void WalkZoom(TKvFormKeys& k, TKvGraphRecord& r, const QString& prefix) {
  // The INI form passes "Zoom." and gets the key "Zoom.Auto" in the graph's own section; the XML
  // form passes an empty prefix and gets the attribute "Auto" on the Zoom element.
  k.Bool(prefix + "Auto", r.zoomAuto);
  k.Int(prefix + "BufferType", r.bufferType);
  k.Bool(prefix + "OptimizeSeries", r.optimizeSeries);
  k.Bool(prefix + "BackOnClickBeside", r.backOnClick);
  k.Bool(prefix + "BackOnRightBottomLeftTopFrame", r.backOnFrame);
  k.Bool(prefix + "ResetOnDoubleClickBeside", r.resetOnDoubleClick);
  k.Bool(prefix + "ResetOnRightBottomLeftTopFrame", r.resetOnFrame);
  k.Bool(prefix + "HScrollbarVisible", r.hScroll);
  k.Bool(prefix + "VScrollbarVisible", r.vScroll);
  k.Int(prefix + "StartZoom", r.startZoom);
  k.Int(prefix + "StartPanning", r.startPanning);
}

// Exactly one of out and in is set, and it must be the document the keys were built over. The walk
// itself takes its direction from the keys; out is tested just for the font, which has separate
// write and read functions.
void WalkGraphIni(TKvFormKeys& k, TKvGraphRecord& r, TIniDocument* out, const TIniDocument* in, const QString& section) {
  WalkProperties(k, r);
  k.Text("Caption", r.caption, true);
  k.Bool("Caption.Visible", r.captionVisible);
  k.Int("Caption.Alignment", r.captionAlignment);
  // Has to be walked before the font below, because reading seeds the font's fill colour from this
  // value.
  k.Color("Caption.Color", r.captionColor, false);
  k.Single("Caption.DistanceBefore", r.captionBefore);
  k.Single("Caption.DistanceAfter", r.captionAfter);
  // The title colour is the font's fill colour: a font without one keeps the colour just read.
  if (out) WriteFontToIni(*out, section, Key("Caption.Font"), r.font);
  else {
    r.font.SetFillColor(r.captionColor);
    ReadFontFromIni(*in, section, Key("Caption.Font"), r.font);
  }
  WalkZoom(k, r, QStringLiteral("Zoom."));
}

void WriteIniStyles(TIniDocument& ini, const QString& section, const TKvGraphStyles& s) {
  for (int i = 0; i < 4; ++i) WriteLineSettingsToIni(ini, section, Key(kGridNames[i]), *s.grids[i]);
  WriteGradientSettingsToIni(ini, section, Key("BackgroundGradient"), *s.background);
  WriteGradientSettingsToIni(ini, section, Key("DataAreaGradient"), *s.dataArea);
  WriteLineSettingsToIni(ini, section, Key("DataAreaFrame"), *s.frame);
}

// Runs twice in a read: first into scratch styles, where a bad value does no harm to the graph,
// and at the end into the graph's own styles.
void ReadIniStyles(const TIniDocument& ini, const QString& section, const TKvGraphStyles& s) {
  for (int i = 0; i < 4; ++i) ReadLineSettingsFromIni(ini, section, Key(kGridNames[i]), *s.grids[i]);
  ReadGradientSettingsFromIni(ini, section, Key("BackgroundGradient"), *s.background);
  ReadGradientSettingsFromIni(ini, section, Key("DataAreaGradient"), *s.dataArea);
  ReadLineSettingsFromIni(ini, section, Key("DataAreaFrame"), *s.frame);
}

// Section name of one nested record: section "Plot", list "Axes" and index 2 give "Plot.Axes(2)".
// Writer and reader both build the name here, so they can't drift apart.
QString Nested(const QString& section, const char* list, int index) {
  return section + QLatin1Char('.') + QLatin1String(list) + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

// A kept record: its section and the sections below it.
TKvKeptRecord KeepIni(const TIniDocument& ini, const QString& sub, TKvNestedKind kind, const QString& className,
                      const QString& path) {
  // The record's own section goes in first with an empty suffix; the sections below it are stored
  // with what follows the record's name. The record can thus be written later under another index.
  TKvKeptRecord k{kind, className, path, {}, {}};
  k.sections.append({QString(), ini.ReadSectionValues(sub)});
  // The dot keeps the record's own section out of the loop, since that one has been added already.
  const QString below = sub + QLatin1Char('.');
  // The cut is made at the length of sub, not of below, so the suffix keeps its dot: for sub
  // "Plot.Markers(0)" the section "Plot.Markers(0).Font" is stored as ".Font", and WriteKeptIni
  // can append it to a new name as it is.
  for (const QString& s : ini.ReadSections())
    if (s.startsWith(below, Qt::CaseInsensitive)) k.sections.append({s.mid(sub.size()), ini.ReadSectionValues(s)});
  return k;
}

// Writes the record below its new section name: a suffix ".Font" kept from "Markers(0)" goes to
// "Markers(3).Font" when the record is now the fourth. A record kept from XML has no sections, so
// nothing is written for it here.
void WriteKeptIni(const TKvGraph2D& g, const TKvKeptRecord& k, TIniDocument& ini, const QString& sub) {
  for (const auto& [suffix, lines] : k.sections)
    for (const QString& line : lines) {
      // Split at the first equals sign, so a value may hold further ones: "Hint=a=b" gives the key
      // "Hint" and the value "a=b". A line without the sign gives -1 and one with an empty key
      // gives 0; both are skipped.
      const qsizetype eq = line.indexOf(QLatin1Char('='));
      if (eq <= 0) continue;
      // Each value goes through MoveKeptPath, whatever its key, as there is no object here that
      // could tell which values are paths.
      ini.WriteString(sub + suffix, line.left(eq), MoveKeptPath(g, line.mid(eq + 1)));
    }
}

// Reads through the same key reader as the settings and hands the number to CheckIniCount before a
// loop depends on it.
int Count(const TIniDocument& ini, const QString& section, const char* key) {
  int n = 0;
  TKvFormKeys(nullptr, &ini, section).Int(Key(key), n);
  return CheckIniCount(ini, Key(key), n);
}

// ---- XML

QDomElement AddChild(QDomElement& parent, const char* name) {
  // The element returned is a handle to the node in the tree, so what callers add to it afterwards
  // shows up in the document.
  QDomElement e = parent.ownerDocument().createElement(Key(name));
  parent.appendChild(e);
  return e;
}

// Turns a missing element into an EStreamError that names it. Without this the null element would
// read on as if it were empty.
QDomElement Required(const QDomElement& parent, const char* name) {
  const QDomElement e = parent.firstChildElement(Key(name));
  if (e.isNull()) throw EStreamError(QStringLiteral("The graph element lacks its %1").arg(Key(name)));
  return e;
}

// Caption text and font belong to the Caption element itself, while the caption's other settings
// sit in a Properties element inside it. The graph has a Properties element of its own, filled by
// the first walk.
void WalkGraphXml(TKvFormKeys& graph, TKvGraphRecord& r) {
  TKvFormKeys p = graph.Child("Properties");
  WalkProperties(p, r);
  TKvFormKeys c = graph.Child("Caption");
  c.Text("Text", r.caption);
  TKvFormKeys cp = c.Child("Properties");
  cp.Bool("Visible", r.captionVisible);
  cp.Int("Alignment", r.captionAlignment);
  cp.Color("Color", r.captionColor, false);
  cp.Single("DistanceBefore", r.captionBefore);
  cp.Single("DistanceAfter", r.captionAfter);
  // As in the INI form, the colour must have been read before it seeds the font, and the font is
  // read after that. When writing, the font is left as the record holds it.
  if (!c.Writing()) r.font.SetFillColor(r.captionColor);
  c.XmlFont(r.font);
  TKvFormKeys z = graph.Child("Zoom");
  WalkZoom(z, r, QString());
}

// The four grid lines share a Grid element; gradients and frame stand directly in the graph's
// element. ReadXmlStyles looks for them in just these places.
void WriteXmlStyles(QDomElement& e, const TKvGraphStyles& s) {
  QDomElement grid = AddChild(e, "Grid");
  for (int i = 0; i < 4; ++i) WriteLineSettingsToXml(grid, *s.grids[i], Key(kGridNames[i]));
  WriteGradientSettingsToXml(e, *s.background, Key("BackgroundGradient"));
  WriteGradientSettingsToXml(e, *s.dataArea, Key("DataAreaGradient"));
  WriteLineSettingsToXml(e, *s.frame, Key("DataAreaFrame"));
}

void ReadXmlStyles(const QDomElement& e, const TKvGraphStyles& s) {
  const QDomElement grid = Required(e, "Grid");
  for (int i = 0; i < 4; ++i) ReadLineSettingsFromXml(grid, *s.grids[i], Key(kGridNames[i]));
  ReadGradientSettingsFromXml(e, *s.background, Key("BackgroundGradient"));
  ReadGradientSettingsFromXml(e, *s.dataArea, Key("DataAreaGradient"));
  // The frame may be missing from the element, and the style passed in then stays as it was. A
  // missing Grid, by contrast, ends the read with an error.
  if (HasChildNode(e, Key("DataAreaFrame"))) ReadLineSettingsFromXml(e, *s.frame, Key("DataAreaFrame"));
}

QDomElement AddList(QDomElement& e, const char* name, qsizetype count) {
  QDomElement list = AddChild(e, name);
  list.setAttribute(QStringLiteral("Count"), int(count));
  return list;
}

// A node belongs to one document, so the kept element is imported into the target as a deep copy.
// The copy also lets the Name be changed while the kept record stays as it was read, ready for the
// next write.
void WriteKeptXml(const TKvGraph2D& g, QDomElement& list, const TKvKeptRecord& k) {
  QDomElement copy = list.ownerDocument().importNode(k.xml.documentElement(), true).toElement();
  if (copy.hasAttribute(QStringLiteral("Name"))) copy.setAttribute(QStringLiteral("Name"), MoveKeptPath(g, k.path));
  list.appendChild(copy);
}

// The record gets a document of its own with a deep copy, so it doesn't depend on the document
// being read. Its section list stays empty, which is why such a record has nothing to write in the
// INI form.
TKvKeptRecord KeepXml(const QDomElement& e, TKvNestedKind kind, const QString& path) {
  TKvKeptRecord k{kind, e.tagName(), path, {}, {}};
  k.xml.appendChild(k.xml.importNode(e, true));
  return k;
}

}  // namespace

// ---- INI

void TKvGraph2D::WriteTo(TIniDocument& ini, const QString& section, bool includeValues) const {
  // Collects what will be written and sets the graph's bar caption flag until this method returns,
  // so it has to stand before the nested writes.
  const TKvGraphWriting w(*this, includeValues);
  const auto keptSeries = w.Kept(TKvNestedKind::Series);
  const auto keptLegends = w.Kept(TKvNestedKind::Legend);
  const auto keptMarkers = w.Kept(TKvNestedKind::Marker);
  ini.WriteString(section, Key("Name"), ComponentFullName(this));
  if (includeValues) ini.WriteInteger(section, Key("Vectors.Count"), w.vectors.size());
  ini.WriteInteger(section, Key("Axes.Count"), w.axes.size());
  // The kept records are included because their numbering continues that of the objects: two
  // series and one kept record give a count of 3 and the indexes 0 to 2.
  ini.WriteInteger(section, Key("RelatedSeries.Count"), w.series.size() + keptSeries.size());
  ini.WriteInteger(section, Key("RelatedLegends.Count"), w.legends.size() + keptLegends.size());
  ini.WriteInteger(section, Key("Markers.Count"), w.markers.size() + keptMarkers.size());
  TKvGraphRecord r(*this);
  TKvFormKeys keys(&ini, nullptr, section);
  WalkGraphIni(keys, r, &ini, nullptr, section);
  // GraphStyles gives pointers to the graph's live style objects and wants a graph it may change;
  // here the styles are only read.
  WriteIniStyles(ini, section, GraphStyles(const_cast<TKvGraph2D&>(*this)));
  for (int i = 0; i < w.vectors.size(); ++i) w.vectors[i]->WriteTo(ini, Nested(section, "Vectors", i));
  for (int i = 0; i < w.axes.size(); ++i) w.axes[i]->WriteTo(ini, Nested(section, "Axes", i));
  // The index i runs on from the objects into the kept records without starting again, which is
  // what the counts written above rely on. Kept records therefore move behind the objects,
  // whatever their place was in the text they came from.
  auto nested = [&](const QList<TKvGraphWriting::TNested>& objects, const QList<const TKvKeptRecord*>& kept,
                    const char* list) {
    int i = 0;
    for (const TKvGraphWriting::TNested& o : objects) o.forms->WriteTo(*o.object, ini, Nested(section, list, i++));
    for (const TKvKeptRecord* k : kept) WriteKeptIni(*this, *k, ini, Nested(section, list, i++));
  };
  nested(w.series, keptSeries, "RelatedSeries");
  nested(w.legends, keptLegends, "RelatedLegends");
  nested(w.markers, keptMarkers, "Markers");
}

// Works in two stages. The settings, styles and counts are first read into a record, scratch
// styles and locals; then everything that changes the graph happens inside Run, in the order
// vectors, axes, series, legends, markers, settings. An error in the first stage leaves the graph
// as it was.
void TKvGraph2D::ReadFrom(const TIniDocument& ini, const QString& section) {
  if (!ini.SectionExists(section)) throw EStreamError(QStringLiteral("The text holds no section [%1]").arg(section));
  const QString stored = ini.ReadString(section, Key("Name"));
  // The graph's own settings and the counts are read and checked before anything changes.
  TKvGraphRecord r(*this);
  {
    TKvGraphScratchStyles scratch(*this);
    TKvFormKeys keys(nullptr, &ini, section);
    WalkGraphIni(keys, r, nullptr, &ini, section);
    ReadIniStyles(ini, section, scratch.Styles());
    r.Check();
  }
  const int vectors = Count(ini, section, "Vectors.Count");
  const int axes = Count(ini, section, "Axes.Count");
  const int series = Count(ini, section, "RelatedSeries.Count");
  const int legends = Count(ini, section, "RelatedLegends.Count");
  const int markers = Count(ini, section, "Markers.Count");
  TKvGraphReading reading(*this, stored);
  reading.Run([&] {
    // This form takes over the stored name, cut from the end of the stored path. The XML and
    // stream forms leave the graph the name it has.
    Rename(*this, NameOfPath(stored));
    reading.ClearNested();
    for (int i = 0; i < vectors; ++i) {
      const QString sub = Nested(section, "Vectors", i);
      const QString path = ini.ReadString(sub, Key("Name"));
      if (!path.isEmpty()) reading.Vector(path)->ReadFrom(ini, sub);
    }
    // Written with its values (the key is there, whatever the count), the graph restores the stored
    // ranges, as the stream and XML forms do: a text with vectors that no series shows is written back
    // with none, and must read back to the same ranges.
    const bool withRange = ini.ValueExists(section, Key("Vectors.Count"));
    for (int i = 0; i < axes; ++i) {
      const QString sub = Nested(section, "Axes", i);
      const QString path = ini.ReadString(sub, Key("Name"));
      if (!path.isEmpty()) reading.Axis(path)->ReadFrom(ini, sub, withRange);
    }
    QStringList seriesPaths;
    // The paths are collected ahead of the objects because OwnersFirst needs the whole list to
    // work out an order.
    for (int i = 0; i < series; ++i) seriesPaths << ini.ReadString(Nested(section, "RelatedSeries", i), Key("Name"));
    TKvSeriesToRead toRead;
    // The order changes, the index doesn't: i is still the stored position, so the section name
    // built from it fits. If the owner of series 0 is stored as series 1, the loop visits 1 and
    // then 0.
    for (int i : OwnersFirst(seriesPaths)) {
      const QString sub = Nested(section, "RelatedSeries", i);
      const QString type = ini.ReadString(sub, Key("Type"));
      const QString& path = seriesPaths[i];
      if (path.isEmpty() || !reading.KnownClass(type, TKvNestedKind::Series, path)) continue;
      TComponent* s = reading.Series(type, path);
      // Without an object to read into, the record is kept as text, and a later write of the graph
      // puts it out again after the series it does have.
      if (!s) {
        reading.Keep(KeepIni(ini, sub, TKvNestedKind::Series, type, path));
        continue;
      }
      const IKvNestedForms* forms = reading.ClassOf(type, TKvNestedKind::Series).forms;
      // The section name is captured by value, since sub ends with this pass of the loop; the
      // document outlives the list and is captured by reference. The forms pointer stays good for
      // the life of the program.
      toRead.append({s, forms, [forms, &ini, sub](TComponent& c) { forms->ReadFrom(c, ini, sub); }});
    }
    ReadSeries(*this, toRead);
    for (int i = 0; i < legends; ++i) {
      const QString sub = Nested(section, "RelatedLegends", i);
      const QString path = ini.ReadString(sub, Key("Name"));
      if (path.isEmpty()) continue;
      // Legend records are read without a Type key: their class is fixed here, unlike that of
      // series and markers.
      const TKvNestedClass& cls = reading.ClassOf(Key("TKvLegend"), TKvNestedKind::Legend);
      if (cls.Kept()) {
        reading.Resolve(path);
        reading.Keep(KeepIni(ini, sub, TKvNestedKind::Legend, cls.name, path));
        continue;
      }
      TComponent* l = reading.Legend(cls, path);
      // A legend reads its record first and is joined to the graph afterwards. Legends get no
      // AfterRead call.
      cls.forms->ReadFrom(*l, ini, sub);
      reading.JoinLegend(*l);
    }
    for (int i = 0; i < markers; ++i) {
      const QString sub = Nested(section, "Markers", i);
      const QString type = ini.ReadString(sub, Key("Type"));
      const QString path = ini.ReadString(sub, Key("Name"));
      if (path.isEmpty() || !reading.KnownClass(type, TKvNestedKind::Marker, path)) continue;
      TComponent* m = reading.Marker(type, path);
      if (!m) {
        reading.Keep(KeepIni(ini, sub, TKvNestedKind::Marker, type, path));
        continue;
      }
      const IKvNestedForms* forms = reading.ClassOf(type, TKvNestedKind::Marker).forms;
      // Markers are read one at a time as they are made, without the gathering that series need.
      forms->ReadFrom(*m, ini, sub);
      forms->AfterRead(*m);
    }
    // Comes after the axes were read, because the record names its primary axes by path and these
    // may be axes that the loop above has just made. The graph's present primary axis is passed
    // along with each path.
    ApplyGraphRecord(*this, r, reading.PrimaryAxis(r.primaryX, r.currentX, PrimaryXAxis()),
                     reading.PrimaryAxis(r.primaryY, r.currentY, PrimaryYAxis()));
    // Reads the same keys a second time, now into the graph's live styles; the scratch pass has
    // already shown that they can be read.
    ReadIniStyles(ini, section, GraphStyles(*this));
  });
}

// ---- XML

void TKvGraph2D::WriteTo(QDomNode& node, bool includeValues) const {
  const TKvGraphWriting w(*this, includeValues);
  QDomDocument doc = DocumentOf(node);
  QDomElement e = doc.createElement(Key("TKvGraph2D"));
  node.appendChild(e);
  e.setAttribute(Key("Name"), ComponentFullName(this));
  if (includeValues) {
    // Must be the first element added, and is added even when there are no vectors: the reader
    // takes a leading Vectors element as the sign that the graph was written with its values and
    // restores the axis ranges.
    QDomElement list = AddList(e, "Vectors", w.vectors.size());
    for (const TKvDoubleVector* v : w.vectors) v->WriteTo(list);
  }
  QDomElement axes = AddList(e, "Axes", w.axes.size());
  for (const TKvAxis* a : w.axes) a->WriteTo(axes);
  auto nested = [&](const QList<TKvGraphWriting::TNested>& objects, const QList<const TKvKeptRecord*>& kept,
                    const char* name) {
    QDomElement list = AddList(e, name, objects.size() + kept.size());
    for (const TKvGraphWriting::TNested& o : objects) o.forms->WriteTo(*o.object, list);
    for (const TKvKeptRecord* k : kept) {
      // A record kept from the INI form has a null document and is left out. With two objects and
      // one such record, the list starts with Count 3 and is corrected to 2 below.
      if (!k->xml.isNull()) WriteKeptXml(*this, list, *k);
    }
    // Records kept from the INI form have no XML element: the count says what the element holds.
    list.setAttribute(QStringLiteral("Count"), list.childNodes().size());
  };
  nested(w.series, w.Kept(TKvNestedKind::Series), "RelatedSeries");
  nested(w.legends, w.Kept(TKvNestedKind::Legend), "RelatedLegends");
  nested(w.markers, w.Kept(TKvNestedKind::Marker), "Markers");
  TKvGraphRecord r(*this);
  TKvFormKeys keys(e, true);
  // Settings and styles follow the nested lists here. The reader finds them by element name, so
  // their place among the children doesn't matter to it.
  WalkGraphXml(keys, r);
  WriteXmlStyles(e, GraphStyles(const_cast<TKvGraph2D&>(*this)));
}

// Checks that the main elements exist, then reads settings and styles into a record and scratch
// styles; the graph changes only inside Run. A text that lacks a section or holds a bad setting is
// turned down before the nested objects are cleared.
void TKvGraph2D::ReadFrom(const QDomElement& element) {
  for (const char* required : {"Axes", "RelatedSeries", "RelatedLegends", "Markers", "Properties", "Caption", "Zoom"})
    Required(element, required);
  Required(Required(element, "Caption"), "Properties");
  TKvGraphRecord r(*this);
  {
    TKvGraphScratchStyles scratch(*this);
    TKvFormKeys keys(element, false);
    WalkGraphXml(keys, r);
    ReadXmlStyles(element, scratch.Styles());
    r.Check();
  }
  // Looks at the first child element alone, so a Vectors list placed further back counts as
  // absent, and neither the vectors nor the axis ranges are read.
  const bool withRange = element.firstChildElement().tagName() == QLatin1String("Vectors");
  TKvGraphReading reading(*this, element.attribute(Key("Name")));
  reading.Run([&] {
    const TKvGraphUpdate update(*this);
    reading.ClearNested();
    // Calls read for each child of one list that has a path. Children and paths are gathered first
    // and share their indexes, so an order worked out from the paths can be applied to the
    // elements. A list that is missing has no children and is passed over.
    auto each = [&](const char* list, auto&& read) {
      const QDomElement l = element.firstChildElement(Key(list));
      QList<QDomElement> children;
      QStringList paths;
      for (QDomElement c = l.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        children << c;
        paths << c.attribute(Key("Name"));
      }
      // A series' twin may be stored before the series that owns it.
      const QList<int> order = QLatin1String(list) == QLatin1String("RelatedSeries") ? OwnersFirst(paths)
                                                                                      : OwnersFirst(QStringList());
      for (int i = 0; i < paths.size(); ++i) {
        const int k = order.isEmpty() ? i : order[i];
        if (!paths[k].isEmpty()) read(children[k], paths[k]);
      }
    };
    if (withRange)
      each("Vectors", [&](const QDomElement& c, const QString& path) { reading.Vector(path)->ReadFrom(c); });
    each("Axes", [&](const QDomElement& c, const QString& path) { reading.Axis(path)->ReadFrom(c, withRange); });
    TKvSeriesToRead toRead;
    each("RelatedSeries", [&](const QDomElement& c, const QString& path) {
      if (!reading.KnownClass(c.tagName(), TKvNestedKind::Series, path)) return;
      TComponent* s = reading.Series(c.tagName(), path);
      if (!s) return reading.Keep(KeepXml(c, TKvNestedKind::Series, path));
      const IKvNestedForms* forms = reading.ClassOf(c.tagName(), TKvNestedKind::Series).forms;
      // The element is captured by value, which copies the handle and not the node. It still
      // points into the caller's document when ReadSeries runs the closure.
      toRead.append({s, forms, [forms, c](TComponent& series) { forms->ReadFrom(series, c); }});
    });
    ReadSeries(*this, toRead);
    each("RelatedLegends", [&](const QDomElement& c, const QString& path) {
      // The class comes from the tag name here, while the INI form takes it as given.
      const TKvNestedClass& cls = reading.ClassOf(c.tagName(), TKvNestedKind::Legend);
      if (cls.Kept()) {
        reading.Resolve(path);
        return reading.Keep(KeepXml(c, TKvNestedKind::Legend, path));
      }
      TComponent* l = reading.Legend(cls, path);
      cls.forms->ReadFrom(*l, c);
      reading.JoinLegend(*l);
    });
    each("Markers", [&](const QDomElement& c, const QString& path) {
      if (!reading.KnownClass(c.tagName(), TKvNestedKind::Marker, path)) return;
      TComponent* m = reading.Marker(c.tagName(), path);
      if (!m) return reading.Keep(KeepXml(c, TKvNestedKind::Marker, path));
      const IKvNestedForms* forms = reading.ClassOf(c.tagName(), TKvNestedKind::Marker).forms;
      forms->ReadFrom(*m, c);
      forms->AfterRead(*m);
    });
    ApplyGraphRecord(*this, r, reading.PrimaryAxis(r.primaryX, r.currentX, PrimaryXAxis()),
                     reading.PrimaryAxis(r.primaryY, r.currentY, PrimaryYAxis()));
    // Last of all, the styles are read again, straight into the graph's own objects.
    ReadXmlStyles(element, GraphStyles(*this));
  });
}

}  // namespace tyrne
