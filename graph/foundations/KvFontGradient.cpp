// The gradient part of the font's records, through the gradient's own forms. Each check reads the
// record into a scratch gradient (raising what the real read would raise); the applier then reads it into
// the font's gradient through its setters.
#include "graph/foundations/KvFontGradient.h"

#include <QBuffer>
#include <QDomElement>

#include "base/IniDocument.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvIOStyles.h"
#include "graph/foundations/KvStream.h"

namespace tyrne {
namespace {

constexpr int kGradientRecordBytes = 31;

}  // namespace

void WriteFontGradient(TKvStreamWriter&, QIODevice& stream, const TKvFont& font) {
  WriteGradientSettingsToStream(stream, *font.Gradient());
}

std::function<void()> ReadFontGradient(TKvStreamReader& in, QIODevice& stream, TKvFont& font) {
  if (in.Remaining() < kGradientRecordBytes) throw EStreamError("Stream read error: gradient record cut short");
  QByteArray bytes = stream.read(kGradientRecordBytes);
  {
    QBuffer check(&bytes);
    check.open(QIODevice::ReadOnly);
    TKvGradientSettings scratch;
    ReadGradientSettingsFromStream(check, scratch);
  }
  return [bytes, &font]() mutable {
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    ReadGradientSettingsFromStream(b, *font.Gradient());
  };
}

void WriteFontGradient(QDomElement& fontElement, const TKvFont& font) {
  WriteGradientSettingsToXml(fontElement, *font.Gradient(), kGradientName);
}

std::function<void()> ReadFontGradient(const QDomElement& fontElement, TKvFont& font) {
  if (fontElement.firstChildElement(kGradientName).isNull()) return [] {};  // an older record keeps the gradient
  TKvGradientSettings scratch;
  scratch.Assign(font.Gradient());
  ReadGradientSettingsFromXml(fontElement, scratch, kGradientName);
  return [fontElement, &font] { ReadGradientSettingsFromXml(fontElement, *font.Gradient(), kGradientName); };
}

void WriteFontGradient(TIniDocument& ini, const QString& section, const QString& prefix, const TKvFont& font) {
  WriteGradientSettingsToIni(ini, section, prefix, *font.Gradient());
}

std::function<void()> ReadFontGradient(const TIniDocument& ini, const QString& section, const QString& prefix,
                                       TKvFont& font) {
  TKvGradientSettings scratch;
  scratch.Assign(font.Gradient());
  ReadGradientSettingsFromIni(ini, section, prefix, scratch);
  return [&ini, section, prefix, &font] { ReadGradientSettingsFromIni(ini, section, prefix, *font.Gradient()); };
}

}  // namespace tyrne
