// A data vector reading arbitrary input in one form: it never crashes; a refused record leaves the vector
// as it was; an accepted one writes and reads back to the same values.
#include <QBuffer>
#include <QDomDocument>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/base/IniDocument.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvErrors.h"
#include "platform/TextFile.h"

namespace {

using tyrne::TKvDoubleVector;

bool Same(const TKvDoubleVector& a, const TKvDoubleVector& b) {
  if (a.Count() != b.Count() || a.Outliers() != b.Outliers() || a.DBData() != b.DBData()) return false;
  for (int i = 0; i < a.Count(); ++i) {
    const double x = a.Value(i), y = b.Value(i);
    if (!(std::memcmp(&x, &y, 8) == 0 || (std::isnan(x) && std::isnan(y)))) return false;
  }
  return true;
}

void Read(TKvDoubleVector& v, const QByteArray& input) {
#if defined(TYRNE_VECTOR_FORM_STREAM)
  QByteArray copy = input;
  QBuffer b(&copy);
  b.open(QIODevice::ReadOnly);
  v.ReadFrom(b);
#elif defined(TYRNE_VECTOR_FORM_XML)
  QDomDocument doc;
  if (!doc.setContent(input)) throw tyrne::EConvertError(QStringLiteral("no XML"));
  // What this harness writes comes back inside a "Graph" element.
  const QDomElement top = doc.documentElement();
  v.ReadFrom(top.tagName() == QLatin1String("Graph") ? top.firstChildElement() : top);
#else
  tyrne::TIniDocument ini;
  ini.FromText(tyrne::DecodeText(input));
  const QStringList sections = ini.ReadSections();
  v.ReadFrom(ini, sections.isEmpty() ? QStringLiteral("S") : sections.first());
#endif
}

QByteArray Write(const TKvDoubleVector& v) {
#if defined(TYRNE_VECTOR_FORM_STREAM)
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  v.WriteTo(b);
  return bytes;
#elif defined(TYRNE_VECTOR_FORM_XML)
  QDomDocument doc;
  QDomElement root = doc.createElement(QStringLiteral("Graph"));
  doc.appendChild(root);
  v.WriteTo(root);
  return doc.toByteArray();
#else
  tyrne::TIniDocument ini;
  v.WriteTo(ini, QStringLiteral("S"));
  return ini.ToText().toUtf8();
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  TKvDoubleVector v, before;
  for (double x : {1.0, 2.0, 3.0}) {
    v.Add(x);
    before.Add(x);
  }
  v.AddOutlier(1);
  before.AddOutlier(1);
  try {
    Read(v, input);
  } catch (const tyrne::EKvError&) {
    if (!Same(v, before)) std::abort();
    return 0;
  }
  TKvDoubleVector again;
  Read(again, Write(v));
  if (!Same(v, again)) std::abort();
  return 0;
}
