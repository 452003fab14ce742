// The XML and INI forms of TKvAxis. One walk per form names every key once and serves both directions:
// writing puts the record's values, reading takes the values present (a missing key keeps the value).
#include <QDomDocument>
#include <QDomElement>
#include <algorithm>
#include <climits>
#include <optional>

#include "base/IniDocument.h"
#include "base/Logging.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvAxisRecord.h"
#include "graph/control/KvFormKeys.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFields.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvIOFont.h"
#include "graph/foundations/KvStringFunctions.h"

namespace tyrne {
namespace {

// One more than the highest index of a "Captions[i]" key of the section; 0 without one.
int RubricKeys(const TIniDocument& ini, const QString& section) {
  // The walk over the INI form uses this to bound a stored count. Gaps don't matter: with only
  // "Captions[0]" and "Captions[4]" in the section the result is 5, and the three indices between
  // are read as empty rubrics.
  int keys = 0;
  const QLatin1String prefix("Captions[");
  for (const QString& key : ini.ReadSection(section)) {
    if (!key.startsWith(prefix, Qt::CaseInsensitive) || !key.endsWith(QLatin1Char(']'))) continue;
    bool ok = false;
    // Takes the digits between the brackets: for "Captions[12]" the prefix is 9 characters and the
    // key 12, so mid(9, 2) yields "12".
    const int index = key.mid(prefix.size(), key.size() - prefix.size() - 1).toInt(&ok);
    // Text that is no number and negative indices are passed over. INT_MAX is left out because
    // index + 1 would overflow.
    if (ok && index >= 0 && index < INT_MAX) keys = std::max(keys, index + 1);
  }
  return keys;
}

const char* const kFormatKeys[7] = {"ShortMonth", "LongMonth", "Day", "DayAndHour", "Minute", "Second", "MilliSecond"};
// Index 0 to 2 are the label steps, 3 to 5 the major and 6 to 8 the minor ones. The record's
// constructor and ApplyTo split the ladders the same way, so "MajorParts.1" has to stay at index
// 4.
const char* const kLadderKeys[9] = {"LabelParts.0", "LabelParts.1", "LabelParts.2", "MajorParts.0", "MajorParts.1",
                                    "MajorParts.2", "MinorParts.0", "MinorParts.1", "MinorParts.2"};

using TKeys = TKvFormKeys;

// ---- XML

void WalkAxisXml(TKeys& axis, TKvAxisRecord& r) {
  TKeys p = axis.Child("Properties");
  p.Bool("Visible", r.visible);
  p.Int("Position", r.position);
  p.Int("Top", r.top);
  p.Int("Left", r.left);
  p.Bool("AutoSize", r.autoSize);
  p.Int("Width", r.width);
  p.Int("Height", r.height);
  p.Text("Hint", r.hint);
  p.Bool("ParentShowHint", r.parentShowHint);
  p.Bool("ShowHint", r.showHint);
  // The key names are part of the stored form, spelling included. A renamed key would count as
  // missing in documents already written, and the axis would silently keep its current value.
  p.Single("AxisThicknes", r.axisThick);
  p.Single("MajorTickThicknes", r.majorThick);
  p.Single("TickThicknes", r.tickThick);
  p.Single("MajorTickLength", r.majorLen);
  p.Single("TickLength", r.tickLen);
  p.Color("AxisColor", r.fore, true);
  p.Color("MajorTickColor", r.majorColor, true);
  p.Color("TickColor", r.tickColor, true);

  TKeys c = axis.Child("Caption");
  c.Text("Text", r.caption);
  TKeys cp = c.Child("Properties");
  cp.Bool("Visible", r.captionVisible);
  cp.Bool("HorizontalOnVerticalAxis", r.captionHorizontal);
  cp.Int("Alignment", r.captionAlignment);
  cp.Color("Color", r.captionColor, false);
  cp.Single("DistanceBefore", r.captionBefore);
  cp.Single("DistanceAfter", r.captionAfter);
  // The caption and label colours are their fonts' fill colours: a font without one keeps the colour read.
  if (!c.Writing()) r.captionFont.SetFillColor(r.captionColor);
  c.XmlFont(r.captionFont);

  TKeys s = axis.Child("Scaling");
  s.Int("Type", r.scaling);
  s.Real("LogToNormalScalingLevel", r.logLevel);
  s.Bool("TicksPointToData", r.ticksToData);
  s.Bool("Twisted", r.twisted);
  s.Bool("NumbersVisible", r.numbersVisible);
  s.Color("NumbersColor", r.numbersColor, false);
  s.Single("RubricsAngle", r.rubricsAngle);
  s.Real("MovingSlitWidth", r.slitWidth);
  s.Real("MovingSlitIncrement", r.slitIncrement);
  s.Int("ExtraDigits", r.extraDigits);
  s.Real("MaxForExtraExponent", r.maxExponent);
  s.Real("MinForExtraExponent", r.minExponent);
  TKeys t = s.Child("TickParts");
  t.Single("LabelDistanceFactor", r.labelDistanceFactor);
  for (int i = 0; i < 9; ++i) t.Real(Key(kLadderKeys[i]), r.ladders[i]);
  t.Bool("Auto", r.autoParts);
  // Auto has to be walked before this test: when reading, it is the document's flag that decides,
  // not the one the axis had. With automatic parts the three values are neither written nor read,
  // and the record keeps those of the axis.
  if (!r.autoParts) {
    t.Real("Label", r.labelPart);
    t.Real("Major", r.majorPart);
    t.Real("Minor", r.tickPart);
  }
  t.Int("MajorGridMode", r.gridMode);
  // NumbersColor was read further up, so it can serve as the fill colour here. Setting it after
  // XmlFont would overwrite a fill colour stored with the font itself.
  if (!s.Writing()) r.font.SetFillColor(r.numbersColor);
  s.XmlFont(r.font);
  TKeys e = s.Child("Ends");
  // The ends are read whether or not the caller wants the range. ApplyTo leaves Start, Stop and
  // the values range out when withRange is false.
  e.Real("Start", r.start);
  e.Real("Stop", r.stop);
  e.Real("ValuesStart", r.valuesStart);
  e.Real("ValuesStop", r.valuesStop);
  e.Int("Rounding", r.rounding);
  e.Int("StartEnd", r.startEnd);
  e.Int("StopEnd", r.stopEnd);

  TKeys rub = axis.Child("Rubrics");
  // The two directions part here, because the name of the child element tells which kind of
  // rubrics is stored: "Database" for a data source and field, "Captions" for a list of texts.
  if (rub.Writing()) {
    TKeys list = rub.Child(r.dataBound ? "Database" : "Captions");
    if (r.dataBound) {
      list.Text("DataSource", r.dataSource);
      list.Text("RubricsField", r.rubricsField);
    } else {
      list.Put("Count", QString::number(r.rubrics.size()));
      for (const QString& text : r.rubrics) {
        QDomElement item = list.Element().ownerDocument().createElement("Item");
        item.appendChild(item.ownerDocument().createTextNode(text));
        list.Element().appendChild(item);
      }
    }
  } else if (!rub.Element().isNull() && !rub.Element().lastChildElement().isNull()) {
    // The last child decides.
    const QDomElement last = rub.Element().lastChildElement();
    // Any other tag than exactly "Database" is taken as a list of captions. Without a child
    // element this branch is not entered, and the axis keeps both its kind of rubrics and their
    // content.
    r.dataBound = last.tagName() == "Database";
    if (r.dataBound) {
      TKeys db(last, false);
      // Cleared first, so that a key missing here gives an empty text. Otherwise the source or
      // field the axis was bound to before would be mixed with the stored one.
      r.dataSource.clear();
      r.rubricsField.clear();
      db.Text("DataSource", r.dataSource);
      db.Text("RubricsField", r.rubricsField);
    } else {
      r.rubrics.clear();
      // Each child element gives one rubric, in document order and whatever its tag. The stored
      // Count is not consulted, and an empty element still takes its place as an empty rubric.
      for (QDomElement item = last.firstChildElement(); !item.isNull(); item = item.nextSiblingElement())
        r.rubrics << item.text();
    }
  }

  TKeys f = axis.Child("DateTimeFormat");
  for (int i = 0; i < 7; ++i) f.Text(Key(kFormatKeys[i]), r.formats[i]);
  TKeys sl = axis.Child("SlaveAxis");
  sl.Bool("IsSlave", r.isSlave);
  sl.Text("MasterAxis", r.master);
  sl.Real("Offset", r.slaveOffset);
  sl.Real("Slope", r.slaveSlope);
  TKeys a = axis.Child("Arrow");
  a.Bool("Visible", r.arrowVisible);
  a.Single("PointLength", r.pointLength);
  a.Single("InnerLength", r.innerLength);
  a.Single("PointHeight", r.pointHeight);
  TKeys d = axis.Child("Distance");
  d.Single("ValuesAxis", r.distValues);
  d.Single("AxisLabels", r.distLabels);
  d.Single("AxisExtraExponent", r.distExtra);
}

// ---- INI

void WalkAxisIni(TKeys& k, TKvAxisRecord& r, TIniDocument* out, const TIniDocument* in, const QString& section) {
  // The INI form is flat: groups that are child elements in XML become dotted key names in one
  // section. The callers pass either out or in and leave the other null, in step with the
  // direction of k; the two pointers are needed for the fonts and the rubric keys, which don't go
  // through k.
  k.Bool("Visible", r.visible);
  k.Int("Position", r.position);
  k.Int("Top", r.top);
  k.Int("Left", r.left);
  k.Bool("AutoSize", r.autoSize);
  k.Int("Width", r.width);
  k.Int("Height", r.height);
  k.Text("Hint", r.hint, true);
  k.Bool("ParentShowHint", r.parentShowHint);
  k.Bool("ShowHint", r.showHint);
  k.Single("AxisThicknes", r.axisThick);
  k.Single("MajorTickThicknes", r.majorThick);
  k.Single("TickThicknes", r.tickThick);
  k.Single("MajorTickLength", r.majorLen);
  k.Single("TickLength", r.tickLen);
  k.Color("AxisColor", r.fore, true);
  k.Color("MajorTickColor", r.majorColor, true);
  k.Color("TickColor", r.tickColor, true);
  k.Text("Caption", r.caption, true);
  k.Bool("Caption.Visible", r.captionVisible);
  k.Bool("Caption.HorizontalOnVerticalAxis", r.captionHorizontal);
  k.Int("Caption.Alignment", r.captionAlignment);
  k.Color("Caption.Color", r.captionColor, false);
  k.Single("Caption.DistanceBefore", r.captionBefore);
  k.Single("Caption.DistanceAfter", r.captionAfter);
  // The caption and label colours are their fonts' fill colours: a font without one keeps the colour read.
  if (out) {
    WriteFontToIni(*out, section, "Caption.Font", r.captionFont);
  } else {
    r.captionFont.SetFillColor(r.captionColor);
    ReadFontFromIni(*in, section, "Caption.Font", r.captionFont);
  }
  k.Int("Scaling", r.scaling);
  if (!k.Writing()) r.logLevel = 0;  // the one key whose default is not the current value
  k.Real("LogToNormalScalingLevel", r.logLevel);
  k.Bool("TicksPointToData", r.ticksToData);
  k.Bool("Twisted", r.twisted);
  k.Bool("Numbers.Visible", r.numbersVisible);
  k.Color("Numbers.Color", r.numbersColor, false);
  k.Single("RubricsAngle", r.rubricsAngle);
  k.Real("MovingSlit.Width", r.slitWidth);
  k.Real("MovingSlit.Increment", r.slitIncrement);
  k.Int("ExtraDigits", r.extraDigits);
  k.Real("MaxForExtraExponent", r.maxExponent);
  k.Real("MinForExtraExponent", r.minExponent);
  k.Bool("TickParts.Auto", r.autoParts);
  k.Single("LabelDistanceFactor", r.labelDistanceFactor);
  for (int i = 0; i < 9; ++i) k.Real(Key(kLadderKeys[i]), r.ladders[i]);
  // As in the XML walk, TickParts.Auto must already have been read, since it decides whether the
  // three parts are looked for at all.
  if (!r.autoParts) {
    k.Real("TickParts.Label", r.labelPart);
    k.Real("TickParts.Major", r.majorPart);
    k.Real("TickParts.Minor", r.tickPart);
  }
  k.Int("TickParts.MajorGridMode", r.gridMode);
  if (out) {
    WriteFontToIni(*out, section, "Font", r.font);
  } else {
    r.font.SetFillColor(r.numbersColor);
    ReadFontFromIni(*in, section, "Font", r.font);
  }
  k.Real("Ends.Start", r.start);
  k.Real("Ends.Stop", r.stop);
  k.Real("Ends.ValuesStart", r.valuesStart);
  k.Real("Ends.ValuesStop", r.valuesStop);
  k.Int("Ends.Rounding", r.rounding);
  k.Int("Ends.StartEnd", r.startEnd);
  k.Int("Ends.StopEnd", r.stopEnd);
  // If this key is missing, the axis' current binding decides which of the two branches is read.
  k.Bool("Rubrics.FromDatabase", r.dataBound);
  if (r.dataBound) {
    if (!k.Writing()) r.dataSource.clear(), r.rubricsField.clear();
    k.Text("Rubrics.DataSource", r.dataSource);
    k.Text("Rubrics.RubricsField", r.rubricsField);
  } else {
    int count = int(r.rubrics.size());
    if (!k.Writing()) {
      // Zero, not the current number of rubrics, is the default here: a section without
      // Rubrics.Count gives an empty list instead of keeping the old one.
      count = 0;
      k.Int("Rubrics.Count", count);
      // A count beyond the rubric keys of the section names rubrics that are not there.
      const int stored = count;
      // Keeps a damaged count from building a huge list. With "Captions[2]" as the highest key, a
      // count of 1000000 becomes 3 and a count of -1 becomes 0, and both are logged; a count of 2
      // stays and leaves the third text unread.
      count = std::clamp(count, 0, RubricKeys(*in, section));
      if (count != stored)
        CommonLog(QStringLiteral("Axis section \"%1\": Rubrics.Count %2 is beyond the rubrics stored; %3 read")
                      .arg(section, QString::number(stored), QString::number(count)));
      r.rubrics.clear();
      // The entries have to exist before the loop below, which reads into r.rubrics[i] by index.
      // An index without a key keeps the empty text put here.
      for (int i = 0; i < count; ++i) r.rubrics << QString();
    } else {
      k.Int("Rubrics.Count", count);
    }
    for (int i = 0; i < count; ++i) k.Text(QStringLiteral("Captions[%1]").arg(i), r.rubrics[i], true);
  }
  for (int i = 0; i < 7; ++i) k.Text(QStringLiteral("DateTimeFormat.") + Key(kFormatKeys[i]), r.formats[i]);
  k.Bool("SlaveAxis", r.isSlave);
  k.Text("MasterAxis", r.master);
  k.Real("Slave.Offset", r.slaveOffset);
  k.Real("Slave.Slope", r.slaveSlope);
  k.Bool("Arrow.Visible", r.arrowVisible);
  k.Single("Arrow.PointLength", r.pointLength);
  k.Single("Arrow.InnerLength", r.innerLength);
  k.Single("Arrow.PointHeight", r.pointHeight);
  k.Single("Distance.ValuesAxis", r.distValues);
  k.Single("Distance.AxisLabels", r.distLabels);
  k.Single("Distance.AxisExtraExponent", r.distExtra);
}

}  // namespace

// Appends a new element to the node and fills it from a snapshot of the axis. The zoom history is
// not part of the walk and is written straight from the axis.
void TKvAxis::WriteTo(QDomNode& node) const {
  QDomDocument doc = DocumentOf(node);
  QDomElement e = doc.createElement(QStringLiteral("TKvAxis"));
  node.appendChild(e);
  e.setAttribute(QStringLiteral("Name"), ComponentFullName(this));
  TKvAxisRecord r(*this);
  TKeys keys(e, true);
  WalkAxisXml(keys, r);
  if (CanZoomBack()) {
    QDomElement z = doc.createElement(QStringLiteral("Zoom"));
    e.appendChild(z);
    // The two vectors carry no role of their own on reading: ReadFrom takes the first child
    // element as the starts and the next one as the stops, so this order must stay.
    zoomStarts_->WriteTo(z);
    zoomStops_->WriteTo(z);
    z.setAttribute(QStringLiteral("Idx"), zoomStage_);
  }
}

// Reading works on the record alone. If the history is incomplete or Check refuses a value, the
// exception leaves before ApplyTo and the axis is as it was.
void TKvAxis::ReadFrom(const QDomElement& element, bool withRange) {
  TKvAxisRecord r(*this);
  TKeys keys(element, false);
  WalkAxisXml(keys, r);
  const QDomElement z = element.firstChildElement(QStringLiteral("Zoom"));
  // A Zoom element without Idx is ignored, as is any history when the range is not wanted. The
  // axis then keeps its own history.
  if (withRange && !z.isNull() && z.hasAttribute(QStringLiteral("Idx"))) {
    const QDomElement starts = z.firstChildElement();
    const QDomElement stops = starts.nextSiblingElement();
    if (starts.isNull() || stops.isNull()) throw EStreamError("The axis zoom history is incomplete");
    r.zoomStarts.ReadFrom(starts);
    r.zoomStops.ReadFrom(stops);
    r.zoomStage = InvariantTextInt(z.attribute(QStringLiteral("Idx")));
    // Tells Check to verify the history and ApplyTo to replace that of the axis.
    r.zoom = true;
  }
  r.Check();
  r.ApplyTo(*this, withRange);
}

void TKvAxis::WriteTo(TIniDocument& ini, const QString& section) const {
  ini.WriteString(section, QStringLiteral("Name"), ComponentFullName(this));
  TKvAxisRecord r(*this);
  TKeys keys(&ini, nullptr, section);
  WalkAxisIni(keys, r, &ini, nullptr, section);
  bool zoom = CanZoomBack();
  // Written also when false, so the section says outright that it has no history, even if zoom
  // keys from an earlier write are still there.
  keys.Bool("Zoom", zoom);
  if (zoom) {
    // A local copy, because the key functions take their value by reference for both directions
    // and this method is const.
    int stage = zoomStage_;
    keys.Int("Zoom.Idx", stage);
    zoomStarts_->WriteTo(ini, section + QStringLiteral(".Zoom.Start"));
    zoomStops_->WriteTo(ini, section + QStringLiteral(".Zoom.Stop"));
  }
}

void TKvAxis::ReadFrom(const TIniDocument& ini, const QString& section, bool withRange) {
  TKvAxisRecord r(*this);
  TKeys keys(nullptr, &ini, section);
  WalkAxisIni(keys, r, nullptr, &ini, section);
  bool zoom = false;
  keys.Bool("Zoom", zoom);
  if (withRange && zoom) {
    // The record starts with the stage of the axis, which belongs to the old history. Without this
    // reset a missing Zoom.Idx would combine that stage with the history just read.
    r.zoomStage = 0;
    keys.Int("Zoom.Idx", r.zoomStage);
    r.zoomStarts.ReadFrom(ini, section + QStringLiteral(".Zoom.Start"));
    r.zoomStops.ReadFrom(ini, section + QStringLiteral(".Zoom.Stop"));
    r.zoom = true;
  }
  r.Check();
  r.ApplyTo(*this, withRange);
}

}  // namespace tyrne
