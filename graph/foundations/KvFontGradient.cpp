// The gradient of a font. Until the gradient settings class joins, a font's gradient is the default
// gradient: invisible, linear, light grey to grey, angle 0, centres 0.5. Its records are written with
// those values and read and checked, and what they hold is not kept.
#include "graph/foundations/KvFontGradient.h"

#include <QDomDocument>
#include <QDomElement>

#include "core/base/IniDocument.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvStream.h"
#include "graph/foundations/KvStringFunctions.h"

namespace tyrne {
namespace {

struct TDefaultGradient {
  bool Visible = false;
  int Style = 0;
  TKvColor First = 0xFFD3D3D3, Middle = 0xFFB0B0B0, Last = 0xFF808080;
  float Angle = 0, Centre = 0.5f, CentreX = 0.5f, CentreY = 0.5f;
};

const char* const kKeys[] = {"Visible", "Style", "FirstColor", "MiddleColor", "LastColor",
                             "LinearAngle", "LinearCenter", "RadialCenterX", "RadialCenterY"};

QStringList Texts(const TDefaultGradient& g, bool xml) {
  return {xml ? XmlBoolText(g.Visible) : IniBoolText(g.Visible), QString::number(g.Style), ColorText(g.First),
          ColorText(g.Middle), ColorText(g.Last), FloatToInvariantStr(g.Angle), FloatToInvariantStr(g.Centre),
          FloatToInvariantStr(g.CentreX), FloatToInvariantStr(g.CentreY)};
}

// Checks the numbers of a text record (raises EConvertError as the gradient's own reader will).
void CheckTexts(const QStringList& texts) {
  for (int i = 1; i < texts.size(); ++i) {
    if (texts[i].isNull()) continue;
    if (i == 1) InvariantTextInt(texts[i]);
    else if (i >= 5) InvariantStrToFloat(texts[i]);
  }
}

}  // namespace

void TKvFont::AssignGradient(const TKvFont&) {}
void TKvFont::PushGradientToUndoStack(TKvUndoStack*) {}
void TKvFont::SetGradient(const TKvGradientSettings*) {}

void WriteFontGradient(TKvStreamWriter& out, const TKvFont&) {
  const TDefaultGradient g;
  out.WriteBool(g.Visible);
  out.WriteByte(quint8(g.Style));
  for (TKvColor c : {g.First, g.Middle, g.Last}) out.WriteInt32(qint32(c));
  for (float f : {g.Angle, g.Centre, g.CentreX, g.CentreY}) out.WriteSingle(f);
  out.WriteByte(0);
}

std::function<void()> ReadFontGradient(TKvStreamReader& in, TKvFont&) {
  in.ReadBool();
  in.ReadByte();
  for (int i = 0; i < 3; ++i) in.ReadInt32();
  for (int i = 0; i < 4; ++i) in.ReadSingle();
  in.ReadByte();
  return [] {};
}

void WriteFontGradient(QDomElement& fontElement, const TKvFont&) {
  QDomElement e = fontElement.ownerDocument().createElement(QStringLiteral("Gradient"));
  const QStringList texts = Texts(TDefaultGradient(), true);
  for (int i = 0; i < texts.size(); ++i) e.setAttribute(QLatin1String(kKeys[i]), texts[i]);
  fontElement.appendChild(e);
}

std::function<void()> ReadFontGradient(const QDomElement& fontElement, TKvFont&) {
  const QDomElement e = fontElement.firstChildElement(QStringLiteral("Gradient"));
  QStringList texts;
  for (const char* k : kKeys) texts << (e.hasAttribute(QLatin1String(k)) ? e.attribute(QLatin1String(k)) : QString());
  CheckTexts(texts);
  return [] {};
}

void WriteFontGradient(TIniDocument& ini, const QString& section, const QString& prefix, const TKvFont&) {
  const QStringList texts = Texts(TDefaultGradient(), false);
  for (int i = 0; i < texts.size(); ++i) ini.WriteString(section, prefix + QLatin1Char('.') + QLatin1String(kKeys[i]), texts[i]);
}

std::function<void()> ReadFontGradient(const TIniDocument& ini, const QString& section, const QString& prefix, TKvFont&) {
  QStringList texts;
  for (const char* k : kKeys) {
    const QString key = prefix + QLatin1Char('.') + QLatin1String(k);
    texts << (ini.ValueExists(section, key) ? ini.ReadString(section, key) : QString());
  }
  CheckTexts(texts);
  return [] {};
}

}  // namespace tyrne
