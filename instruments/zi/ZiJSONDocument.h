#pragma once
// The data server's JSON node list as an order-preserving JSON value, and its filling into a tree.
#include <QString>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>

namespace tyrne {

class TZITree;
class TZITreeNode;

class EZIJSONDocument : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class ETreeViewParamIsNil : public EZIJSONDocument {
 public:
  ETreeViewParamIsNil() : EZIJSONDocument("TreeView parameter is nil") {}
};
class EUnknownJSONValueDescendant : public EZIJSONDocument {
 public:
  EUnknownJSONValueDescendant() : EZIJSONDocument("Unknown TJSONValue descendant") {}
};

class TZIJSONDocument {
 public:
  TZIJSONDocument();
  ~TZIJSONDocument();
  TZIJSONDocument(const TZIJSONDocument&) = delete;
  TZIJSONDocument& operator=(const TZIJSONDocument&) = delete;

  QString JSONText() const { return jsonText_; }
  // Stores the text and parses it (nothing when unchanged); a text that is no valid JSON leaves no root.
  void SetJSONText(const QString& text);
  bool ProcessJSONText();
  // nullptr without a root.
  const nlohmann::ordered_json* RootValue() const { return root_.get(); }
  // Takes the value as the root; its JSON text becomes the document's text.
  void SetRootValue(const nlohmann::ordered_json& value);
  bool IsActive() const { return root_ != nullptr; }
  std::size_t EstimatedByteSize() const;

  // Fills the tree (cleared first) from the root; the first node gets rootStr and the tree is expanded.
  // Ex also drops the first top-level node with an empty text.
  void FillTreeView(TZITree* tree, const QString& rootStr) const;
  void FillTreeViewEx(TZITree* tree, const QString& rootStr) const;

  static bool IsSimpleJSONValue(const nlohmann::ordered_json& value);
  // Drops white space outside double-quoted strings (escaped quotes stay inside the string).
  static QString StripNonJSON(const QString& text);
  // A quoted text without its quotes, "\/" as "/" and "\\" as "\"; any other text as it is.
  static QString UnQuote(const QString& text);
  // The first node in tree order with that text (letters compared without case) at that depth.
  static TZITreeNode* GetNodeByText(const TZITree* tree, const QString& value, int level, bool visible);

 private:
  QString jsonText_;
  std::unique_ptr<nlohmann::ordered_json> root_;
};

}  // namespace tyrne
