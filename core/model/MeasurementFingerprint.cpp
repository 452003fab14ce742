#include "core/model/MeasurementFingerprint.h"

#include <QCryptographicHash>
#include <algorithm>
#include <QMetaProperty>
#include <QVariant>

#include "core/base/ComponentObjectList.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"

namespace tyrne {
namespace {

void AddText(QCryptographicHash& hash, const QString& text) {
  const qsizetype size = text.size();
  hash.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
  hash.addData(QByteArrayView(reinterpret_cast<const char*>(text.constData()), size * qsizetype(sizeof(QChar))));
}

// The published properties of the component's own class and its bases, by name and text, except `skip`.
void AddProperties(QCryptographicHash& hash, const QObject& object, std::initializer_list<const char*> skip) {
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
  QCryptographicHash hash(QCryptographicHash::Md5);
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
  for (const QString& text : graphTexts) AddText(hash, text);
  return hash.result();
}

}  // namespace tyrne
