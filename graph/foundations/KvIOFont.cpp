/*
 * Writes a font to a binary stream, an XML element or INI keys, and reads it back. XML and INI
 * share one field table, while the stream form is a fixed sequence that the reader must take in
 * the writer's order. The readers gather the values first and apply them afterwards, the gradient
 * last, through the function that ReadFontGradient returns.
 */
#include "graph/foundations/KvIOFont.h"

#include <QDomDocument>
#include <QDomElement>
#include <functional>

#include "base/Rounding.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFields.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvFontGradient.h"
#include "graph/foundations/KvStream.h"

namespace tyrne {
namespace {

// A row added here enters both the XML and the INI form, for writing and reading; the stream
// functions need their own change.
const TKvField kFontFields[] = {
    {"Name", "Name", TKvFieldKind::String},
    {"Size", "Size", TKvFieldKind::Double},
    {"Style", "Style", TKvFieldKind::Int32},
    {"DrawEffects", "DrawEffects", TKvFieldKind::Int32},
    {"RenderingHint", "RenderingHint", TKvFieldKind::Int32},
    {"FillColor", "FillColor", TKvFieldKind::Color},
};

QDomElement FontElement(const QDomNode& node) {
  const QDomElement e = node.firstChildElement(QStringLiteral("Font"));
  if (e.isNull()) throw EStreamError("XML element \"Font\" not found");
  return e;
}

}  // namespace

void WriteFontToStream(QIODevice& stream, const TKvFont& font) {
  TKvStreamWriter out(stream);
  out.WriteString(font.Name());
  // The whole-number size comes first and the exact one follows later: 8.5 is stored here as 8,
  // with halves going to even.
  out.WriteInt32(ClampToInt32(RoundHalfEven(double(font.GetSize()))));
  out.WriteByte(font.Style());
  // Tells the reader that effects, hint, fill colour and gradient follow; it reads a 0 here as the
  // end of the record.
  out.WriteByte(1);
  out.WriteByte(font.DrawEffects());
  out.WriteByte(quint8(font.RenderingHint()));
  out.WriteInt32(qint32(font.FillColor()));
  WriteFontGradient(out, stream, font);
  out.WriteByte(1);
  out.WriteSingle(font.GetSize());
  // The reader consumes this byte without using it, so both sides must keep it for the stream to
  // stay aligned.
  out.WriteByte(0);
}

void ReadFontFromStream(QIODevice& stream, TKvFont& font) {
  TKvStreamReader in(stream);
  const QString name = in.ReadString();
  float size = float(in.ReadInt32());
  const quint8 style = in.ReadByte();
  bool group1 = in.ReadByte() != 0, group2 = false;
  quint8 effects = 0, hint = 0;
  TKvColor fill = 0;
  // Stays empty unless the first group is present, and calling an empty std::function throws, so
  // the call below sits under group1.
  std::function<void()> gradient;
  if (group1) {
    effects = in.ReadByte();
    hint = in.ReadByte();
    fill = TKvColor(in.ReadInt32());
    gradient = ReadFontGradient(in, stream, font);
    group2 = in.ReadByte() != 0;
    if (group2) {
      size = in.ReadSingle();  // the exact size wins
      in.ReadByte();
    }
  }
  // The whole record is read: assign it.
  font.SetName(name);
  font.SetSize(ShowableSingle(size, font.GetSize(), QStringLiteral("TKvFont.Size")));
  font.SetStyle(TKvFontStyles(style));
  // Without the first group the font keeps its present effects, hint, fill colour and gradient.
  if (group1) {
    font.SetDrawEffects(effects);
    // A stored hint above 5 is brought down to 5 before the cast.
    font.SetRenderingHint(TKvTextRenderingHint(std::min<int>(hint, 5)));
    font.SetFillColor(fill);
    gradient();
  }
}

void WriteFontToXml(QDomNode& node, const TKvFont& font) {
  QDomDocument doc = DocumentOf(node);
  QDomElement e = doc.createElement(QStringLiteral("Font"));
  WriteFields(font, kFontFields, e);
  WriteFontGradient(e, font);
  // Attached last, so an exception while writing leaves no partial Font element in the node.
  node.appendChild(e);
}

void ReadFontFromXml(const QDomNode& node, TKvFont& font) {
  const QDomElement e = FontElement(node);
  const QVariantList values = ReadFields(font, kFontFields, e);
  // Read before ApplyFields, so an exception here leaves the table's fields unapplied.
  const std::function<void()> gradient = ReadFontGradient(e, font);
  ApplyFields(font, kFontFields, values);
  gradient();
}

void WriteFontToIni(TIniDocument& ini, const QString& section, const QString& prefix, const TKvFont& font) {
  // The field prefix ends in a point but the gradient prefix does not: Title gives "Title." and
  // "Title.Gradient". ReadFontFromIni must build the same two.
  WriteFields(font, kFontFields, ini, section, prefix + QLatin1Char('.'));
  WriteFontGradient(ini, section, prefix + QStringLiteral(".Gradient"), font);
}

void ReadFontFromIni(const TIniDocument& ini, const QString& section, const QString& prefix, TKvFont& font) {
  const QVariantList values = ReadFields(font, kFontFields, ini, section, prefix + QLatin1Char('.'));
  const std::function<void()> gradient = ReadFontGradient(ini, section, prefix + QStringLiteral(".Gradient"), font);
  ApplyFields(font, kFontFields, values);
  gradient();
}

}  // namespace tyrne
