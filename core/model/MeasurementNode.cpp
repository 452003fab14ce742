#include "core/model/MeasurementNode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "base/DelimitedText.h"
#include "base/FormatSettings.h"
#include "base/Host.h"
#include "base/Logging.h"
#include "core/model/DataText.h"
#include "core/model/Measurement.h"
#include "platform/ClassRegistry.h"
#include "platform/ComponentStreaming.h"

namespace tyrne {
namespace {

const bool kNodeRegistered = (RegisterClass<TMeasurementNode>(), true);

constexpr double kMaxDouble = std::numeric_limits<double>::max();

// The markers that keep "*" (the separator of node texts) and the quotes out of a node text.
const QString kMarkStar = QStringLiteral(u"#\u00A4%&%\u00A4#_001");
const QString kMarkDoubleQuote = QStringLiteral(u"#\u00A4%&%\u00A4#_002");
const QString kMarkSingleQuote = QStringLiteral(u"#\u00A4%&%\u00A4#_003");

double FieldValue(const TMeasurementResult& pt, int field) {
  switch (field) {
    case 1: return pt.Value1;
    case 2: return pt.Value2;
    default: return pt.Value3;
  }
}

}  // namespace

TMeasurementNode::TMeasurementNode(TComponent* owner) : TComponent(owner) { (void)kNodeRegistered; }

TMeasurementNode::~TMeasurementNode() = default;

TMeasurementNode* TMeasurementNode::Origin() const { return qobject_cast<TMeasurementNode*>(origin_.data()); }
void TMeasurementNode::SetOrigin(TMeasurementNode* origin) { origin_ = origin; }
TMeasurement* TMeasurementNode::Measurement() const { return qobject_cast<TMeasurement*>(measurement_.data()); }
void TMeasurementNode::SetMeasurement(TMeasurement* measurement) { measurement_ = measurement; }

namespace {

bool IsMarkedChar(QChar c) { return c == u'*' || c == u'"' || c == u'\'' || c == u'#'; }

// Passes text on with "*" and the quotes replaced by their markers. A third "#" in a row inside a quoted
// run is written as the code #35 between the quotes ('##'#35'#'): a run of "#" would read as the marker of
// older files.
class TMarkingSink : public ITextSink {
 public:
  explicit TMarkingSink(ITextSink& next) : next_(next) {}
  void Write(QStringView text) override {
    const QChar* const end = text.end();
    for (const QChar* p = text.begin(); p < end;) {
      const QChar* run = std::find_if(p, end, IsMarkedChar);
      if (run > p) {
        next_.Write(QStringView(p, run));
        hashes_ = 0;
      }
      if (run == end) break;
      if (*run == u'#') {
        if (!quoted_ || hashes_ < 2) {
          next_.Write(QStringView(run, 1));
          hashes_ = quoted_ ? hashes_ + 1 : 0;
        } else {
          next_.Write(kMarkSingleQuote);
          next_.Write(u"#35");
          next_.Write(kMarkSingleQuote);
          hashes_ = 0;
        }
      } else {
        if (*run == u'\'') quoted_ = !quoted_;
        next_.Write(*run == u'*' ? kMarkStar : *run == u'"' ? kMarkDoubleQuote : kMarkSingleQuote);
        hashes_ = 0;
      }
      p = run + 1;
    }
  }

 private:
  ITextSink& next_;
  bool quoted_ = false;  // inside a quoted run of the component text
  int hashes_ = 0;       // "#" written in a row inside it
};

}  // namespace

QString TMeasurementNode::AsText() const {
  TStringSink text;
  WriteNodeText(text);
  return std::move(text.text);
}

void TMeasurementNode::WriteNodeText(ITextSink& sink) const {
  TMarkingSink marking(sink);
  const QChar separator = FormatSettings().DecimalSeparator;
  WriteComponentText(this, marking,
                     {{"DataString", data_->empty(), [this, separator](ITextSink& s) { WriteDataPoints(*data_, separator, s); }}});
}

// The data text is read from the node text piece by piece as the reader finds it, instead of being decoded
// into a string of its own first; its errors read as those of the property, after the rest of the text read.
TMeasurementNode* TMeasurementNode::FromDecodedText(const QString& text) {
  std::optional<TDataTextReader> reader;
  int line = 0;
  QString error;
  const TStreamedValue dataText{"DataString",
                                [&](int at) {
                                  reader.emplace();
                                  reader->Reserve(size_t(std::count(text.utf16(), text.utf16() + text.size(), u'!')) + 1);
                                  line = at;
                                  error.clear();
                                },
                                [&](QStringView piece, double) {
                                  try {
                                    reader->Feed(piece);
                                    return true;
                                  } catch (const EDataTextError& e) {
                                    error = QString::fromUtf8(e.what());
                                    return false;
                                  }
                                }};
  std::unique_ptr<TMeasurementNode> node(
      static_cast<TMeasurementNode*>(StringToComponent(text, &TMeasurementNode::staticMetaObject, &dataText)));
  if (node->ClassName() != QLatin1String("TMeasurementNode"))
    throw EReadError(QStringLiteral("A node text holds a %1").arg(node->ClassName()).toStdString());
  if (!reader) return node.release();
  if (error.isEmpty()) {
    try {
      node->SetPoints(std::make_shared<std::vector<TMeasurementResult>>(reader->Finish()));
    } catch (const EDataTextError& e) {
      error = QString::fromUtf8(e.what());
    }
  }
  if (!error.isEmpty())
    throw EReadError(QStringLiteral("Line %1: cannot set property TMeasurementNode.DataString: %2").arg(line).arg(error).toStdString());
  return node.release();
}

QString TMeasurementNode::DataString() const { return DataPointsToText(*data_, FormatSettings().DecimalSeparator); }

void TMeasurementNode::SetDataString(const QString& text) {
  SetPoints(std::make_shared<std::vector<TMeasurementResult>>(DataPointsFromText(text)));
}

void TMeasurementNode::SetDataCount(int count) {
  if (count >= 0) Points().resize(size_t(count));
}

// An empty node reads as a point of zeros below index 1, so that rules over a new measurement can let its
// first reading happen; any other index outside the points is the missing point.
TMeasurementResult TMeasurementNode::GetData(int index) const {
  if (data_->empty() && index < 1) return {0, 0, 0, 0};
  if (index < 0 || index >= DataCount()) return MissingMeasurementResult();
  return (*data_)[size_t(index)];
}

bool TMeasurementNode::SetData(int index, const TMeasurementResult& point, IHost* host) {
  if (index < 0 || index >= DataCount()) {
    const QString message = QStringLiteral("Set fData, out of index:") + QString::number(index);
    LogMeasurement().Send(message);
    if (host) host->ShowMessage(message);
    return false;
  }
  Points()[size_t(index)] = point;
  return true;
}

void TMeasurementNode::AddData(double time, double value1, double value2, double value3) {
  AddData(TMeasurementResult{time, value1, value2, value3});
}

// Extremes current before the point stay current with it taken in: a pass adds one point to a long node.
void TMeasurementNode::AddData(const TMeasurementResult& point) {
  const bool current = extremes_.Generation == generation_;
  Points().push_back(point);
  if (!current) return;
  TakeIn(extremes_, point);
  extremes_.Generation = generation_;
}

void TMeasurementNode::ClearData() { SetPoints(std::make_shared<std::vector<TMeasurementResult>>()); }

void TMeasurementNode::DataSize(int newSize, const IClock& clock) {
  if (newSize < 0) return;
  std::vector<TMeasurementResult>& points = Points();
  const size_t old = points.size();
  points.resize(size_t(newSize));
  if (points.size() <= old) return;
  const TDateTime now = clock.Now();
  for (size_t i = old; i < points.size(); ++i)
    if (points[i].Time == 0) points[i].Time = now;
}

void TMeasurementNode::PadWithMissing(int newSize, const IClock& clock) {
  if (newSize <= DataCount()) return;
  TMeasurementResult missing = MissingMeasurementResult();
  missing.Time = clock.Now();
  Points().resize(size_t(newSize), missing);
}

void TMeasurementNode::TakeIn(TExtremes& e, const TMeasurementResult& point) {
  for (int f = 0; f < 3; ++f) {
    const double v = FieldValue(point, f + 1);
    if (v > e.Max[f]) e.Max[f] = v;  // false for NaN
    if (v < e.Min[f]) e.Min[f] = v;
  }
}

const TMeasurementNode::TExtremes& TMeasurementNode::Extremes() const {
  if (extremes_.Generation == generation_) return extremes_;
  TExtremes e;
  for (int f = 0; f < 3; ++f) e.Max[f] = -kMaxDouble, e.Min[f] = kMaxDouble;
  for (const TMeasurementResult& pt : *data_) TakeIn(e, pt);
  e.Generation = generation_;
  extremes_ = e;
  return extremes_;
}

double TMeasurementNode::MaxVal(int field) const {
  if (field < 1 || field > 3) return -kMaxDouble;
  return Extremes().Max[field - 1];
}

double TMeasurementNode::MinVal(int field) const {
  if (field < 1 || field > 3) return kMaxDouble;
  return Extremes().Min[field - 1];
}

double TMeasurementNode::Elapsed(int index, double factor) const {
  if (index < 0 || index >= DataCount()) return -1;
  const double first = data_->front().Time;
  const double at = (*data_)[size_t(index)].Time;
  if (!(first > 0) || !(at > 0)) return -1;
  return (at - first) * factor;
}

double TMeasurementNode::TS(int index) const { return Elapsed(index, 86400.0); }
double TMeasurementNode::TM(int index) const { return Elapsed(index, 1440.0); }
double TMeasurementNode::TH(int index) const { return Elapsed(index, 24.0); }
double TMeasurementNode::TD(int index) const { return Elapsed(index, 1.0); }

// The point's third value is the measuring frequency of IC and IS nodes; without a usable one the node's
// set frequency serves.
TMeasurementImpResult TMeasurementNode::Imp(int index) const {
  if (index < 0 || index >= DataCount()) return MissingImpResult();
  const TMeasurementResult& pt = (*data_)[size_t(index)];
  const bool sweepOrSingle = NodeType == QLatin1String("IC") || NodeType == QLatin1String("IS");
  const double f = sweepOrSingle && std::isfinite(pt.Value3) && pt.Value3 > 0 ? pt.Value3 : Frequency;
  return ImpedanceOf(pt.Value1, pt.Value2, f);
}

double TMeasurementNode::GetFAM(const IClock& clock) const { return FAM == -1 ? -1 : (clock.Now() - FAM) * 1440.0; }
double TMeasurementNode::GetLAM(const IClock& clock) const { return LAM == -1 ? -1 : (clock.Now() - LAM) * 1440.0; }

TDevice TMeasurementNode::InstrumentData() const { return TDevice::Create(Instrument); }

// Switch reads: role, identity, port, "ADDR:" + address, "EOS:" + code (none for a Eurotherm controller).
void TMeasurementNode::SwitchData(TDevice& device) const {
  if (Switch.isEmpty()) return;
  const QStringList words = SplitDelimitedText(Switch, u' ');
  bool ok = false;
  if (words.size() < 1) return;
  device.Role = words[0];
  if (words.size() < 2) return;
  device.IDString = words[1];
  if (words.size() < 3) return;
  device.Port = words[2];
  if (words.size() < 4) return;
  const int address = words[3].mid(5, 3).toInt(&ok, 10);
  if (!ok) return;
  device.Address = address;
  if (words[0] == QLatin1String("Eurotherm")) {
    device.EOS = 0;
    return;
  }
  if (words.size() < 5) return;
  const int eos = words[4].mid(4, 3).toInt(&ok, 10);
  if (ok) device.EOS = eos;
}

QString EncodeNodeText(QStringView componentText) {
  TStringSink text;
  TMarkingSink(text).Write(componentText);
  return std::move(text.text);
}

namespace {

// The current markers, in one pass and in place: they cannot overlap one another, and what replaces one
// cannot form another, so one pass gives what three replacements in turn would. Each marker shrinks to one
// character, so the text is written behind where it is read.
// Markers stand a few dozen characters apart in a data text, so the next one is found by its first character
// and compared, not by a string search set up anew for every marker.
qsizetype FindMarkerPrefix(QStringView text, QStringView prefix, qsizetype from) {
  if (text.size() - from < prefix.size()) return -1;
  const char16_t* const b = text.utf16();
  const char16_t* const e = b + text.size() - (prefix.size() - 1);
  const char16_t first = prefix.front().unicode();
  for (const char16_t* p = b + from; p < e; ++p) {
    p = std::find(p, e, first);
    if (p == e) break;
    if (QStringView(p, prefix.size()) == prefix) return p - b;
  }
  return -1;
}

// True when the text holds `n` (at least 1) "#" in a row. A window of n characters ending at a character
// other than "#" holds no such run, so the search mostly steps n characters at a time.
bool HasHashRun(QStringView text, qsizetype n) {
  const char16_t* const s = text.utf16();
  const qsizetype size = text.size();
  for (qsizetype i = n - 1; i < size;) {
    if (s[i] != u'#') {
      i += n;
      continue;
    }
    qsizetype run = 1;
    while (run < n && s[i - run] == u'#') ++run;
    if (run == n) return true;
    i += n - run;
  }
  return false;
}

void DecodeMarkers(QString& text) {
  const QStringView prefix = QStringView(kMarkStar).chopped(1);  // the markers differ in their last digit
  const qsizetype markerLength = kMarkStar.size();
  qsizetype at = FindMarkerPrefix(text, prefix, 0);
  if (at < 0) return;
  const qsizetype size = text.size();
  QChar* const data = text.data();
  qsizetype from = 0, to = 0;
  const auto keep = [&](qsizetype end) {
    if (to != from) std::copy(data + from, data + end, data + to);
    to += end - from;
  };
  while (at >= 0) {
    const char16_t digit = at + markerLength <= size ? data[at + markerLength - 1].unicode() : 0;
    const char16_t plain = digit == u'1' ? u'*' : digit == u'2' ? u'"' : digit == u'3' ? u'\'' : 0;
    if (plain) {
      keep(at);
      data[to++] = QChar(plain);
      from = at + markerLength;
    }
    at = FindMarkerPrefix(QStringView(data, size), prefix, plain ? from : at + 1);
  }
  keep(size);
  text.truncate(to);
}

// The older marker "#####" of "*", except where its last "#" begins a current marker: a text with "####"
// right before a quote, a "*" or a line break keeps them, and its quote marker stays whole.
void ReplaceOlderStarMarkers(QString& text) {
  const QStringView current = QStringView(kMarkStar).chopped(1);
  const QLatin1String older("#####");
  for (qsizetype at = text.indexOf(older); at >= 0; at = text.indexOf(older, at + 1))
    if (!QStringView(text).mid(at + 4).startsWith(current)) text.replace(at, older.size(), QLatin1Char('*'));
}

}  // namespace

// The markers of older files first, in their order; they are rare, so a text without "#####" skips them.
QString DecodeNodeText(QStringView nodeText) {
  QString text = nodeText.toString();
  if (HasHashRun(text, 5)) {
    text.replace(QLatin1String("#####2"), QLatin1String("\""));
    text.replace(QLatin1String("#####1"), QLatin1String("*"));
    ReplaceOlderStarMarkers(text);
  }
  DecodeMarkers(text);
  return text;
}

// Marking "*CLS" and "*RST" and decoding gives them back unchanged where no "####" stands before one, so
// only texts with "####" are marked first.
QString DecodeCutNodeText(QStringView nodeText) {
  if (!HasHashRun(nodeText, 4)) return DecodeNodeText(nodeText);
  QString marked = nodeText.toString();
  marked.replace(QLatin1String("*CLS"), kMarkStar + QLatin1String("CLS"));
  marked.replace(QLatin1String("*RST"), kMarkStar + QLatin1String("RST"));
  return DecodeNodeText(marked);
}

void DecodeCutNodeTextInPlace(QString& nodeText) {
  if (HasHashRun(nodeText, 4)) nodeText = DecodeCutNodeText(nodeText);
  else DecodeMarkers(nodeText);
}

namespace {
struct TColumnCaptions {
  const char* nodeType;
  const char* auType;  // nullptr: any action type
  const char* captions[3];
};

const TColumnCaptions kColumnCaptions[] = {
    {"OX", nullptr, {"pO2", "", ""}},
    {"P1", nullptr, {"Voltage", "Current", ""}},
    {"IC", nullptr, {"Resistance", "Reactance", "Frequency"}},
    {"IS", nullptr, {"Resistance", "Reactance", "Frequency"}},
    {"M2", nullptr, {"Resistance", "Voltage", "Current"}},
    {"M4", nullptr, {"Resistance", "Voltage", "Current"}},
    {"MV", nullptr, {"Voltage", "", ""}},
    {"MC", nullptr, {"Current", "Applied voltage", "V/I"}},
    {"ET", nullptr, {"ET/Temperature", "WSP/Working sp", "OP/Output Power %"}},
    {"FL", nullptr, {"FL/Flow", "FLS/Setpoint", ""}},
    {"GF", nullptr, {"GPIB Free1", "GPIB Free2", "GPIB Free3"}},
    {"AU", "", {"AU1", "AU2", "AU3"}},
    {"AU", "Furnace", {"AF1/Setpoint", "AF2/Ramprate", "AF3/Apply"}},
    {"AU", "GPIB", {"AG1", "AG2", "AG3"}},
    {"AU", "Flow", {"AM1/Setpoint", "", ""}},
};
}  // namespace

QString NodeColumnCaptions(int column, const QString& nodeType, const QString& auType, const QString& caption) {
  if (column < 1 || column > 3) return caption;
  for (const TColumnCaptions& row : kColumnCaptions) {
    if (nodeType != QLatin1String(row.nodeType)) continue;
    if (row.auType && auType != QLatin1String(row.auType)) continue;
    return QString::fromLatin1(row.captions[column - 1]);
  }
  return caption;
}

}  // namespace tyrne
