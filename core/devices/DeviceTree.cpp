/*
 * Keeps the device texts in a tree whose nodes are owned by their parents, below an invisible top
 * that holds the roots. Additions all pass through Insert, while the text search, the role filter
 * and the joined text run over the flat list from Nodes. Each structural change sits between a
 * before and an after call to the observers, and count_ is kept in step with it. A node pointer
 * stays valid until its item is destroyed, and survives a move to another tree.
 */
#include "core/devices/DeviceTree.h"

#include <algorithm>
#include <iterator>

#include "core/startup/DeviceSetupID.h"

namespace tyrne {

int TDeviceTreeNode::Index() const {
  // A root's parent_ is the invisible top, so roots are found the same way; Parent() would give
  // nullptr for them.
  const auto& siblings = parent_->children_;
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return int(i);
  return -1;
}

QString CleanItemText(const QString& text) {
  QString clean = text;
  for (QChar& c : clean)
    if (c.unicode() < 32 || c.unicode() == 127) c = u' ';
  // Trimming follows the replacement, so tabs and line breaks at the ends go too: a tab, COM3 and
  // CR LF become one blank, COM3 and two blanks, and then just COM3.
  qsizetype begin = 0, end = clean.size();
  while (begin < end && clean[begin] == u' ') ++begin;
  while (end > begin && clean[end - 1] == u' ') --end;
  return clean.mid(begin, end - begin);
}

// Level -1 makes Insert give the children of the top level 0.
TDeviceTree::TDeviceTree() { top_.level_ = -1; }

TDeviceTree::~TDeviceTree() = default;

std::vector<TDeviceTreeNode*> TDeviceTree::Nodes() const {
  std::vector<TDeviceTreeNode*> nodes;
  nodes.reserve(std::size_t(count_));
  // Depth first without recursion: the stack holds the siblings still to visit, last first.
  std::vector<TDeviceTreeNode*> stack;
  // Pushed last to first so that the first is popped first. With roots A (children A1, A2) and B
  // the stack starts as B, A; popping A pushes A2, A1, and the result is A, A1, A2, B.
  for (int i = top_.Count() - 1; i >= 0; --i) stack.push_back(top_.Child(i));
  while (!stack.empty()) {
    TDeviceTreeNode* node = stack.back();
    stack.pop_back();
    nodes.push_back(node);
    for (int i = node->Count() - 1; i >= 0; --i) stack.push_back(node->Child(i));
  }
  return nodes;
}

TDeviceTreeNode* TDeviceTree::Insert(TDeviceTreeNode* parent, QString text) {
  TDeviceTreeNode* container = Container(parent);
  const int index = container->Count();
  Notify([&](IDeviceTreeObserver& o) { o.NodeAboutToBeAdded(parent, index); });
  auto node = std::make_unique<TDeviceTreeNode>();
  node->text_ = std::move(text);
  node->parent_ = container;
  node->level_ = container->level_ + 1;
  TDeviceTreeNode* added = node.get();
  container->children_.push_back(std::move(node));
  ++count_;
  Notify([](IDeviceTreeObserver& o) { o.NodeAdded(); });
  return added;
}

TDeviceTreeNode* TDeviceTree::AddTreeNode(TDeviceTreeNode* parent, const QString& text) {
  return Insert(parent, CleanItemText(text));
}

TDeviceTreeNode* TDeviceTree::AddLoadedNode(TDeviceTreeNode* parent, const QString& text) {
  return Insert(parent, text);
}

TDeviceTreeNode* TDeviceTree::FindTreeNodeByText(const QString& text) const {
  const QString wanted = text.trimmed();
  for (TDeviceTreeNode* node : Nodes())
    if (node->Text().trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return node;
  return nullptr;
}

TDeviceTreeNode* TDeviceTree::AddTreeNodeUnder(const QString& parentText, const QString& text) {
  return AddTreeNode(FindTreeNodeByText(parentText), text);
}

void TDeviceTree::SetText(TDeviceTreeNode* node, const QString& text) {
  node->text_ = CleanItemText(text);
  Notify([&](IDeviceTreeObserver& o) { o.NodeTextChanged(node); });
}

void TDeviceTree::Delete(TDeviceTreeNode* node) {
  auto& siblings = node->parent_->children_;
  const auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == node; });
  // Leaves before any notice: an observer told that a deletion is coming must also get
  // NodeDeleted.
  if (it == siblings.end()) return;
  Notify([&](IDeviceTreeObserver& o) { o.NodeAboutToBeDeleted(node); });
  int removed = 0;  // the item and its descendants
  // Counted before the erase, which frees the item with its whole subtree; node must not be used
  // after that.
  std::vector<TDeviceTreeNode*> pending{node};
  while (!pending.empty()) {
    TDeviceTreeNode* n = pending.back();
    pending.pop_back();
    ++removed;
    for (const auto& child : n->children_) pending.push_back(child.get());
  }
  siblings.erase(it);
  count_ -= removed;
  Notify([](IDeviceTreeObserver& o) { o.NodeDeleted(); });
}

void TDeviceTree::Clear() {
  Notify([](IDeviceTreeObserver& o) { o.TreeAboutToBeReset(); });
  top_.children_.clear();
  count_ = 0;
  Notify([](IDeviceTreeObserver& o) { o.TreeReset(); });
}

void TDeviceTree::TakeItems(TDeviceTree& source) {
  if (&source == this) return;
  Notify([](IDeviceTreeObserver& o) { o.TreeAboutToBeReset(); });
  source.Notify([](IDeviceTreeObserver& o) { o.TreeAboutToBeReset(); });
  top_.children_ = std::move(source.top_.children_);
  source.top_.children_.clear();
  // Only the roots pointed at the source's top; deeper items point at nodes on the heap, which
  // stay where they are, and the levels remain right.
  for (const auto& root : top_.children_) root->parent_ = &top_;
  count_ = source.count_;
  source.count_ = 0;
  // Both trees are consistent before either set of observers hears that the reset is over.
  source.Notify([](IDeviceTreeObserver& o) { o.TreeReset(); });
  Notify([](IDeviceTreeObserver& o) { o.TreeReset(); });
}

QString TDeviceTree::DeviceTreeText() const {
  QString text;
  for (const TDeviceTreeNode* node : Nodes()) text += node->Text();
  return text;
}

QString TDeviceTree::SetupID() const { return DeviceSetupIDText(DeviceTreeText()); }

// An item matches a filter when, letter case ignored:
//   1. its text contains the filter (an empty filter is contained in nothing);
//   2. the filter is "Multimeter" and the text contains "U-role" (unknown instruments may be meters);
//   3. the filter is "GPIBFree" and the text contains "GPIB" but not "Prologix" (any GPIB instrument);
//   4. the filter is empty and the text contains one of the measuring roles.
QStringList TDeviceTree::ListDevices(const QString& filter) const {
  static const char* const kMeasuringRoles[] = {"U-role", "Multimeter", "Imp.Spectrometer", "PotGal",
                                                "Eurotherm"};
  const auto has = [](const QString& text, const QString& part) { return text.contains(part, Qt::CaseInsensitive); };
  const auto is = [&](const char* name) { return filter.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
  QStringList lines;
  for (const TDeviceTreeNode* node : Nodes()) {
    const QString& t = node->Text();
    bool match = false;
    // An empty filter needs its own branch, since every text contains the empty string and would
    // match.
    if (filter.isEmpty())
      match = std::any_of(std::begin(kMeasuringRoles), std::end(kMeasuringRoles),
                          [&](const char* role) { return has(t, QLatin1String(role)); });
    else
      match = has(t, filter) || (is("Multimeter") && has(t, QStringLiteral("U-role"))) ||
              (is("GPIBFree") && has(t, QStringLiteral("GPIB")) && !has(t, QStringLiteral("Prologix")));
    if (match) lines.append(t);
  }
  return lines;
}

void TDeviceTree::AddObserver(IDeviceTreeObserver* observer) { observers_.push_back(observer); }

void TDeviceTree::RemoveObserver(IDeviceTreeObserver* observer) {
  // Takes out every entry of this observer and does nothing for an unknown one. Not to be called
  // from within a notification, as Notify is then iterating over observers_.
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

}  // namespace tyrne
