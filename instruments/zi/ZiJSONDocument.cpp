/*
 * Parses JSON text into an order-keeping value and lays that value out as tree nodes. The fill
 * methods read only root_, so after a failed parse they clear the tree and add nothing.
 * FillTreeView makes the root node and hands objects and arrays to TFiller, whose AddPairs and
 * AddElements call each other down the value. Names containing slashes become chains of nodes from
 * the top level, while plain names stay under the parent they were found in.
 */
#include "instruments/zi/ZiJSONDocument.h"

#include <QStringList>
#include <nlohmann/json.hpp>
#include <vector>

#include "instruments/zi/ZiTree.h"

namespace tyrne {

using json = nlohmann::ordered_json;

namespace {

QString JsonText(const json& value) { return QString::fromStdString(value.dump()); }

// Deeper values than this are refused rather than followed, so no input can exhaust the stack.
constexpr int kMaxDepth = 256;

// Only the letters a to z fold, as the original comparison does.
QByteArray FoldAsciiLetters(const QString& text) {
  // Working on UTF-8 bytes is enough: the bytes of a non-ASCII character are 0x80 or above, so the
  // A to Z test cannot hit part of one. "DEV1" gives "dev1", while "Ä" stays as it is.
  QByteArray bytes = text.toUtf8();
  for (char& c : bytes)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return bytes;
}

class TFiller {
 public:
  explicit TFiller(TZITree& tree) : tree_(tree) {}

  void AddPairs(const json& object, TZITreeNode* parent) {
    TDepth depth(depth_);
    for (auto it = object.begin(); it != object.end(); ++it) AddPair(QString::fromStdString(it.key()), *it, parent);
  }

  void AddElements(const json& array, TZITreeNode* parent) {
    TDepth depth(depth_);
    for (const json& element : array) {
      if (TZIJSONDocument::IsSimpleJSONValue(element))
        tree_.AddChild(parent, JsonText(element));
      else if (element.is_object())
        AddPairs(element, tree_.AddChild(parent, QString()));
      else if (element.is_array())
        AddElements(element, tree_.AddChild(parent, QString()));
      else
        throw EUnknownJSONValueDescendant();
    }
  }

 private:
  // A path name such as "/dev1/0/rate" gives the nodes dev1, 0 and rate, and its value goes below
  // rate. A name of slashes only has no parts, so its value stays with parent.
  void AddPair(const QString& name, const json& value, TZITreeNode* parent) {
    TZITreeNode* current = parent;
    if (name.contains(QLatin1Char('/'))) {
      // Each part is looked for among the children of the part before it (the top level for the first),
      // so equal parts under different parents ("0" of two units) stay apart.
      TZITreeNode* previous = nullptr;
      for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        TZITreeNode* node = Child(previous, part);
        if (node == nullptr) node = tree_.AddChildFirst(previous, part);
        previous = node;
      }
      if (previous != nullptr) current = previous;
    }
    const QString label = name + QStringLiteral(": ");
    if (TZIJSONDocument::IsSimpleJSONValue(value)) {
      tree_.AddChild(current, label + TZIJSONDocument::UnQuote(JsonText(value)));
    } else if (value.is_object()) {
      // An object's pairs go straight below current without a node for its name; only "Options"
      // gets one. So {"Node": {"Type": "x"}} shows "Type: x" but no "Node: ".
      AddPairs(value, label == QLatin1String("Options: ") ? tree_.AddChild(current, label) : current);
    } else if (value.is_array()) {
      AddElements(value, tree_.AddChild(current, label));
    } else {
      throw EUnknownJSONValueDescendant();
    }
  }

  // The child of parent (nullptr: the top level) with that text, letters a to z compared without case.
  TZITreeNode* Child(const TZITreeNode* parent, const QString& text) const {
    const QByteArray wanted = FoldAsciiLetters(text);
    const int count = parent ? parent->Count() : tree_.TopCount();
    for (int i = 0; i < count; ++i) {
      TZITreeNode* node = parent ? parent->Item(i) : tree_.Top(i);
      if (FoldAsciiLetters(node->Text) == wanted) return node;
    }
    return nullptr;
  }

  struct TDepth {
    int& depth;
    explicit TDepth(int& d) : depth(d) {
      // An exception from a constructor skips the destructor, so the count taken here is given
      // back by hand before the throw. 256 nested objects or arrays pass, the 257th is refused.
      if (++depth > kMaxDepth) {
        --depth;
        throw EZIJSONDocument("JSON nesting is too deep");
      }
    }
    ~TDepth() { --depth; }
  };

  TZITree& tree_;
  int depth_ = 0;
};

}  // namespace

TZIJSONDocument::TZIJSONDocument() = default;
TZIJSONDocument::~TZIJSONDocument() = default;

void TZIJSONDocument::SetJSONText(const QString& text) {
  // The same text is not parsed a second time, even when its first parse failed.
  if (text == jsonText_) return;
  root_.reset();
  jsonText_ = text;
  if (!text.isEmpty()) ProcessJSONText();
}

bool TZIJSONDocument::ProcessJSONText() {
  root_.reset();
  // The system's code page here is UTF-8, which is also what the parser reads.
  const std::string bytes = StripNonJSON(jsonText_).toStdString();
  // With exceptions turned off, bad input comes back as a discarded value, which leaves root_
  // empty and IsActive false.
  json parsed = json::parse(bytes, nullptr, false);
  if (!parsed.is_discarded()) root_ = std::make_unique<json>(std::move(parsed));
  return IsActive();
}

void TZIJSONDocument::SetRootValue(const json& value) {
  // An equal value keeps the present text, with its white space, instead of replacing it by the
  // compact form.
  if (root_ && *root_ == value) return;
  root_ = std::make_unique<json>(value);
  jsonText_ = JsonText(value);
}

std::size_t TZIJSONDocument::EstimatedByteSize() const {
  if (!root_) return 0;
  // The size of the compact JSON text, counted without recursion: a parsed document may nest deeper than
  // a recursive walk (dump) can follow on the stack.
  std::size_t size = 0;
  // For {"a":[1,2]} the object adds 2, its key 4, the array 3 and the numbers 1 each: 11, the
  // length of the text.
  std::vector<const json*> pending{root_.get()};
  while (!pending.empty()) {
    const json& value = *pending.back();
    pending.pop_back();
    if (!value.is_structured()) {
      size += value.dump().size();
      continue;
    }
    size += 2 + (value.empty() ? 0 : value.size() - 1);  // brackets and commas
    for (auto it = value.begin(); it != value.end(); ++it) {
      // Only object iterators have a key; wrapping it in a json value makes dump add the quotes
      // and escapes.
      if (value.is_object()) size += json(it.key()).dump().size() + 1;  // quoted key and colon
      pending.push_back(&*it);
    }
  }
  return size;
}

bool TZIJSONDocument::IsSimpleJSONValue(const json& value) {
  return value.is_number() || value.is_string() || value.is_boolean() || value.is_null();
}

QString TZIJSONDocument::StripNonJSON(const QString& text) {
  QString out;
  out.reserve(text.size());
  bool inside = false;
  bool escaped = false;
  for (const QChar c : text) {
    if (inside) {
      // The character after a backslash is passed over unread, so in "a\"b c" the inner quote does
      // not end the string and the blank is kept.
      if (escaped)
        escaped = false;
      else if (c == QLatin1Char('\\'))
        escaped = true;
      else if (c == QLatin1Char('"'))
        inside = false;
      out += c;
      continue;
    }
    if (c == QLatin1Char('"')) inside = true;
    if (!c.isSpace()) out += c;
  }
  return out;
}

QString TZIJSONDocument::UnQuote(const QString& text) {
  if (text.size() < 2 || !text.startsWith(QLatin1Char('"')) || !text.endsWith(QLatin1Char('"'))) return text;
  // The text "a\\b" becomes a\b. Other escapes, such as \n, stay as two characters.
  QString inner = text.mid(1, text.size() - 2);
  return inner.replace(QLatin1String("\\/"), QLatin1String("/")).replace(QLatin1String("\\\\"), QLatin1String("\\"));
}

TZITreeNode* TZIJSONDocument::GetNodeByText(const TZITree* tree, const QString& value, int level, bool visible) {
  if (tree == nullptr) return nullptr;
  const QByteArray wanted = FoldAsciiLetters(value);
  for (TZITreeNode* node : tree->Nodes()) {
    if (node->Level() != level || FoldAsciiLetters(node->Text) != wanted) continue;
    if (visible)
      for (TZITreeNode* p = node->Parent(); p != nullptr; p = p->Parent()) p->Expanded = true;
    return node;
  }
  return nullptr;
}

void TZIJSONDocument::FillTreeView(TZITree* tree, const QString& rootStr) const {
  if (tree == nullptr) throw ETreeViewParamIsNil();
  tree->Clear();
  if (!root_) return;
  tree->BeginUpdate();
  // The destructor ends the update, so EndUpdate also runs when the filler throws halfway.
  struct TResume {
    TZITree* tree;
    ~TResume() { tree->EndUpdate(); }
  } resume{tree};
  TFiller filler(*tree);
  if (IsSimpleJSONValue(*root_)) {
    tree->AddChild(nullptr, UnQuote(JsonText(*root_)));
  } else if (root_->is_object()) {
    filler.AddPairs(*root_, tree->AddChild(nullptr, QString()));
  } else if (root_->is_array()) {
    filler.AddElements(*root_, tree->AddChild(nullptr, QString()));
  } else {
    throw EUnknownJSONValueDescendant();
  }
  tree->First()->Text = rootStr;
  tree->FullExpand();
}

void TZIJSONDocument::FillTreeViewEx(TZITree* tree, const QString& rootStr) const {
  FillTreeView(tree, rootStr);
  // Deleting shifts the later indexes, so the loop ends right after the one deletion.
  for (int i = 0; i < tree->TopCount(); ++i) {
    if (tree->Top(i)->Text.isEmpty()) {
      tree->Delete(tree->Top(i));
      break;
    }
  }
}

}  // namespace tyrne
