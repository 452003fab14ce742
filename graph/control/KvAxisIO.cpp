// Persistence of TKvAxis in its four forms. Every form reads into one record (starting from the axis'
// current values, so missing keys keep them), checks it, and only then applies it through the setters.
#include <QBuffer>
#include <QDomElement>
#include <QFile>
#include <cmath>
#include <functional>
#include <optional>

#include "base/IniDocument.h"
#include "base/Logging.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvAxisRecord.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFields.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvIOFont.h"
#include "graph/foundations/KvStream.h"
#include "graph/foundations/KvStringFunctions.h"
#include "platform/TextFile.h"

namespace tyrne {

using FormatField = QString TKvAxis::*;
// Ties each index of the record's formats to a member of the axis, for the constructor and
// ApplyTo. The stream form stores the seven texts in this order without names, so a change here
// would also change what existing streams mean.
constexpr FormatField kFormats[7] = {&TKvAxis::ShortMonthFormat, &TKvAxis::LongMonthFormat, &TKvAxis::DayFormat,
                                     &TKvAxis::DayAndHourFormat,  &TKvAxis::MinuteFormat,    &TKvAxis::SecondFormat,
                                     &TKvAxis::MilliSecondFormat};

// The path's first part must be the root of the tree.
TComponent* ResolveInOwnTree(const TComponent& self, const QString& path) {
  // Finds a component by path, but only within the tree that self belongs to; a path leading
  // elsewhere gives null. An empty path stands for no component, which is how an unset data source
  // or master is resolved.
  if (path.isEmpty()) return nullptr;
  const TComponent* root = &self;
  while (root->Owner()) root = root->Owner();
  // An alias is tried before the names and is final: if the aliased component is null or has
  // another root, the result is null and the path is not tried again as a plain name.
  bool aliased = false;
  if (TComponent* c = FindByPathAlias(path, &aliased); aliased) {
    const TComponent* top = c;
    while (top && top->Owner()) top = top->Owner();
    return top == root ? c : nullptr;
  }
  // For "Form.Chart.AxisX" the first part must equal the root's name, ignoring case, and "Chart"
  // and "AxisX" are then looked up one level at a time. A root without a name can't be addressed
  // this way.
  const QStringList parts = path.split(QLatin1Char('.'));
  if (root->Name().isEmpty() || parts.first().compare(root->Name(), Qt::CaseInsensitive) != 0) return nullptr;
  // self is const only for the search; callers get a component they may change.
  TComponent* c = const_cast<TComponent*>(root);
  // Stops at the first part that isn't found, with c null as the result. A path of one part never
  // enters the loop and gives the root itself.
  for (int i = 1; c && i < parts.size(); ++i) c = c->FindComponent(parts[i]);
  return c;
}

namespace {

// Accepts 0 to count - 1. ApplyTo casts these integers to their enumerations without a further
// test, so a value outside has to be stopped here.
void CheckAxisOrdinal(int value, int count, const char* what) {
  if (value < 0 || value >= count)
    throw EConvertError(QStringLiteral("%1 is not a valid axis %2").arg(value).arg(QLatin1String(what)));
}

// Refuses NaN and both infinities in every case, and with positive set also zero and negative
// numbers.
void CheckNumber(double value, bool positive, const char* what) {
  if (!std::isfinite(value) || (positive && !(value > 0)))
    throw EConvertError(QStringLiteral("%1 is not a valid axis %2").arg(FloatToInvariantStr(value), QLatin1String(what)));
}

}  // namespace

// Takes a snapshot of the axis that the readers then overwrite field by field. Enumerations are
// held as integers, so that a stored value outside the range can be kept until Check sees it, and
// the data source and master are held as paths. Of the zoom only the stage is copied here, not the
// history.
TKvAxisRecord::TKvAxisRecord(const TKvAxis& a)
    : visible(a.Visible()), hint(a.Hint), parentShowHint(a.ParentShowHint), showHint(a.ShowHint),
      position(int(a.Position())), top(a.Top()), left(a.Left()), autoSize(a.AutoSize()), width(a.Width()),
      height(a.Height()), axisThick(a.AxisThicknes()), majorThick(a.MajorTickThicknes()), tickThick(a.TickThicknes()),
      majorLen(a.MajorTickLength()), tickLen(a.TickLength()), fore(a.ForeColor()), majorColor(a.MajorTickColor()),
      tickColor(a.TickColor()), caption(a.Caption()), captionVisible(a.CaptionVisible()),
      captionHorizontal(a.CaptionHorizontalOnVerticalAxis()), captionAlignment(int(a.CaptionAlignment())),
      captionColor(a.CaptionColor()), captionBefore(a.CaptionDistanceBefore()), captionAfter(a.CaptionDistanceAfter()),
      scaling(int(a.Scaling())), logLevel(a.LogToNormalScalingLevel()), ticksToData(a.TicksPointToData()),
      twisted(a.Twisted()), numbersVisible(a.NumbersVisible()), numbersColor(a.NumbersColor()),
      rubricsAngle(a.RubricsAngle()), slitWidth(a.MovingSlitWidth()), slitIncrement(a.MovingSlitIncrement()),
      extraDigits(a.ExtraDigits()), maxExponent(a.MaxForExtraExponent()), minExponent(a.MinForExtraExponent()),
      autoParts(a.AutoTickParts()), labelPart(a.LabelPart()), majorPart(a.MajorTickPart()), tickPart(a.TickPart()),
      start(a.Start()), stop(a.Stop()), rounding(int(a.EndRounding())), startEnd(int(a.StartEnd())),
      stopEnd(int(a.StopEnd())), dataBound(a.RubricsDataBound()), dataSource(ComponentFullName(a.DataSource())),
      rubricsField(a.RubricsField()), rubrics(a.RubricsItems()), isSlave(a.IsSlaveAxis()),
      master(ComponentFullName(a.MasterAxis())), slaveOffset(a.SlaveOffset()), slaveSlope(a.SlaveSlope()),
      arrowVisible(a.ArrowPoint()->Visible()), pointLength(a.ArrowPoint()->PointLength()),
      innerLength(a.ArrowPoint()->InnerLength()), pointHeight(a.ArrowPoint()->PointHeight()),
      distValues(a.DistanceValuesAxis()), distLabels(a.DistanceAxisLabels()), distExtra(a.DistanceAxisExtraExponent()),
      zoomStage(a.ZoomStage()), labelDistanceFactor(a.LabelDistanceFactor()), gridMode(int(a.MajorGridMode())),
      valuesStart(a.ValuesStart()), valuesStop(a.ValuesStop()) {
  // The fonts are assigned into the record's own objects, so reading a font changes nothing on the
  // axis before ApplyTo.
  captionFont.Assign(*a.CaptionFont());
  font.Assign(*a.Font());
  for (int i = 0; i < 7; ++i) formats[i] = a.*kFormats[i];
  for (int i = 0; i < 3; ++i) {
    // Nine values in one row: labels at 0 to 2, major at 3 to 5, minor at 6 to 8. MinorParts[1],
    // for example, is ladders[7]. ApplyTo undoes exactly this layout.
    ladders[i] = a.LabelParts[i];
    ladders[3 + i] = a.MajorParts[i];
    ladders[6 + i] = a.MinorParts[i];
  }
}

// Runs after the whole form has been read and before the first setter, so a refused value can't
// leave the axis half changed. The counts must follow the enumerations when one grows, or its new
// values would be refused. For a history of three entries the stages 0 to 2 pass.
void TKvAxisRecord::Check() const {
  CheckAxisOrdinal(position, 4, "position");
  CheckAxisOrdinal(captionAlignment, 3, "caption alignment");
  CheckAxisOrdinal(scaling, 6, "scaling");
  CheckAxisOrdinal(rounding, 6, "end rounding");
  CheckAxisOrdinal(startEnd, 4, "start end");
  CheckAxisOrdinal(stopEnd, 4, "stop end");
  CheckAxisOrdinal(gridMode, 2, "major grid mode");
  // A ladder step of zero or below is refused along with NaN and the infinities.
  for (double v : ladders) CheckNumber(v, true, "step ladder value");
  CheckNumber(slaveOffset, false, "slave offset");
  CheckNumber(slaveSlope, false, "slave slope");
  CheckNumber(maxExponent, false, "maximum for the extra exponent");
  CheckNumber(minExponent, false, "minimum for the extra exponent");
  // A stage always stands in the history: an empty one has none.
  if (zoom && (zoomStarts.Count() != zoomStops.Count() || zoomStage < 0 || zoomStage >= zoomStarts.Count()))
    throw EStreamError("The axis zoom history is inconsistent");
}

// Puts the record into the axis, mostly through its setters. Where no setter is used, as for the
// binding, the slave flag and the zoom history, the members are written directly. withRange false
// leaves Start, Stop, the values range and the zoom history of the axis alone.
void TKvAxisRecord::ApplyTo(TKvAxis& a, bool withRange) {
  a.Hint = hint;
  a.ParentShowHint = parentShowHint;
  a.ShowHint = showHint;
  a.SetVisible(visible);
  a.SetPosition(TKvAxisPosition(position));
  a.SetBounds(left, top, width, height);
  a.SetAutoSize(autoSize);
  a.SetAxisThicknes(axisThick);
  a.SetMajorTickThicknes(majorThick);
  a.SetTickThicknes(tickThick);
  a.SetMajorTickLength(majorLen);
  a.SetTickLength(tickLen);
  a.SetForeColor(fore);
  a.SetMajorTickColor(majorColor);
  a.SetTickColor(tickColor);
  a.SetCaption(caption);
  a.SetCaptionVisible(captionVisible);
  a.SetCaptionHorizontalOnVerticalAxis(captionHorizontal);
  a.SetCaptionAlignment(TAlignment(captionAlignment));
  a.captionFont_->SetFillColor(captionColor);
  a.SetCaptionDistanceBefore(captionBefore);
  a.SetCaptionDistanceAfter(captionAfter);
  // Follows the caption colour, so the font has the last word on the fill colour. The pointer
  // refers to a member of the record, which in the ReadFrom methods is a local that ends with the
  // call.
  a.SetCaptionFont(&captionFont);
  a.SetScaling(TKvAxisScaling(scaling));
  a.SetLogToNormalScalingLevel(logLevel);
  a.SetTicksPointToData(ticksToData);
  a.SetTwisted(twisted);
  a.SetNumbersVisible(numbersVisible);
  a.SetNumbersColor(numbersColor);
  a.SetRubricsAngle(rubricsAngle);
  a.SetMovingSlitWidth(slitWidth);
  a.SetMovingSlitIncrement(slitIncrement);
  a.SetExtraDigits(extraDigits);
  a.SetMaxForExtraExponent(maxExponent);
  a.SetMinForExtraExponent(minExponent);
  // Has to come before the three parts: on an axis that was automatic and is to become manual,
  // they would otherwise be ignored.
  a.SetAutoTickParts(autoParts);
  a.SetLabelPart(labelPart);  // taken only while the parts are not automatic
  a.SetMajorTickPart(majorPart);
  a.SetTickPart(tickPart);
  a.SetFont(&font);
  if (withRange) {
    a.SetStart(start);
    a.SetStop(stop);
  }
  a.SetEndRounding(TKvAxisEndRounding(rounding));
  a.SetStartEnd(TKvAxisEnd(startEnd));
  a.SetStopEnd(TKvAxisEnd(stopEnd));
  if (dataBound) {
    // The path is looked up in the tree of this axis, so a source in another tree, or one that no
    // longer exists, is set as null. The binding flag and the field are still taken over.
    a.SetDataSource(ResolveInOwnTree(a, dataSource));
    a.SetRubricsField(rubricsField);
    a.dataBound_ = true;
  } else {
    // A source is let go only if the axis was bound. The flag is cleared before the items are set,
    // so the setter already meets an unbound axis.
    if (a.dataBound_) a.SetDataSource(nullptr);
    a.dataBound_ = false;
    a.SetRubricsItems(rubrics);
  }
  for (int i = 0; i < 7; ++i) a.*kFormats[i] = formats[i];
  // Null both when the path finds nothing and when it finds a component that is no axis.
  TKvAxis* const stored = qobject_cast<TKvAxis*>(ResolveInOwnTree(a, master));
  // The setter may refuse the axis, so the test below compares master_ with the one asked for
  // instead of relying on the lookup.
  a.SetMasterAxis(stored);
  // A stored master that names no axis, or one that cannot be a master (the axis itself, the other
  // direction, a slave: a circle), is not taken, and the axis is no slave without it.
  const bool taken = master.isEmpty() || (stored && a.master_ == stored);
  // An empty master path counts as taken, so a stored slave without a master keeps its flag. A
  // path that was not taken clears it, and this is logged only if the axis was stored as a slave.
  a.isSlave_ = isSlave && taken;
  if (isSlave && !taken)
    CommonLog(QStringLiteral("Axis \"%1\": the master axis \"%2\" %3; the axis is no slave")
                  .arg(a.Name(), master,
                       stored ? QStringLiteral("is refused (itself, of the other direction or a slave)")
                              : QStringLiteral("names no axis")));
  a.SetSlaveOffset(slaveOffset);
  a.SetSlaveSlope(slaveSlope);
  a.ArrowPoint()->SetVisible(arrowVisible);
  a.ArrowPoint()->SetPointLength(pointLength);
  a.ArrowPoint()->SetInnerLength(innerLength);
  a.ArrowPoint()->SetPointHeight(pointHeight);
  a.SetDistanceValuesAxis(distValues);
  a.SetDistanceAxisLabels(distLabels);
  a.SetDistanceAxisExtraExponent(distExtra);
  if (withRange && zoom) {
    // The old history goes first, as the entries are appended. Check has made sure that both
    // vectors have the same count, so one index serves both, and that the stage lies within them.
    // The stage is set last, over whatever the clearing left.
    a.ZoomClearBuffer();
    for (int i = 0; i < zoomStarts.Count(); ++i) {
      a.zoomStarts_->Add(zoomStarts.Value(i));
      a.zoomStops_->Add(zoomStops.Value(i));
    }
    a.zoomStage_ = zoomStage;
  }
  a.SetLabelDistanceFactor(labelDistanceFactor);
  for (int i = 0; i < 3; ++i) {
    a.LabelParts[i] = ladders[i];
    a.MajorParts[i] = ladders[3 + i];
    a.MinorParts[i] = ladders[6 + i];
  }
  a.majorGridMode_ = TKvMajorGridMode(gridMode);
  if (withRange) a.SetValuesRange(valuesStart, valuesStop);
  // Must stay behind the setters and SetValuesRange: a pending update that one of them raises is
  // dropped here as well.
  a.redoRange_ = false;  // what was read is not replaced by a pending range update
  a.Modified();
}

// ---- file and stream

void TKvAxis::WriteTo(const QString& fileName) const {
  // The whole stream is built in memory first. If writing a part of it throws, the existing file
  // has not been touched.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  WriteTo(buffer);
  WriteFileAtomically(fileName, bytes);
}

void TKvAxis::ReadFrom(const QString& fileName, bool withRange) {
  // A file that can't be opened throws before anything of the axis has changed; the rest is left
  // to the stream form.
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EStreamError(QStringLiteral("Cannot open %1: %2").arg(fileName, file.errorString()));
  ReadFrom(file, withRange);
}

void TKvAxis::WriteTo(QIODevice& stream) const {
  // The stream holds no names: the order and width of the values are the format. Each write here
  // has its counterpart at the same place in ReadFrom(QIODevice&), and a change to one side alone
  // shifts everything after it.
  const TKvAxisRecord r(*this);
  TKvStreamWriter out(stream);
  out.WriteString(ComponentFullName(this));
  out.WriteBool(r.visible);
  out.WriteString(r.hint);
  out.WriteBool(r.parentShowHint);
  out.WriteBool(r.showHint);
  out.WriteByte(quint8(r.position));
  out.WriteInt32(r.top);
  out.WriteInt32(r.left);
  out.WriteBool(r.autoSize);
  out.WriteInt32(r.width);
  out.WriteInt32(r.height);
  for (float v : {r.axisThick, r.majorThick, r.tickThick, r.majorLen, r.tickLen}) out.WriteSingle(v);
  for (TKvColor c : {r.fore, r.majorColor, r.tickColor}) out.WriteInt32(qint32(c));
  out.WriteString(r.caption);
  out.WriteBool(r.captionVisible);
  out.WriteBool(r.captionHorizontal);
  out.WriteByte(quint8(r.captionAlignment));
  out.WriteInt32(qint32(r.captionColor));
  out.WriteSingle(r.captionBefore);
  out.WriteSingle(r.captionAfter);
  // The font goes to the same device directly, between two writes of out, so it must stay at this
  // place in the sequence.
  WriteFontToStream(stream, *captionFont_);
  out.WriteByte(quint8(r.scaling));
  out.WriteDouble(r.logLevel);
  out.WriteBool(r.ticksToData);
  out.WriteBool(r.twisted);
  out.WriteBool(r.numbersVisible);
  out.WriteInt32(qint32(r.numbersColor));
  out.WriteSingle(r.rubricsAngle);
  out.WriteDouble(r.slitWidth);
  out.WriteDouble(r.slitIncrement);
  out.WriteInt32(r.extraDigits);
  out.WriteDouble(r.maxExponent);
  out.WriteDouble(r.minExponent);
  out.WriteBool(r.autoParts);
  // Written even when the parts are automatic, unlike in the XML and INI forms, because the reader
  // expects three values here in any case.
  for (double v : {r.labelPart, r.majorPart, r.tickPart}) out.WriteDouble(v);
  WriteFontToStream(stream, *font_);
  out.WriteDouble(r.start);
  out.WriteDouble(r.stop);
  for (int v : {r.rounding, r.startEnd, r.stopEnd}) out.WriteByte(quint8(v));
  // Tells the reader which shape follows: two texts for a bound axis, or a count with that many
  // texts.
  out.WriteBool(r.dataBound);
  if (r.dataBound) {
    out.WriteString(r.dataSource);
    out.WriteString(r.rubricsField);
  } else {
    out.WriteInt32(qint32(r.rubrics.size()));
    for (const QString& s : r.rubrics) out.WriteString(s);
  }
  for (const QString& f : r.formats) out.WriteString(f);
  out.WriteBool(r.isSlave);
  out.WriteString(r.master);
  out.WriteDouble(r.slaveOffset);
  out.WriteDouble(r.slaveSlope);
  out.WriteBool(r.arrowVisible);
  for (float v : {r.pointLength, r.innerLength, r.pointHeight, r.distValues, r.distLabels, r.distExtra}) out.WriteSingle(v);
  // The flag is always there; the two vectors and the stage follow only when it is true.
  out.WriteBool(CanZoomBack());
  if (CanZoomBack()) {
    zoomStarts_->WriteTo(stream);
    zoomStops_->WriteTo(stream);
    out.WriteInt32(zoomStage_);
  }
  // From here on each group is announced by a byte: 1 means that a group follows, 0 ends the
  // chain. There are three groups: the label distance with the ladders, the grid mode, and the
  // values range.
  out.WriteByte(1);
  out.WriteSingle(r.labelDistanceFactor);
  for (double v : r.ladders) out.WriteDouble(v);
  out.WriteByte(1);
  out.WriteByte(quint8(r.gridMode));
  out.WriteByte(1);
  out.WriteDouble(r.valuesStart);
  out.WriteDouble(r.valuesStop);
  // Ends the chain. A further group would be announced by a 1 in this place and bring its own
  // closing 0.
  out.WriteByte(0);
}

void TKvAxis::ReadFrom(QIODevice& stream, bool withRange) {
  TKvAxisRecord r(*this);
  TKvStreamReader in(stream);
  // Read only to get to the next value; the axis keeps the name it has.
  in.ReadString();  // the path the axis had
  r.visible = in.ReadBool();
  r.hint = in.ReadString();
  r.parentShowHint = in.ReadBool();
  r.showHint = in.ReadBool();
  // The byte is widened to an int and not cast to the enumeration yet, so a stored 200 reaches
  // Check unchanged and is refused there.
  r.position = in.ReadByte();
  r.top = in.ReadInt32();
  r.left = in.ReadInt32();
  r.autoSize = in.ReadBool();
  r.width = in.ReadInt32();
  r.height = in.ReadInt32();
  // The values come in the order of the list, which has to match the loop over the same five
  // fields in WriteTo.
  ReadShowable(in, {{&r.axisThick, "AxisThicknes"}, {&r.majorThick, "MajorTickThicknes"}, {&r.tickThick, "TickThicknes"},
                    {&r.majorLen, "MajorTickLength"}, {&r.tickLen, "TickLength"}});
  for (TKvColor* c : {&r.fore, &r.majorColor, &r.tickColor}) *c = TKvColor(in.ReadInt32());
  r.caption = in.ReadString();
  r.captionVisible = in.ReadBool();
  r.captionHorizontal = in.ReadBool();
  r.captionAlignment = in.ReadByte();
  r.captionColor = TKvColor(in.ReadInt32());
  ReadShowable(in, {{&r.captionBefore, "CaptionDistanceBefore"}, {&r.captionAfter, "CaptionDistanceAfter"}});
  ReadFontFromStream(stream, r.captionFont);
  r.scaling = in.ReadByte();
  r.logLevel = in.ReadDouble();
  r.ticksToData = in.ReadBool();
  r.twisted = in.ReadBool();
  r.numbersVisible = in.ReadBool();
  r.numbersColor = TKvColor(in.ReadInt32());
  ReadShowable(in, {{&r.rubricsAngle, "RubricsAngle"}});
  r.slitWidth = in.ReadDouble();
  r.slitIncrement = in.ReadDouble();
  r.extraDigits = in.ReadInt32();
  r.maxExponent = in.ReadDouble();
  r.minExponent = in.ReadDouble();
  r.autoParts = in.ReadBool();
  for (double* v : {&r.labelPart, &r.majorPart, &r.tickPart}) *v = in.ReadDouble();
  ReadFontFromStream(stream, r.font);
  r.start = in.ReadDouble();
  r.stop = in.ReadDouble();
  for (int* v : {&r.rounding, &r.startEnd, &r.stopEnd}) *v = in.ReadByte();
  r.dataBound = in.ReadBool();
  if (r.dataBound) {
    r.dataSource = in.ReadString();
    r.rubricsField = in.ReadString();
  } else {
    // The record still holds the rubrics of the axis, and the stored ones would be appended to
    // them without this.
    r.rubrics.clear();
    const qint32 n = in.ReadCount(4, "rubrics count");
    for (qint32 i = 0; i < n; ++i) r.rubrics << in.ReadString();
  }
  // No count is stored for the formats; the loop relies on the record having as many as WriteTo
  // wrote.
  for (QString& f : r.formats) f = in.ReadString();
  r.isSlave = in.ReadBool();
  r.master = in.ReadString();
  r.slaveOffset = in.ReadDouble();
  r.slaveSlope = in.ReadDouble();
  r.arrowVisible = in.ReadBool();
  ReadShowable(in, {{&r.pointLength, "Arrow.PointLength"}, {&r.innerLength, "Arrow.InnerLength"},
                    {&r.pointHeight, "Arrow.PointHeight"}, {&r.distValues, "DistanceValuesAxis"},
                    {&r.distLabels, "DistanceAxisLabels"}, {&r.distExtra, "DistanceAxisExtraExponent"}});
  // A stored history is read in its own form whether it is taken or not, so the groups after it stay in step.
  r.zoom = in.ReadBool();
  // Check looks at this history even if withRange is false, so an inconsistent one makes the whole
  // read fail. The XML and INI forms skip the history in that case.
  if (r.zoom) {
    r.zoomStarts.ReadFrom(stream);
    r.zoomStops.ReadFrom(stream);
    r.zoomStage = in.ReadInt32();
  }
  // The groups are nested because each can be reached only through the one before it. A 0 at any
  // of the markers ends the reading there, and the fields of the groups not stored keep the values
  // of the axis.
  if (in.ReadByte() != 0) {
    ReadShowable(in, {{&r.labelDistanceFactor, "LabelDistanceFactor"}});
    for (double& v : r.ladders) v = in.ReadDouble();
    if (in.ReadByte() != 0) {
      r.gridMode = in.ReadByte();
      if (in.ReadByte() != 0) {
        r.valuesStart = in.ReadDouble();
        r.valuesStop = in.ReadDouble();
        // Takes the closing byte off the stream, so that whatever is stored behind the axis starts
        // at the right place. Its value is not looked at.
        in.ReadByte();
      }
    }
  }
  r.Check();
  r.ApplyTo(*this, withRange);
}

}  // namespace tyrne
