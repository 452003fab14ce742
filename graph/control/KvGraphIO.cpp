// The stream and file forms of TKvGraph2D, and what every writer writes.
#include <QBuffer>
#include <QFile>

#include "base/IniDocument.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/control/KvGraphRecord.h"
#include "graph/control/KvGraphSeries.h"
#include "graph/control/KvZoomSettings.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFields.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvIOFont.h"
#include "graph/foundations/KvIOStyles.h"
#include "graph/foundations/KvStream.h"
#include "platform/TextFile.h"

namespace tyrne {

// Gathers what a writer puts out, in writing order. Objects without a name are left out, because a
// reader finds or makes each object by its path. Objects whose class has no registered forms are
// left out too.
TKvGraphWriting::TKvGraphWriting(const TKvGraph2D& g, bool includeValues) : graph(g) {
  const_cast<TKvGraph2D&>(g).StoreIncludingBarCaptions = includeValues;
  if (includeValues) vectors = g.CollectSeriesVectors();
  for (TKvAxis* a : g.ChildAxes())
    if (!a->Name().isEmpty()) axes << a;
  // The two lists grow together, so an index that OwnersFirst returns for a path also picks the
  // matching series.
  QList<TNested> related;
  QStringList paths;
  for (IKvGraphSeries* s : g.RelatedSeries()) {
    const TComponent* c = s->SeriesComponent();
    if (c->Name().isEmpty()) continue;
    if (const IKvNestedForms* f = NestedFormsOf(*c, TKvNestedKind::Series)) {
      related.append({c, f});
      paths << ComponentFullName(c);
    }
  }
  for (int i : OwnersFirst(paths)) series.append(related[i]);
  // The graph holds its legends by guarded pointers; one that was deleted in the meantime shows up
  // as null and is skipped.
  for (const QPointer<TComponent>& c : g.legends_) {
    if (!c || c->Name().isEmpty()) continue;
    if (const IKvNestedForms* f = NestedFormsOf(*c, TKvNestedKind::Legend)) legends.append({c, f});
  }
  // Markers have no list of their own in the graph. They are picked out of all its children by
  // their forms, which keeps them in child order.
  for (TComponent* c : g.Children()) {
    if (c->Name().isEmpty()) continue;
    if (const IKvNestedForms* f = NestedFormsOf(*c, TKvNestedKind::Marker)) markers.append({c, f});
  }
}

// Sets the flag to true instead of restoring an earlier value, so true is what holds between
// writes, also after a write that threw.
TKvGraphWriting::~TKvGraphWriting() { const_cast<TKvGraph2D&>(graph).StoreIncludingBarCaptions = true; }

// The pointers lead into the graph's own list of kept records and are good only while that list
// isn't changed. A graph that has kept nothing may have no list at all.
QList<const TKvKeptRecord*> TKvGraphWriting::Kept(TKvNestedKind kind) const {
  QList<const TKvKeptRecord*> out;
  if (graph.kept_)
    for (const TKvKeptRecord& r : graph.kept_->records)
      if (r.kind == kind) out << &r;
  return out;
}

namespace {

// Two bytes, the low one first: 0x0104 is written as 04 01.
void WriteShift(TKvStreamWriter& out, int bits) {
  out.WriteByte(quint8(bits & 0xFF));
  out.WriteByte(quint8((bits >> 8) & 0xFF));
}

int ReadShift(TKvStreamReader& in) {
  // Read in a statement of its own, because C++ doesn't fix which operand of | is evaluated first
  // and the two bytes could otherwise change places.
  const int low = in.ReadByte();
  return low | (in.ReadByte() << 8);
}

// Fields 8 to 37 of the record: the graph's own settings.
void WriteProperties(QIODevice& stream, const TKvGraphRecord& r, TKvGraph2D& g) {
  // The order and width of these writes are the format itself. ReadProperties repeats them step by
  // step, so a change in one needs the same change in the other.
  TKvStreamWriter out(stream);
  out.WriteBool(r.visible);
  out.WriteByte(quint8(r.anchors));
  out.WriteByte(quint8(r.align));
  for (int v : {r.top, r.left, r.width, r.height}) out.WriteInt32(v);
  out.WriteByte(quint8(r.borderStyle));
  out.WriteString(r.hint);
  out.WriteBool(r.parentShowHint);
  out.WriteBool(r.showHint);
  out.WriteInt32(qint32(r.backColor));
  out.WriteInt32(qint32(r.dataAreaColor));
  out.WriteBool(r.zeroOrigin);
  out.WriteString(r.primaryX);
  out.WriteString(r.primaryY);
  for (float v : {r.distTop, r.distBottom, r.distLeft, r.distRight}) out.WriteSingle(v);
  out.WriteString(r.caption);
  out.WriteByte(quint8(r.captionAlignment));
  out.WriteInt32(qint32(r.captionColor));
  out.WriteSingle(r.captionBefore);
  out.WriteSingle(r.captionAfter);
  WriteFontToStream(stream, r.font);
  for (bool v : {r.zoomAuto, r.optimizeSeries, r.backOnClick, r.resetOnDoubleClick, r.resetOnFrame, r.hScroll, r.vScroll})
    out.WriteBool(v);
  WriteShift(out, r.startZoom);
  WriteShift(out, r.startPanning);
  const TKvGraphStyles s = GraphStyles(g);
  for (TKvLineSettings* grid : s.grids) WriteLineSettingsToStream(stream, *grid);
  // From here on a 1 announces one more group of fields. The groups are the two gradients, the
  // buffer type, the caption's visibility, the frame and the last zoom flag, and the final 0
  // closes the record.
  out.WriteByte(1);
  WriteGradientSettingsToStream(stream, *s.background);
  WriteGradientSettingsToStream(stream, *s.dataArea);
  out.WriteByte(1);
  out.WriteByte(quint8(r.bufferType));
  out.WriteByte(1);
  out.WriteBool(r.captionVisible);
  out.WriteByte(1);
  WriteLineSettingsToStream(stream, *s.frame);
  out.WriteByte(1);
  out.WriteBool(r.backOnFrame);
  out.WriteByte(0);
}

// Reads the settings into the record and the styles; a 0 in place of a continuation byte ends the record.
void ReadProperties(QIODevice& stream, TKvGraphRecord& r, const TKvGraphStyles& s) {
  TKvStreamReader in(stream);
  r.visible = in.ReadBool();
  r.anchors = in.ReadByte();
  r.align = in.ReadByte();
  for (int* v : {&r.top, &r.left, &r.width, &r.height}) *v = in.ReadInt32();
  r.borderStyle = in.ReadByte();
  r.hint = in.ReadString();
  r.parentShowHint = in.ReadBool();
  r.showHint = in.ReadBool();
  r.backColor = TKvColor(in.ReadInt32());
  r.dataAreaColor = TKvColor(in.ReadInt32());
  r.zeroOrigin = in.ReadBool();
  r.primaryX = in.ReadString();
  r.primaryY = in.ReadString();
  ReadShowable(in, {{&r.distTop, "DistanceBorderAxisTop"}, {&r.distBottom, "DistanceBorderAxisBottom"},
                    {&r.distLeft, "DistanceBorderAxisLeft"}, {&r.distRight, "DistanceBorderAxisRight"}});
  r.caption = in.ReadString();
  r.captionAlignment = in.ReadByte();
  r.captionColor = TKvColor(in.ReadInt32());
  ReadShowable(in, {{&r.captionBefore, "CaptionDistanceBefore"}, {&r.captionAfter, "CaptionDistanceAfter"}});
  ReadFontFromStream(stream, r.font);
  for (bool* v : {&r.zoomAuto, &r.optimizeSeries, &r.backOnClick, &r.resetOnDoubleClick, &r.resetOnFrame, &r.hScroll,
                  &r.vScroll})
    *v = in.ReadBool();
  r.startZoom = ReadShift(in);
  r.startPanning = ReadShift(in);
  for (TKvLineSettings* grid : s.grids) ReadLineSettingsFromStream(stream, *grid);
  // Leaving early, here or below, keeps the remaining fields and styles at what the caller put in.
  // ReadFrom builds the record from the graph, so a shorter record leaves those settings of the
  // graph alone.
  if (in.ReadByte() == 0) return;
  ReadGradientSettingsFromStream(stream, *s.background);
  ReadGradientSettingsFromStream(stream, *s.dataArea);
  if (in.ReadByte() == 0) return;
  r.bufferType = in.ReadByte();
  if (in.ReadByte() == 0) return;
  r.captionVisible = in.ReadBool();
  if (in.ReadByte() == 0) return;
  ReadLineSettingsFromStream(stream, *s.frame);
  if (in.ReadByte() == 0) return;
  r.backOnFrame = in.ReadBool();
  // The closing byte is consumed so that the stream stands right behind the record; its value
  // isn't looked at.
  in.ReadByte();
}

// The leading strings of a nested record, read ahead without consuming them.
QStringList PeekStrings(QIODevice& stream, int count) {
  // Rolls the stream back on success as well as on failure, so the nested object still finds its
  // whole record. QIODevice allows one transaction at a time, so this can't be called while
  // another is open on the stream.
  QStringList out;
  stream.startTransaction();
  try {
    TKvStreamReader in(stream);
    for (int i = 0; i < count; ++i) out << in.ReadString();
  } catch (...) {
    stream.rollbackTransaction();
    throw;
  }
  stream.rollbackTransaction();
  return out;
}

// Picks one of the leading strings: a vector, axis or legend starts with its path (0 of 1), a
// series or marker with its class and then its path (1 of 2). An empty path is an error here,
// while the text forms skip such a record.
QString Peek(QIODevice& stream, int index, int count, const char* what) {
  const QString path = PeekStrings(stream, count).at(index);
  if (path.isEmpty()) throw EStreamError(QStringLiteral("A stored %1 without a path cannot be read").arg(QLatin1String(what)));
  return path;
}

}  // namespace

void TKvGraph2D::WriteTo(const QString& fileName, bool includeValues) const {
  // The whole record is built in memory first, so an exception while writing it leaves an existing
  // file untouched.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  WriteTo(buffer, includeValues);
  WriteFileAtomically(fileName, bytes);
}

void TKvGraph2D::ReadFrom(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EStreamError(QStringLiteral("Cannot open %1: %2").arg(fileName, file.errorString()));
  ReadFrom(file);
}

void TKvGraph2D::WriteTo(QIODevice& stream, bool includeValues) const {
  const TKvGraphWriting w(*this, includeValues);
  TKvStreamWriter out(stream);
  out.WriteString(ComponentFullName(this));
  // Tells the reader whether a vector list follows and whether the axes restore their ranges.
  out.WriteBool(includeValues);
  if (includeValues) {
    out.WriteInt32(qint32(w.vectors.size()));
    for (const TKvDoubleVector* v : w.vectors) v->WriteTo(stream);
  }
  out.WriteInt32(qint32(w.axes.size()));
  for (const TKvAxis* a : w.axes) a->WriteTo(stream);
  out.WriteInt32(qint32(w.series.size()));
  for (const TKvGraphWriting::TNested& s : w.series) s.forms->WriteTo(*s.object, stream);
  // Records kept from other forms have no stream form: only objects the graph has go into a stream.
  out.WriteInt32(qint32(w.legends.size()));
  for (const TKvGraphWriting::TNested& l : w.legends) l.forms->WriteTo(*l.object, stream);
  out.WriteInt32(qint32(w.markers.size()));
  for (const TKvGraphWriting::TNested& m : w.markers) m.forms->WriteTo(*m.object, stream);
  WriteProperties(stream, TKvGraphRecord(*this), const_cast<TKvGraph2D&>(*this));
}

// Unlike the text forms, this one handles the nested records before it checks the graph's
// settings, because the settings lie behind them in the stream.
void TKvGraph2D::ReadFrom(QIODevice& stream) {
  TKvStreamReader in(stream);
  // The graph keeps its name; the path it had names the owners in the nested records' paths.
  const QString stored = in.ReadString();
  const bool includeValues = in.ReadBool();
  TKvGraphReading reading(*this, stored);
  reading.Run([&] {
    const TKvGraphUpdate update(*this);
    reading.ClearNested();
    if (includeValues) {
      const qint32 n = in.ReadCount(4, "vector count");
      for (qint32 i = 0; i < n; ++i) reading.Vector(Peek(stream, 0, 1, "vector"))->ReadFrom(stream);
    }
    const qint32 axes = in.ReadCount(4, "axis count");
    for (qint32 i = 0; i < axes; ++i) reading.Axis(Peek(stream, 0, 1, "axis"))->ReadFrom(stream, includeValues);
    const qint32 series = in.ReadCount(8, "series count");
    for (qint32 i = 0; i < series; ++i) {
      const QStringList lead = PeekStrings(stream, 2);
      const TKvNestedClass& cls = reading.ClassOf(lead[0], TKvNestedKind::Series);
      // The stream gives no length for a nested record, so only its class's own reader can find
      // the end. A class without forms must therefore stop the read, where a text form would keep
      // the record.
      if (cls.Kept())
        throw EStreamError(QStringLiteral("A series of class \"%1\" cannot be read from a stream").arg(lead[0]));
      TComponent* s = reading.Series(lead[0], Peek(stream, 1, 2, "series"));
      // On the graph before its record is read, as in ReadSeries, but one series at a time: a
      // series stored later doesn't exist yet.
      AddRelatedSeries(dynamic_cast<IKvGraphSeries*>(s));
      cls.forms->ReadFrom(*s, stream);
      cls.forms->AfterRead(*s);
    }
    const qint32 legends = in.ReadCount(8, "legend count");
    for (qint32 i = 0; i < legends; ++i) {
      const TKvNestedClass& cls = reading.ClassOf(QStringLiteral("TKvLegend"), TKvNestedKind::Legend);
      if (cls.Kept()) throw EStreamError("Legends cannot be read from a stream");
      TComponent* l = reading.Legend(cls, Peek(stream, 0, 1, "legend"));
      cls.forms->ReadFrom(*l, stream);
      reading.JoinLegend(*l);
    }
    const qint32 markers = in.ReadCount(8, "marker count");
    for (qint32 i = 0; i < markers; ++i) {
      const QStringList lead = PeekStrings(stream, 2);
      const TKvNestedClass& cls = reading.ClassOf(lead[0], TKvNestedKind::Marker);
      if (cls.Kept())
        throw EStreamError(QStringLiteral("A marker of class \"%1\" cannot be read from a stream").arg(lead[0]));
      const QString path = Peek(stream, 1, 2, "marker");
      TComponent* m = reading.Marker(lead[0], path);
      // The class is known to have forms at this point, so a null marker comes from its path. It
      // can't be skipped either, as its record still lies ahead in the stream.
      if (!m) throw EStreamError(QStringLiteral("The stored marker \"%1\" has no owner in the graph's tree").arg(path));
      cls.forms->ReadFrom(*m, stream);
      cls.forms->AfterRead(*m);
    }
    // The settings are read and checked whole before any is applied, then read again into the styles.
    TKvGraphRecord r(*this);
    TKvGraphScratchStyles scratch(*this);
    // Opened after the last Peek, whose own transaction couldn't run inside this one.
    stream.startTransaction();
    try {
      ReadProperties(stream, r, scratch.Styles());
      r.Check();
    } catch (...) {
      stream.rollbackTransaction();
      throw;
    }
    // Also rewinds after a good first pass, so the second pass starts at the same byte.
    stream.rollbackTransaction();
    // Takes the field values of the second pass and is then dropped. That pass is made for the
    // styles, which now go into the graph's live objects, while the checked record r is the one
    // applied.
    TKvGraphRecord again(*this);
    ReadProperties(stream, again, GraphStyles(*this));
    ApplyGraphRecord(*this, r, reading.PrimaryAxis(r.primaryX, r.currentX, PrimaryXAxis()),
                     reading.PrimaryAxis(r.primaryY, r.currentY, PrimaryYAxis()));
  });
}

}  // namespace tyrne
