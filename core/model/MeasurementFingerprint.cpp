#include "core/model/MeasurementFingerprint.h"

#include <QHashFunctions>
#include <QMetaProperty>
#include <algorithm>
#include <QVariant>

#include "base/ComponentObjectList.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"

namespace tyrne {
namespace {

// 128 bits in two lanes of the hash of the class library, each piece hashed with the lane's hash so far as
// its seed: several gigabytes a second, where a cryptographic hash would take as long as writing the
// points. A fingerprint is only ever compared in memory with another one of the same run.
class TFingerprintHash {
 public:
  void addData(QByteArrayView bytes) {
    a_ = qHashBits(bytes.data(), size_t(bytes.size()), a_);
    b_ = qHashBits(bytes.data(), size_t(bytes.size()), b_);
  }
  QByteArray result() const {
    QByteArray out;
    out.append(reinterpret_cast<const char*>(&a_), sizeof a_);
    out.append(reinterpret_cast<const char*>(&b_), sizeof b_);
    return out;
  }

 private:
  size_t a_ = 0x243F6A8885A308D3u;
  size_t b_ = 0x13198A2E03707344u;
};

void AddText(TFingerprintHash& hash, const QString& text) {
  const qsizetype size = text.size();
  hash.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
  hash.addData(QByteArrayView(reinterpret_cast<const char*>(text.constData()), size * qsizetype(sizeof(QChar))));
}

// The published properties of the component's own class and its bases, by name and text, except `skip`.
void AddProperties(TFingerprintHash& hash, const QObject& object, std::initializer_list<const char*> skip) {
  const QMetaObject* meta = object.metaObject();
  for (int i = 0; i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    const char* name = property.name();
    if (std::any_of(skip.begin(), skip.end(), [name](const char* s) { return qstrcmp(s, name) == 0; })) continue;
    AddText(hash, QString::fromLatin1(name));
    const QVariant value = property.read(&object);
    if (value.typeId() == QMetaType::Double) {
      const double d = value.toDouble();
      hash.addData(QByteArrayView(reinterpret_cast<const char*>(&d), sizeof d));
    } else {
      AddText(hash, value.toString());
    }
  }
}

}  // namespace

QByteArray MeasurementFingerprint(const TMeasurement& measurement) {
  return MeasurementFingerprint(measurement, measurement.GraphTexts());
}

QByteArray MeasurementFingerprint(const TMeasurement& measurement, const QStringList& graphTexts) {
  TFingerprintHash hash;
  AddProperties(hash, measurement,
                {"SaveCount", "GraphsListName", "NodesAsString", "GraphsAsString", "AmountOfData"});
  for (int i = 0; i < measurement.NodeCount(); ++i) {
    const TMeasurementNode& node = *measurement.Node(i);
    AddProperties(hash, node, {"DataString"});
    const auto& data = node.Data();
    const qsizetype count = qsizetype(data.size());
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&count), sizeof count));
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(data.data()),
                                count * qsizetype(sizeof(TMeasurementResult))));
  }
  // Graph texts name the graph list in their paths, and every save renames it.
  const QString listNames[] = {measurement.GraphsListName, measurement.Graphs()->Name()};
  for (QString text : graphTexts) {
    for (const QString& name : listNames)
      if (!name.isEmpty()) text.replace(name, QString());
    AddText(hash, text);
  }
  return hash.result();
}

}  // namespace tyrne
