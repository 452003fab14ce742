// An axis reading arbitrary input in one form: it never crashes; a refused record leaves the axis as it
// was; an accepted one writes and reads back to the same settings.
#include <QBuffer>
#include <QDomDocument>
#include <cstdint>
#include <cstdlib>

#include "core/base/IniDocument.h"
#include "graph/control/KvAxis.h"
#include "graph/foundations/KvErrors.h"
#include "platform/TextFile.h"

namespace {

using tyrne::TKvAxis;

QString Settings(const TKvAxis& axis) {
  tyrne::TIniDocument ini;
  axis.WriteTo(ini, QStringLiteral("A"));
  return ini.ToText();
}

void Read(TKvAxis& axis, const QByteArray& input) {
#if defined(TYRNE_AXIS_FORM_STREAM)
  QByteArray copy = input;
  QBuffer b(&copy);
  b.open(QIODevice::ReadOnly);
  axis.ReadFrom(b, true);
#elif defined(TYRNE_AXIS_FORM_XML)
  QDomDocument doc;
  if (!doc.setContent(input)) throw tyrne::EConvertError(QStringLiteral("no XML"));
  const QDomElement top = doc.documentElement();
  axis.ReadFrom(top.tagName() == QLatin1String("Graph") ? top.firstChildElement() : top, true);
#else
  tyrne::TIniDocument ini;
  ini.FromText(tyrne::DecodeText(input));
  const QStringList sections = ini.ReadSections();
  axis.ReadFrom(ini, sections.isEmpty() ? QStringLiteral("A") : sections.first(), true);
#endif
}

QByteArray Write(const TKvAxis& axis) {
#if defined(TYRNE_AXIS_FORM_STREAM)
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  axis.WriteTo(b);
  return bytes;
#elif defined(TYRNE_AXIS_FORM_XML)
  QDomDocument doc;
  QDomElement root = doc.createElement(QStringLiteral("Graph"));
  doc.appendChild(root);
  axis.WriteTo(root);
  return doc.toByteArray();
#else
  tyrne::TIniDocument ini;
  axis.WriteTo(ini, QStringLiteral("A"));
  return ini.ToText().toUtf8();
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  TKvAxis axis;
  axis.SetCaption(QStringLiteral("before"));
  const QString before = Settings(axis);
  try {
    Read(axis, input);
  } catch (const tyrne::EKvError&) {
    if (Settings(axis) != before) std::abort();
    return 0;
  }
  TKvAxis again;
  Read(again, Write(axis));
  if (Settings(again) != Settings(axis)) std::abort();
  return 0;
}
