/*
 * Turns components into dotted paths and back, and converts values for the stream, XML and INI
 * forms. Registered top-level objects, their windows and the active path aliases live in static
 * containers shared by the functions here. FindComponentByFullName asks the aliases first, then
 * starts at a registered object and descends through owned components; ComponentFullName climbs
 * the owners the other way. A path therefore resolves without an alias only while its first part
 * is registered.
 */
#include "graph/foundations/KvIO.h"

#include <QDir>
#include <QDomDocument>
#include <QDomNode>
#include <QIODevice>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

#include "base/TextUtil.h"
#include "graph/foundations/KvColor.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvStream.h"
#include "platform/Component.h"

namespace tyrne {
namespace {

// Built on first use, so registering works even during static initialisation of other units. The
// weak pointers turn null when a component is destroyed.
QList<QPointer<TComponent>>& TopLevel() {
  static QList<QPointer<TComponent>> list;
  return list;
}

// Skips entries whose component is gone; these stay in the list until the next register or
// unregister call removes them.
TComponent* FindTopLevel(const QString& name) {
  for (const QPointer<TComponent>& c : TopLevel())
    if (c && c->Name() == name) return c.data();
  return nullptr;
}

QHash<const TComponent*, QPointer<QObject>>& Windows() {
  static QHash<const TComponent*, QPointer<QObject>> windows;
  return windows;
}

struct TAlias {
  QStringList prefix;
  QPointer<TComponent> anchor;
};

QList<TAlias>& Aliases() {
  static QList<TAlias> aliases;
  return aliases;
}

}  // namespace

TKvPathAlias::TKvPathAlias(const QString& storedPrefix, TComponent* anchor) {
  // Splitting an empty string would give one empty part, so an empty list is stored instead, which
  // FindByPathAlias passes over. The entry is still appended, because the destructor removes one
  // in any case.
  Aliases().append({storedPrefix.isEmpty() ? QStringList() : storedPrefix.split('.'), anchor});
}

// Takes off the last entry rather than looking for its own, so aliases must end in the reverse
// order of their creation, as nested scopes do.
TKvPathAlias::~TKvPathAlias() { Aliases().removeLast(); }

TComponent* FindByPathAlias(const QString& path, bool* matched) {
  *matched = false;
  const QStringList parts = path.split('.');
  const QList<TAlias>& aliases = Aliases();
  // Runs from the newest entry back, so an inner alias wins over an outer one with the same
  // prefix.
  for (qsizetype a = aliases.size() - 1; a >= 0; --a) {
    const TAlias& alias = aliases[a];
    // An alias whose anchor was destroyed is passed over, leaving an older alias a chance to
    // match.
    if (alias.prefix.isEmpty() || !alias.anchor || parts.size() < alias.prefix.size()) continue;
    bool same = true;
    for (qsizetype i = 0; same && i < alias.prefix.size(); ++i)
      same = parts[i].compare(alias.prefix[i], Qt::CaseInsensitive) == 0;
    if (!same) continue;
    *matched = true;
    TComponent* c = alias.anchor.data();
    // With prefix F1.G1, the path f1.g1.S1 asks the anchor for S1, and a path equal to the prefix
    // gives the anchor itself. A missing part ends the walk with null while matched stays true.
    for (qsizetype i = alias.prefix.size(); c && i < parts.size(); ++i) c = c->FindComponent(parts[i]);
    return c;
  }
  return nullptr;
}

void RegisterTopLevelComponent(TComponent* component) {
  if (!component) return;
  QList<QPointer<TComponent>>& list = TopLevel();
  // A null entry stands for a destroyed component. Registering a live component again keeps its
  // first position, which matters because lookup takes the first matching name.
  list.removeAll(QPointer<TComponent>());
  if (!list.contains(QPointer<TComponent>(component))) list.append(component);
}

void UnregisterTopLevelComponent(TComponent* component) {
  QList<QPointer<TComponent>>& list = TopLevel();
  list.removeAll(QPointer<TComponent>(component));
  list.removeAll(QPointer<TComponent>());
}

TComponent* FindTopLevelComponent(const QString& name) { return FindTopLevel(name); }

void SetTopLevelWindow(TComponent* component, QObject* window) {
  if (!component) return;
  if (!window) {
    Windows().remove(component);
    return;
  }
  const bool known = Windows().contains(component);
  Windows().insert(component, window);
  if (known) return;
  // The entry goes with the component, so a new component at the same address never finds it.
  QObject::connect(component, &QObject::destroyed, window, [component] { Windows().remove(component); });
}

// Null means either that no window was set or that the window has since been destroyed.
QObject* TopLevelWindow(const TComponent* component) {
  const auto it = Windows().constFind(component);
  return it == Windows().constEnd() ? nullptr : it->data();
}

QString ComponentFullName(const TComponent* component) {
  if (!component) return {};
  QString path;
  for (const TComponent* c = component; c; c = c->Owner()) {
    if (c->Name().isEmpty()) return {};
    // The path grows from its end: S1, then G1.S1, then F1.G1.S1.
    path = path.isEmpty() ? c->Name() : c->Name() + '.' + path;
    // A registered top-level object starts the path, whatever owns it (the program's own component).
    if (TopLevel().contains(QPointer<TComponent>(const_cast<TComponent*>(c)))) break;
  }
  return path;
}

TComponent* FindComponentByFullName(const QString& path) {
  if (path.isEmpty()) return nullptr;
  bool aliased = false;
  // Once an alias has taken the path its answer is final, even null, so a part missing below the
  // anchor is not sought among the top-level objects.
  if (TComponent* c = FindByPathAlias(path, &aliased); aliased) return c;
  const QStringList parts = path.split('.');
  TComponent* c = FindTopLevel(parts.first());
  for (qsizetype i = 1; c && i < parts.size(); ++i) c = c->FindComponent(parts[i]);
  return c;
}

QString OwnerPathOf(const QString& path) {
  const qsizetype dot = path.lastIndexOf('.');
  return dot < 0 ? QString() : path.left(dot);
}

QString NameOfPath(const QString& path) {
  const qsizetype dot = path.lastIndexOf('.');
  return dot < 0 ? path : path.mid(dot + 1);
}

TComponent* OwnerOfPath(const QString& path) {
  return path.contains('.') ? FindComponentByFullName(OwnerPathOf(path)) : nullptr;
}

QString UniqueComponentName(const TComponent* owner, const QString& prefix) {
  if (!owner) return prefix + '1';
  // Gaps are filled: when S1 and S3 exist, prefix S gives S2.
  for (int i = 1;; ++i) {
    const QString name = prefix + QString::number(i);
    if (!owner->FindComponent(name)) return name;
  }
}

void WriteStreamBytes(QIODevice& stream, const QByteArray& bytes) { TKvStreamWriter(stream).WriteBytes(bytes); }
QByteArray ReadStreamBytes(QIODevice& stream) { return TKvStreamReader(stream).ReadBytes(); }
void WriteStreamString(QIODevice& stream, const QString& text) { TKvStreamWriter(stream).WriteString(text); }
QString ReadStreamString(QIODevice& stream) { return TKvStreamReader(stream).ReadString(); }

bool HasChildNode(const QDomNode& node, const QString& name) {
  for (QDomNode n = node.firstChild(); !n.isNull(); n = n.nextSibling())
    if (n.isElement() && n.nodeName() == name) return true;
  return false;
}

QDomDocument DocumentOf(const QDomNode& node) {
  if (node.isNull()) throw EKvError(QStringLiteral("Cannot write into an empty XML node"));
  return node.isDocument() ? node.toDocument() : node.ownerDocument();
}

QString EscapeLineBreaks(const QString& text) {
  QString out;
  out.reserve(text.size());
  // An @ followed by an ordinary character passes unchanged, so a@b stays a@b. The text a@
  // followed by LF becomes a@@@\n, which reads back as a, then @@ for the @, then @\n for the
  // break.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == '\r') {
      out += QStringLiteral("@\\r");
    } else if (c == '\n') {
      out += QStringLiteral("@\\n");
    } else if (c == '@' && i + 1 < text.size() && QStringView(u"@\\\r\n").contains(text[i + 1])) {
      out += QStringLiteral("@@");  // else the reader would take it for the start of an escape
    } else {
      out += c;
    }
  }
  return out;
}

QString UnescapeLineBreaks(const QString& text) {
  if (!text.contains('@')) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // Needs two more characters after the @, so an escape cut off at the end of the text is copied
    // as it stands.
    if (c == '@' && i + 2 < text.size() && text[i + 1] == '\\' && (text[i + 2] == 'r' || text[i + 2] == 'n')) {
      out += text[i + 2] == 'r' ? QChar('\r') : QChar('\n');
      i += 2;
    } else if (c == '@' && i + 1 < text.size() && text[i + 1] == '@') {
      out += '@';
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

QString GetTempDirectory() {
  QString dir = QDir::tempPath();
  // Tested first because the temporary path can be a root that already ends in a separator.
  if (!dir.endsWith('/')) dir += '/';
  return dir;
}

int InvariantTextInt(const QString& text) {
  int v = 0;
  // Blanks around the number are accepted, while the message quotes the text as it was given.
  if (!TryStrToInt(text.trimmed(), v)) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return v;
}

QString IniBoolText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

bool IniTextBool(const QString& text, bool defaultValue) {
  int v = 0;
  return TryStrToInt(text.trimmed(), v) ? v != 0 : defaultValue;
}

QString ColorText(TKvColor color) { return ARGBToString(color, false); }
TKvColor TextColor(const QString& text) { return StringToARGB(text); }

QString XmlBoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// Stricter than IniTextBool: 1 and 0 are the only numbers taken, so 2 gives the default here but
// true there.
bool XmlTextBool(const QString& text, bool defaultValue) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1")) return true;
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0")) return false;
  return defaultValue;
}

}  // namespace tyrne
