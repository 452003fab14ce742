// TKvDoubleVector: the dataset binding and the four persistence forms.
#include <QBuffer>
#include <algorithm>
#include <unordered_set>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include "base/IniDocument.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFields.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvStringFunctions.h"
#include "graph/foundations/KvStream.h"
#include "graph/foundations/KvValuesLine.h"
#include "platform/TextFile.h"

namespace tyrne {
namespace {

// The stream, XML and INI forms all take their fields from this table. TRecord::SetFields picks
// the values out by position, so a row inserted or moved here has to be matched there.
constexpr TKvField kFields[] = {
    {"Increment", "Increment", TKvFieldKind::Int32},
    {"Capacity", "Capacity", TKvFieldKind::Int32},
};

// Bounds on what a record may ask for beyond its values, so that a damaged file cannot make the vector
// reserve gigabytes: the growth step, and the spare storage past the values.
constexpr int kMaxIncrement = 1 << 20;
constexpr int kMaxSpare = 1 << 20;

// Name given to the element that WriteTo(QDomNode&) appends. ReadFrom(const QDomElement&) works on
// the element it is handed and does not compare its tag with this.
const QString kElement = QStringLiteral("TKvDoubleVector");

}  // namespace

// Staging area for a read. Each format's ReadFrom fills one, then calls Check and then Apply, so a
// record that Check rejects never replaces the vector's values.
struct TKvDoubleVector::TRecord {
  int increment = 128;
  int capacity = 128;
  bool db = false;
  QString sourcePath;
  QString field;
  std::vector<double> values;
  std::vector<int> outliers;

  // Expects the order of kFields. An entry absent from the list comes out as 0, not as the default
  // 128, because QVariantList::value returns an invalid QVariant past the end.
  void SetFields(const QVariantList& v) {
    increment = v.value(0).toInt();
    capacity = v.value(1).toInt();
  }
  // Range checks of what was read; raises before anything is applied. An outlier index at or beyond the
  // values is kept, as marking it is (it marks a value added later).
  void Check(const char* form) {
    // Drops repeated outlier indices but keeps the order of first appearance: {4, 2, 4} becomes
    // {4, 2}. The set only answers whether an index was seen; the order comes from the vector.
    std::vector<int> unique;
    std::unordered_set<int> seen;
    for (int o : outliers)
      if (seen.insert(o).second) unique.push_back(o);
    outliers = std::move(unique);
    for (int o : outliers)
      if (o < 0)
        throw ERangeError(QStringLiteral("%1: outlier index %2 is out of range (%3 values)").arg(form).arg(o).arg(values.size()));
    // Too large a growth step or capacity is lowered silently, while a negative outlier index
    // above raises.
    if (increment > kMaxIncrement) increment = kMaxIncrement;
    // With 10 values a capacity of 5000000 comes down to 1048586. A database record carries no
    // values, so its limit is kMaxSpare itself.
    if (capacity > int(values.size()) + kMaxSpare) capacity = int(values.size()) + kMaxSpare;
  }
};

TKvDoubleVector::TKvDoubleVector(TComponent* owner) : TKvCustomDoubleVector(owner) {}

// The flags are set again after SetDataSource because a null source makes it clear dbData_. The
// vector therefore counts as bound even when the path leads to no component.
void TKvDoubleVector::Bind(const QString& sourcePath, const QString& field) {
  SetDataSource(FindComponentByFullName(sourcePath));
  link_.FieldName = field;
  dbData_ = true;
  reload_ = true;
}

// The old source must be released before the pointer is overwritten, or it would keep this vector
// on its notification list. A new source discards the present values and requests a reload; a null
// one only ends the binding and leaves the values alone.
void TKvDoubleVector::SetDataSource(TComponent* source) {
  if (link_.DataSource) link_.DataSource->RemoveFreeNotification(this);
  link_.DataSource = source;
  if (source) {
    dbData_ = true;
    reload_ = true;
    Clear(true);
    source->FreeNotification(this);
  } else {
    dbData_ = false;
  }
}

// Marks the vector as bound whether or not a data source is set, and drops the values, which
// belonged to the previous field.
void TKvDoubleVector::SetDataField(const QString& field) {
  link_.FieldName = field;
  dbData_ = true;
  reload_ = true;
  Clear(true);
}

// Called when another component goes away. If that is the data source, the binding ends and the
// pointer is dropped, so that the write methods do not ask a removed component for its name. The
// field name stays.
void TKvDoubleVector::Notification(TComponent* component, TOperation operation) {
  TKvCustomDoubleVector::Notification(component, operation);
  if (operation == TOperation::opRemove && component == link_.DataSource.data()) {
    dbData_ = false;
    link_.DataSource = nullptr;
  }
}

// Acts only while a reload is pending, that is, after Bind, SetDataField or SetDataSource with a
// source. From then on the write methods store the values instead of the source path and field.
void TKvDoubleVector::UpdateDB() {
  // There is no dataset layer here: a link never has a dataset, which unbinds the vector.
  if (dbData_ && reload_) {
    dbData_ = false;
    reload_ = false;
  }
}

// Replaces the whole content with a checked record. The growth step is set before AssignValues,
// and the record is consumed by the move.
void TKvDoubleVector::Apply(TRecord&& r) {
  Clear(true);
  SetIncrement(r.increment);
  if (r.db) {
    // Sets the capacity with no values, then binds. The outliers are stored only after Bind, since
    // SetDataSource may call Clear(true) on the way.
    AssignValues({}, r.capacity, {});
    Bind(r.sourcePath, r.field);
    outliers_ = r.outliers;
    ResetAndRestart();
    return;
  }
  // A vector that was bound becomes one with its own values; this branch does not touch the source
  // and field held in link_.
  dbData_ = false;
  AssignValues(std::move(r.values), r.capacity, std::move(r.outliers));
}

// Stream record: path, Increment, Capacity, DBData, then the data source path and field or Count and
// the values, AnyOutliers with the count and indices, and the closing byte 0.
void TKvDoubleVector::WriteTo(QIODevice& stream) const {
  TKvStreamWriter out(stream);
  out.WriteString(ComponentFullName(this));
  WriteFields(*this, kFields, out);
  out.WriteBool(dbData_);
  if (dbData_) {
    out.WriteString(ComponentFullName(link_.DataSource.data()));
    out.WriteString(link_.FieldName);
  } else {
    out.WriteInt32(count_);
    // Writes the first count_ elements only; the spare capacity behind them is represented by the
    // Capacity field alone.
    out.WriteDoubles(storage_.data(), count_);
  }
  out.WriteBool(AnyOutliers());
  if (AnyOutliers()) {
    out.WriteInt32(int(outliers_.size()));
    for (int o : outliers_) out.WriteInt32(o);
  }
  out.WriteByte(0);
}

// Must consume the items in exactly the order WriteTo(QIODevice&) emits them, as nothing in the
// record names them.
void TKvDoubleVector::ReadFrom(QIODevice& stream) {
  TKvStreamReader in(stream);
  TRecord r;
  in.ReadString();  // the path: the owner uses it to re-create the vector
  r.SetFields(ReadFields(kFields, in));
  r.db = in.ReadBool();
  if (r.db) {
    r.sourcePath = in.ReadString();
    r.field = in.ReadString();
  } else {
    r.values.resize(size_t(in.ReadCount(8, "value count")));
    in.ReadDoubles(r.values.data(), qsizetype(r.values.size()));
  }
  if (in.ReadBool()) {
    r.outliers.resize(size_t(in.ReadCount(4, "outlier count")));
    for (int& o : r.outliers) o = in.ReadInt32();
  }
  // Takes the closing byte, so that the stream stands just past this record for whatever is read
  // next.
  in.ReadByte();
  r.Check("Stream");
  Apply(std::move(r));
}

// Builds the whole record in memory first, so an exception while it is being written leaves the
// target file untouched.
void TKvDoubleVector::WriteTo(const QString& fileName) const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  WriteTo(buffer);
  WriteFileAtomically(fileName, bytes);
}

void TKvDoubleVector::ReadFrom(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Cannot open %1: %2").arg(fileName, file.errorString()).toStdString());
  ReadFrom(file);
}

// Appends one element to the parent. Nodes are created through the parent's own document, and
// Database or Values goes in before Outliers because the reader finds them by position.
void TKvDoubleVector::WriteTo(QDomNode& parent) const {
  QDomDocument doc = DocumentOf(parent);
  QDomElement e = doc.createElement(kElement);
  e.setAttribute(QStringLiteral("Name"), ComponentFullName(this));
  WriteFields(*this, kFields, e);
  if (dbData_) {
    QDomElement d = doc.createElement(QStringLiteral("Database"));
    d.setAttribute(QStringLiteral("DataSource"), ComponentFullName(link_.DataSource.data()));
    d.setAttribute(QStringLiteral("DataField"), link_.FieldName);
    e.appendChild(d);
  } else {
    QDomElement v = doc.createElement(QStringLiteral("Values"));
    // Informative for this class: ReadFrom counts the Item elements and does not look at Count.
    v.setAttribute(QStringLiteral("Count"), count_);
    for (int i = 0; i < count_; ++i) {
      QDomElement item = doc.createElement(QStringLiteral("Item"));
      item.appendChild(doc.createTextNode(FloatToInvariantStr(storage_[size_t(i)])));
      v.appendChild(item);
    }
    e.appendChild(v);
  }
  if (AnyOutliers()) {
    QDomElement o = doc.createElement(QStringLiteral("Outliers"));
    o.setAttribute(QStringLiteral("Count"), int(outliers_.size()));
    for (int idx : outliers_) {
      QDomElement item = doc.createElement(QStringLiteral("Item"));
      item.appendChild(doc.createTextNode(QString::number(idx)));
      o.appendChild(item);
    }
    e.appendChild(o);
  }
  parent.appendChild(e);
}

// Reads by position: the first child element decides between binding and values, and outliers are
// accepted only from the element right after it. With neither Database nor Values in first place,
// the vector ends up empty and unbound.
void TKvDoubleVector::ReadFrom(const QDomElement& element) {
  TRecord r;
  r.SetFields(ReadFields(*this, kFields, element));
  // The current binding is noted as text before Apply changes link_, and serves for attributes
  // that a Database element lacks.
  r.sourcePath = ComponentFullName(link_.DataSource.data());
  r.field = link_.FieldName;
  QDomElement first = element.firstChildElement();
  if (first.tagName() == QLatin1String("Database")) {
    r.db = true;
    r.sourcePath = first.attribute(QStringLiteral("DataSource"), r.sourcePath);
    r.field = first.attribute(QStringLiteral("DataField"), r.field);
  } else if (first.tagName() == QLatin1String("Values")) {
    for (QDomElement item = first.firstChildElement(); !item.isNull(); item = item.nextSiblingElement())
      r.values.push_back(InvariantStrToFloat(item.text()));
  }
  const QDomElement second = first.nextSiblingElement();
  if (!first.isNull() && second.tagName() == QLatin1String("Outliers"))
    for (QDomElement item = second.firstChildElement(); !item.isNull(); item = item.nextSiblingElement())
      r.outliers.push_back(InvariantTextInt(item.text()));
  r.Check("XML");
  Apply(std::move(r));
}

// FromDatabase tells the reader which keys count. Keys of the other kind left in the section from
// an earlier write are not removed here, but the reader passes them over.
void TKvDoubleVector::WriteTo(TIniDocument& ini, const QString& section) const {
  ini.WriteString(section, QStringLiteral("Name"), ComponentFullName(this));
  WriteFields(*this, kFields, ini, section);
  ini.WriteString(section, QStringLiteral("FromDatabase"), IniBoolText(dbData_));
  if (dbData_) {
    ini.WriteString(section, QStringLiteral("DataSource"), ComponentFullName(link_.DataSource.data()));
    ini.WriteString(section, QStringLiteral("DataField"), link_.FieldName);
  } else {
    ini.WriteString(section, QStringLiteral("Values"), FloatListText({storage_.data(), size_t(count_)}));
  }
  // Written even when the list is empty, so that an older list in the same section does not
  // survive.
  ini.WriteString(section, QStringLiteral("Outliers"), IntegerListText(outliers_));
}

void TKvDoubleVector::ReadFrom(const TIniDocument& ini, const QString& section) {
  TRecord r;
  r.SetFields(ReadFields(*this, kFields, ini, section));
  r.db = IniTextBool(ini.ReadString(section, QStringLiteral("FromDatabase")), false);
  if (r.db) {
    // As in the XML form, a missing key falls back to the present source or field.
    r.sourcePath = ini.ReadString(section, QStringLiteral("DataSource"), ComponentFullName(link_.DataSource.data()));
    r.field = ini.ReadString(section, QStringLiteral("DataField"), link_.FieldName);
  } else {
    r.values = FloatListValues(ini.ReadString(section, QStringLiteral("Values")));
  }
  r.outliers = IntegerListValues(ini.ReadString(section, QStringLiteral("Outliers")));
  r.Check("INI");
  Apply(std::move(r));
}

}  // namespace tyrne
