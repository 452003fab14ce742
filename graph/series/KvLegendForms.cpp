// The four persistence forms of TKvLegend and its class by name. Every form reads into one record that
// starts from the legend's current values (a missing key keeps the value), checks it whole and only then
// applies it: no legend is left half read. Stored paths (parent, graph, order list) resolve only inside
// the legend's own owner tree and to a component of the expected class.
//
// The item height: the writers store the effective height of the last layout; the readers take the
// stored value as the requested and the effective height, so what was written is written again.
#include <QDomDocument>
#include <QDomElement>
#include <QIODevice>
#include <cmath>

#include "base/IniDocument.h"
#include "base/NumberText.h"
#include "graph/control/KvAxisRecord.h"
#include "graph/control/KvFormKeys.h"
#include "graph/control/KvGraphClasses.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvIOFont.h"
#include "graph/foundations/KvIOStyles.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvStream.h"
#include "graph/series/KvLegend.h"
#include "platform/ClassRegistry.h"

namespace tyrne {

// Carries a whole legend between the live object and a stored form, so writers and readers never
// work on the legend's own fields. A writer fills a record from the legend and walks it out; a
// reader fills one the same way, overwrites what the form holds, then calls Check and ApplyTo in
// that order. ApplyTo casts the numbers to enumerations without testing them, so it relies on
// Check having passed.
struct TKvLegendRecord {
  // Graphs are kept as component paths, not pointers; they are turned back into objects only in
  // ApplyTo, against the tree of the legend being read.
  QString parent, graph;
  bool visible;
  QString hint;
  bool parentShowHint, showHint;
  // Enumerations stay plain integers here and below, so that an out-of-range stored number can be
  // held and rejected by Check before any cast.
  int position;
  int top, left;
  bool autoSize;
  int width, height;
  float itemHeight, itemWidth;
  TKvColor foreColor, backColor;
  int captionColorFrom, itemsOrder;
  int rows, columns;
  QStringList orderList;
  TKvFont font;
  TKvLineSettings frame;
  float cornerRounding, distItemCaption, distLines, distColumns, distBorder;
  bool captionVisible;
  QString caption;
  int captionAlignment;
  TKvColor captionColor;
  float captionBefore, captionAfter;
  TKvFont titleFont;
  bool dropShadow;
  TKvGradientSettings gradient;

  // Used by writers and readers alike. Rows and columns come through the getters, so they are at
  // least 1, and the item height is the effective one, not the requested one.
  explicit TKvLegendRecord(const TKvLegend& l)
      : parent(ComponentFullName(l.ParentGraph())), graph(ComponentFullName(l.Graph())), visible(l.visible_),
        hint(l.Hint), parentShowHint(l.ParentShowHint), showHint(l.ShowHint), position(int(l.position_)),
        top(l.Top()), left(l.Left()), autoSize(l.autoSize_), width(l.Width()), height(l.Height()),
        itemHeight(l.effectiveItemHeight_), itemWidth(l.itemWidth_), foreColor(l.ForeColor()),
        backColor(l.backColor_), captionColorFrom(int(l.captionColorFrom_)), itemsOrder(int(l.itemsOrder_)),
        rows(l.Rows()), columns(l.Columns()), orderList(l.itemsOrderList_), cornerRounding(l.cornerRounding_),
        distItemCaption(l.distanceItemCaption_), distLines(l.distanceBetweenLines_),
        distColumns(l.distanceBetweenColumns_), distBorder(l.distanceToBorder_), captionVisible(l.captionVisible_),
        caption(l.Caption()), captionAlignment(int(l.captionAlignment_)), captionColor(l.CaptionColor()),
        captionBefore(l.captionBefore_), captionAfter(l.captionAfter_), dropShadow(l.dropShadow_) {
    // The fonts, frame and gradient are assigned into the record's own objects, so reading into
    // them leaves the legend's live ones alone until ApplyTo.
    font.Assign(*l.Font());
    frame.Assign(l.Frame());
    titleFont.Assign(*l.CaptionFont());
    gradient.Assign(l.BackgroundGradient());
  }

  // Throws EConvertError at the first bad value. Rows and columns are not tested here because
  // ApplyTo raises them to 1; top and left may have any value.
  void Check() const {
    // The valid range is 0 to count - 1: with a count of 3, the values 0, 1 and 2 pass, while 3
    // and -1 throw.
    auto ordinal = [](int value, int count, const char* what) {
      if (value < 0 || value >= count)
        throw EConvertError(QStringLiteral("%1 is not a valid legend %2").arg(value).arg(QLatin1String(what)));
    };
    // The count is derived from RightTopOfAxis, which therefore has to stay the last enumerator; a
    // position added after it would be refused on reading.
    ordinal(position, int(TKvLegendPosition::RightTopOfAxis) + 1, "position");
    ordinal(captionAlignment, 3, "caption alignment");
    ordinal(captionColorFrom, 3, "caption colour source");
    ordinal(itemsOrder, 2, "items order");
    const std::pair<float, const char*> sizes[] = {
        {itemHeight, "item height"},          {itemWidth, "item width"},
        {cornerRounding, "corner rounding"},  {distItemCaption, "distance between item and caption"},
        {distLines, "distance between lines"}, {distColumns, "distance between columns"},
        {distBorder, "distance to the border"}, {captionBefore, "distance above the caption"},
        {captionAfter, "distance below the caption"}};
    // Beyond this a legend is no longer a box on a screen, and the layout's sums would lose their sense.
    constexpr float kLargest = 1e6f;
    // The finite test comes first and stops NaN, which would slip through the size comparison,
    // since every ordered comparison with NaN is false. Only the magnitude is limited: -5 passes,
    // 2000000 throws.
    for (const auto& [v, what] : sizes)
      if (!std::isfinite(v) || std::fabs(v) > kLargest)
        throw EConvertError(QStringLiteral("%1 is not a valid legend %2").arg(double(v)).arg(QLatin1String(what)));
    // Zero is accepted in both directions; only negative sizes are refused.
    if (width < 0 || height < 0)
      throw EConvertError(QStringLiteral("A legend cannot be %1 by %2 pixels").arg(width).arg(height));
  }

  // Mostly writes the fields directly instead of calling the published setters, which would each
  // leave an undo entry and could change neighbouring settings. A new persisted field needs a line
  // here as well as in the constructor and in each of the walks.
  void ApplyTo(TKvLegend& l) const {
    // The cast gives null when the path finds nothing or finds a component that is not a graph,
    // and the legend then stands on no graph.
    l.SetParentGraph(qobject_cast<TKvGraph2D*>(ResolveInOwnTree(l, parent)));
    l.visible_ = visible;
    l.Hint = hint;
    l.ParentShowHint = parentShowHint;
    l.ShowHint = showHint;
    // SetPosition would also set the items order for a docked place. Writing the field keeps the
    // two independent, so the stored items order assigned further down is the one that counts.
    l.position_ = TKvLegendPosition(position);
    // The false argument keeps joining the graph from pushing an undo entry.
    l.AttachGraph(qobject_cast<TKvGraph2D*>(ResolveInOwnTree(l, graph)), false);
    // The flag marks the change of bounds as the legend's own sizing. It has to be lowered again
    // right after the call, or later size changes would be taken for the legend's own too.
    l.setting_ = true;
    l.SetBounds(left, top, width, height);
    l.setting_ = false;
    l.autoSize_ = autoSize;
    // If the requested height was 0 and the layout made it 16, then 16 is stored and becomes both
    // values here. From then on 16 is the requested minimum, even if a smaller item font would
    // need less.
    l.itemHeight_ = l.effectiveItemHeight_ = itemHeight;
    l.itemWidth_ = itemWidth;
    l.backColor_ = backColor;
    l.captionColorFrom_ = TKvLegendCaptionColorFrom(captionColorFrom);
    l.itemsOrder_ = TKvItemsOrder(itemsOrder);
    l.rows_ = std::max(1, rows);
    l.columns_ = std::max(1, columns);
    // A line that names a component of the tree takes its path as it is now (the tree may have been
    // renamed since it was written); others stay as read.
    QStringList lines;
    for (const QString& line : orderList) {
      const TComponent* c = ResolveInOwnTree(l, line);
      lines << (c ? ComponentFullName(c) : line);
    }
    l.itemsOrderList_ = lines;
    // The item text colour arrives with this font: the record's foreColor has no step of its own
    // here, because the readers put it into the font beforehand. The title font below carries
    // captionColor in the same way.
    l.font_->Assign(font);
    l.frame_->Assign(&frame);
    l.cornerRounding_ = cornerRounding;
    l.distanceItemCaption_ = distItemCaption;
    l.distanceBetweenLines_ = distLines;
    l.distanceBetweenColumns_ = distColumns;
    l.distanceToBorder_ = distBorder;
    l.captionVisible_ = captionVisible;
    l.captionBefore_ = captionBefore;
    l.captionAfter_ = captionAfter;
    // Goes through the setter, which removes trailing blanks, so a stored title that ends in
    // blanks comes back without them.
    l.SetCaption(caption);
    l.captionAlignment_ = TAlignment(captionAlignment);
    l.titleFont_->Assign(titleFont);
    l.dropShadow_ = dropShadow;
    l.gradient_->Assign(&gradient);
    // Comes last so that whatever it sets off sees the complete set of new values rather than a
    // mixture of old and new.
    l.Modified();
  }
};

namespace {

// The keys that INI and XML share, in the order of the INI section.
void WalkIni(TKvFormKeys& k, TKvLegendRecord& r, TIniDocument* out, const TIniDocument* in, const QString& section) {
  // One walk serves both directions, so a key cannot be written under one name and read under
  // another. The caller passes `out` when k writes and `in` when k reads, the other being null;
  // the branches below dereference them on that basis.
  k.Text("Parent", r.parent);
  k.Text("Graph", r.graph);
  k.Bool("Visible", r.visible);
  k.Bool("AutoSize", r.autoSize);
  k.Bool("ParentShowHint", r.parentShowHint);
  k.Bool("ShowHint", r.showHint);
  k.Bool("DropShadow", r.dropShadow);
  k.Int("Position", r.position);
  // A docked legend gets its place from its position, so top and left are written only for a
  // floating one. When reading they are taken whenever present, whatever the position.
  if (!k.Writing() || r.position == int(TKvLegendPosition::FreeFloating)) {
    k.Int("Top", r.top);
    k.Int("Left", r.left);
  }
  // With AutoSize the layout determines the size, so it is written only when the size is fixed.
  if (!k.Writing() || !r.autoSize) {
    k.Int("Width", r.width);
    k.Int("Height", r.height);
  }
  k.Text("Hint", r.hint, true);
  k.Single("ItemHeight", r.itemHeight);
  k.Single("ItemWidth", r.itemWidth);
  k.Color("ForeColor", r.foreColor, false);
  k.Color("BackColor", r.backColor, false);
  k.Int("LegendCaptionColorFrom", r.captionColorFrom);
  k.Int("ItemsOrder", r.itemsOrder);
  k.Int("Rows", r.rows);
  k.Int("Columns", r.columns);
  int count = int(r.orderList.size());
  if (!k.Writing()) {
    // Counting starts from 0 and not from the current list, so a section without this key yields
    // an empty list.
    count = 0;
    k.Int("ItemsOrderList.Count", count);
    // A count beyond the keys of the section names lines that are not there.
    count = std::clamp(count, 0, int(in->ReadSection(section).size()));
    // Creates the empty lines first, because the loop below reads into existing elements by index.
    // A count of 5000 in a section of 40 keys gives 40 lines, not 5000.
    r.orderList = QStringList(count, QString());
  } else {
    k.Int("ItemsOrderList.Count", count);
  }
  for (int i = 0; i < count; ++i) k.Text(QStringLiteral("ItemsOrderList[%1]").arg(i), r.orderList[i]);
  if (out) {
    WriteFontToIni(*out, section, Key("Font"), r.font);
    WriteLineSettingsToIni(*out, section, Key("Frame"), r.frame);
  } else {
    // The colour has to be in the font before the font is read: ForeColor was read above, and this
    // is its only way into the legend. A fill colour that the font's own keys supply comes later
    // and wins.
    r.font.SetFillColor(r.foreColor);
    ReadFontFromIni(*in, section, Key("Font"), r.font);
    ReadLineSettingsFromIni(*in, section, Key("Frame"), r.frame);
  }
  k.Single("CornerRounding", r.cornerRounding);
  k.Single("Distance.ItemCaption", r.distItemCaption);
  k.Single("Distance.BetweenLines", r.distLines);
  k.Single("Distance.BetweenColumns", r.distColumns);
  k.Single("Distance.ToBorder", r.distBorder);
  k.Text("Caption", r.caption, true);
  k.Bool("Caption.Visible", r.captionVisible);
  k.Int("Caption.Alignment", r.captionAlignment);
  k.Color("Caption.Color", r.captionColor, false);
  k.Single("Caption.DistanceBefore", r.captionBefore);
  k.Single("Caption.DistanceAfter", r.captionAfter);
  if (out) {
    WriteFontToIni(*out, section, Key("Caption.Font"), r.titleFont);
    WriteGradientSettingsToIni(*out, section, Key("BackgroundGradient"), r.gradient);
  } else {
    // Same order as for the item font: the caption colour first, then the font's own keys over it.
    r.titleFont.SetFillColor(r.captionColor);
    ReadFontFromIni(*in, section, Key("Caption.Font"), r.titleFont);
    ReadGradientSettingsFromIni(*in, section, Key("BackgroundGradient"), r.gradient);
  }
}

// A number in the locale's format (the XML item height and width); read with either separator.
void LocaleSingle(TKvFormKeys& k, const char* key, float& v) {
  // Uses the current locale's separator, so the same height may be written as 12.5 on one machine
  // and 12,5 on another; the reading side accepts both.
  if (k.Writing()) return k.Put(Key(key), FloatToStr(double(v), FormatSettings()));
  const std::optional<QString> t = k.Get(Key(key));
  // An absent key leaves the record's value, while text that is present but not a number throws.
  if (!t) return;
  double d = 0;
  if (!TryStrToFloatEitherSeparator(*t, d))
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(*t));
  v = float(d);
}

// Shares the record and the conditions on place and size with the INI walk, but groups the keys
// under child elements and has its own names for some of them, such as ToBorder under Distances.
void WalkXml(TKvFormKeys& legend, TKvLegendRecord& r) {
  TKvFormKeys p = legend.Child("Properties");
  p.Text("Parent", r.parent);
  p.Bool("Visible", r.visible);
  p.Text("Hint", r.hint);
  p.Bool("ParentShowHint", r.parentShowHint);
  p.Bool("ShowHint", r.showHint);
  p.Text("Graph", r.graph);
  p.Int("Position", r.position);
  if (!p.Writing() || r.position == int(TKvLegendPosition::FreeFloating)) {
    p.Int("Top", r.top);
    p.Int("Left", r.left);
  }
  p.Bool("AutoSize", r.autoSize);
  if (!p.Writing() || !r.autoSize) {
    p.Int("Width", r.width);
    p.Int("Height", r.height);
  }
  LocaleSingle(p, "ItemHeight", r.itemHeight);
  LocaleSingle(p, "ItemWidth", r.itemWidth);
  p.Color("ForeColor", r.foreColor, false);
  p.Color("BackColor", r.backColor, false);
  p.Bool("DropShadow", r.dropShadow);
  p.Int("LegendCaptionColorFrom", r.captionColorFrom);
  p.Int("ItemsOrder", r.itemsOrder);
  p.Int("Rows", r.rows);
  p.Int("Columns", r.columns);
  TKvFormKeys list = legend.Child("ItemsOrderList");
  if (list.Writing()) {
    // The count is written for the form's sake; the reading branch below goes by the child
    // elements and does not consult it.
    list.Put("Count", QString::number(r.orderList.size()));
    QDomElement e = list.Element();
    for (const QString& line : r.orderList) {
      QDomElement item = e.ownerDocument().createElement(Key("Item"));
      item.appendChild(e.ownerDocument().createTextNode(line));
      e.appendChild(item);
    }
  } else if (!list.Element().isNull()) {
    // An element that is present but empty clears the list, whereas a missing element keeps the
    // current one. Children are taken in document order, whatever their tag names.
    r.orderList.clear();
    for (QDomElement c = list.Element().firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
      r.orderList << c.text();
  }
  // Done before XmlFont for the same reason as in the INI walk, and only when reading, so that
  // writing does not alter the record's font.
  if (!legend.Writing()) r.font.SetFillColor(r.foreColor);
  legend.XmlFont(r.font);
  if (legend.Writing()) {
    QDomElement e = legend.Element();
    WriteLineSettingsToXml(e, r.frame, Key("Frame"));
  } else if (HasChildNode(legend.Element(), Key("Frame"))) {
    // Reached only if the node exists, so older settings of the frame survive a form that has
    // none; the gradient below is handled alike.
    ReadLineSettingsFromXml(legend.Element(), r.frame, Key("Frame"));
  }
  TKvFormKeys d = legend.Child("Distances");
  d.Single("CornerRounding", r.cornerRounding);
  d.Single("ItemCaption", r.distItemCaption);
  d.Single("BetweenLines", r.distLines);
  d.Single("BetweenColumns", r.distColumns);
  d.Single("ToBorder", r.distBorder);
  TKvFormKeys c = legend.Child("Caption");
  c.Text("Text", r.caption);
  TKvFormKeys cp = c.Child("Properties");
  cp.Bool("Visible", r.captionVisible);
  cp.Int("Alignment", r.captionAlignment);
  cp.Color("Color", r.captionColor, false);
  cp.Single("DistanceBefore", r.captionBefore);
  cp.Single("DistanceAfter", r.captionAfter);
  if (!c.Writing()) r.titleFont.SetFillColor(r.captionColor);
  c.XmlFont(r.titleFont);
  if (c.Writing()) {
    QDomElement e = c.Element();
    WriteGradientSettingsToXml(e, r.gradient, kGradientName);
  } else if (HasChildNode(c.Element(), kGradientName)) {
    ReadGradientSettingsFromXml(c.Element(), r.gradient, kGradientName);
  }
}

// The binary form has no keys: each value is known only by its place. Any change of order, width
// or number here has to be matched in ReadStream, or everything after it is misread.
void WriteStream(QIODevice& stream, const TKvLegendRecord& r, const QString& path) {
  TKvStreamWriter out(stream);
  out.WriteString(path);
  out.WriteString(r.parent);
  out.WriteBool(r.visible);
  out.WriteString(r.hint);
  out.WriteBool(r.parentShowHint);
  out.WriteBool(r.showHint);
  // One byte is enough for the enumerations; reading gives 0 to 255, and Check then refuses what
  // lies beyond the last enumerator.
  out.WriteByte(quint8(r.position));
  out.WriteString(r.graph);
  out.WriteInt32(r.top);
  out.WriteInt32(r.left);
  out.WriteBool(r.autoSize);
  out.WriteInt32(r.width);
  out.WriteInt32(r.height);
  out.WriteSingle(r.itemHeight);
  out.WriteSingle(r.itemWidth);
  // The cast keeps all 32 bits: 0xFF000000 goes out as -16777216, and the cast back on reading
  // restores it.
  out.WriteInt32(qint32(r.foreColor));
  out.WriteInt32(qint32(r.backColor));
  out.WriteByte(quint8(r.captionColorFrom));
  out.WriteByte(quint8(r.itemsOrder));
  out.WriteInt32(r.rows);
  out.WriteInt32(r.columns);
  out.WriteInt32(qint32(r.orderList.size()));
  for (const QString& line : r.orderList) out.WriteString(line);
  WriteFontToStream(stream, r.font);
  WriteLineSettingsToStream(stream, r.frame);
  for (float v : {r.cornerRounding, r.distItemCaption, r.distLines, r.distColumns, r.distBorder}) out.WriteSingle(v);
  out.WriteBool(r.captionVisible);
  out.WriteString(r.caption);
  out.WriteByte(quint8(r.captionAlignment));
  out.WriteInt32(qint32(r.captionColor));
  out.WriteSingle(r.captionBefore);
  out.WriteSingle(r.captionAfter);
  WriteFontToStream(stream, r.titleFont);
  // A nonzero byte announces a further block, here the shadow and the gradient; the 0 at the end
  // says that no other block follows.
  out.WriteByte(1);
  out.WriteBool(r.dropShadow);
  WriteGradientSettingsToStream(stream, r.gradient);
  out.WriteByte(0);
}

// Fills the record alone, in exactly the order of WriteStream. If a read throws midway, the legend
// is unchanged, though the stream has already moved on.
void ReadStream(QIODevice& stream, TKvLegendRecord& r) {
  TKvStreamReader in(stream);
  in.ReadString();  // the legend's own path: the reader keeps its name
  r.parent = in.ReadString();
  r.visible = in.ReadBool();
  r.hint = in.ReadString();
  r.parentShowHint = in.ReadBool();
  r.showHint = in.ReadBool();
  r.position = in.ReadByte();
  r.graph = in.ReadString();
  r.top = in.ReadInt32();
  r.left = in.ReadInt32();
  r.autoSize = in.ReadBool();
  r.width = in.ReadInt32();
  r.height = in.ReadInt32();
  r.itemHeight = in.ReadSingle();
  r.itemWidth = in.ReadSingle();
  r.foreColor = TKvColor(in.ReadInt32());
  r.backColor = TKvColor(in.ReadInt32());
  r.captionColorFrom = in.ReadByte();
  r.itemsOrder = in.ReadByte();
  r.rows = in.ReadInt32();
  r.columns = in.ReadInt32();
  const qint32 lines = in.ReadCount(4, "legend order list count");
  r.orderList.clear();
  for (qint32 i = 0; i < lines; ++i) r.orderList << in.ReadString();
  // Set before the font is read, so the stored colour is in place when the font's own data
  // arrives.
  r.font.SetFillColor(r.foreColor);
  ReadFontFromStream(stream, r.font);
  ReadLineSettingsFromStream(stream, r.frame);
  for (float* v : {&r.cornerRounding, &r.distItemCaption, &r.distLines, &r.distColumns, &r.distBorder})
    *v = in.ReadSingle();
  r.captionVisible = in.ReadBool();
  r.caption = in.ReadString();
  r.captionAlignment = in.ReadByte();
  r.captionColor = TKvColor(in.ReadInt32());
  r.captionBefore = in.ReadSingle();
  r.captionAfter = in.ReadSingle();
  r.titleFont.SetFillColor(r.captionColor);
  ReadFontFromStream(stream, r.titleFont);
  // A 0 here ends the record, and the shadow and gradient keep the legend's current values.
  // Otherwise the block is read and the closing byte is consumed without being examined, which
  // leaves the stream just past this legend.
  if (in.ReadByte() != 0) {
    r.dropShadow = in.ReadBool();
    ReadGradientSettingsFromStream(stream, r.gradient);
    in.ReadByte();
  }
}

}  // namespace

void TKvLegend::WriteTo(QIODevice& stream) const { WriteStream(stream, TKvLegendRecord(*this), ComponentFullName(this)); }

// The order carries the guarantee: ReadStream and Check can throw while only the local record has
// changed, and ApplyTo starts after both have succeeded.
void TKvLegend::ReadFrom(QIODevice& stream) {
  TKvLegendRecord r(*this);
  ReadStream(stream, r);
  r.Check();
  r.ApplyTo(*this);
}

void TKvLegend::WriteTo(QDomNode& parent) const {
  QDomDocument doc = DocumentOf(parent);
  QDomElement e = doc.createElement(Key("TKvLegend"));
  parent.appendChild(e);
  // The full path is stored for whoever reads the form; ReadFrom does not take it over, so a
  // legend keeps its own name.
  e.setAttribute(Key("Name"), ComponentFullName(this));
  // A local copy is needed because the shared walk takes the record by non-const reference, while
  // this method is const.
  TKvLegendRecord r(*this);
  TKvFormKeys keys(e, true);
  WalkXml(keys, r);
}

void TKvLegend::ReadFrom(const QDomElement& element) {
  TKvLegendRecord r(*this);
  TKvFormKeys keys(element, false);
  WalkXml(keys, r);
  r.Check();
  r.ApplyTo(*this);
}

void TKvLegend::WriteTo(TIniDocument& ini, const QString& section) const {
  ini.WriteString(section, Key("Name"), ComponentFullName(this));
  TKvLegendRecord r(*this);
  // Giving the document as the first argument makes the keys write; ReadFrom below passes it as
  // the second, and they read.
  TKvFormKeys keys(&ini, nullptr, section);
  WalkIni(keys, r, &ini, nullptr, section);
}

void TKvLegend::ReadFrom(const TIniDocument& ini, const QString& section) {
  TKvLegendRecord r(*this);
  TKvFormKeys keys(nullptr, &ini, section);
  WalkIni(keys, r, nullptr, &ini, section);
  r.Check();
  r.ApplyTo(*this);
}

void RegisterLegendClass() {
  // The initializer of a function-local static runs once, even if several threads call at the same
  // time, so repeated calls register nothing twice.
  static const bool done = [] {
    // Static because the registration is handed its address, which has to stay valid after this
    // function returns.
    static const TKvNestedFormsOf<TKvLegend> forms;
    RegisterClass<TKvLegend>();
    RegisterNestedClass(Key("TKvLegend"), TKvNestedKind::Legend,
                        [](TComponent* owner) -> TComponent* { return new TKvLegend(owner); }, &forms);
    return true;
  }();
  (void)done;
}

}  // namespace tyrne
