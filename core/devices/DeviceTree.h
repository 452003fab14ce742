#pragma once
// The device configuration: a tree of device texts (ports, controllers, instruments), without widgets.
// The Devices tab views it, the start-up and the device files fill it, the node editor and the scans read
// it. Main thread only.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace tyrne {

class TDeviceTree;

class TDeviceTreeNode {
 public:
  const QString& Text() const { return text_; }
  TDeviceTreeNode* Parent() const { return level_ > 0 ? parent_ : nullptr; }  // nullptr for a root
  int Level() const { return level_; }                 // 0 for a root
  int Count() const { return int(children_.size()); }
  TDeviceTreeNode* Child(int index) const { return children_[std::size_t(index)].get(); }
  int Index() const;  // the position among its siblings

 private:
  friend class TDeviceTree;
  QString text_;
  TDeviceTreeNode* parent_ = nullptr;  // for a root, the tree's invisible top
  int level_ = 0;
  std::vector<std::unique_ptr<TDeviceTreeNode>> children_;
};

// Told about every change of a tree, before and after, so a view can follow it.
class IDeviceTreeObserver {
 public:
  virtual ~IDeviceTreeObserver() = default;
  virtual void NodeAboutToBeAdded(TDeviceTreeNode* parent, int index) = 0;  // parent nullptr: a root
  virtual void NodeAdded() = 0;
  virtual void NodeAboutToBeDeleted(TDeviceTreeNode* node) = 0;
  virtual void NodeDeleted() = 0;
  virtual void NodeTextChanged(TDeviceTreeNode* node) = 0;
  virtual void TreeAboutToBeReset() = 0;
  virtual void TreeReset() = 0;
};

// An item text that keeps the file's levels: characters below code 32 (and DEL) become blanks, and blanks
// at both ends are removed.
QString CleanItemText(const QString& text);

class TDeviceTree {
 public:
  TDeviceTree();
  ~TDeviceTree();
  TDeviceTree(const TDeviceTree&) = delete;
  TDeviceTree& operator=(const TDeviceTree&) = delete;

  int RootCount() const { return top_.Count(); }
  TDeviceTreeNode* Root(int index) const { return top_.Child(index); }
  bool IsEmpty() const { return top_.Count() == 0; }
  // Every item in index order (each item followed by its descendants).
  std::vector<TDeviceTreeNode*> Nodes() const;
  int Count() const { return count_; }

  // A child of `parent` (a root when nullptr) with the cleaned text.
  TDeviceTreeNode* AddTreeNode(TDeviceTreeNode* parent, const QString& text);
  // The same with the text as it stands; for the file reader, whose texts hold no line break and start
  // with no blank or tab.
  TDeviceTreeNode* AddLoadedNode(TDeviceTreeNode* parent, const QString& text);
  // The first item in index order whose trimmed text equals the trimmed `text`, letter case ignored.
  TDeviceTreeNode* FindTreeNodeByText(const QString& text) const;
  // AddTreeNode under FindTreeNodeByText(parentText); a root when there is none.
  TDeviceTreeNode* AddTreeNodeUnder(const QString& parentText, const QString& text);
  void SetText(TDeviceTreeNode* node, const QString& text);  // cleaned
  void Delete(TDeviceTreeNode* node);                        // with its descendants
  void Clear();
  // Takes over the items of `source`, which is left empty.
  void TakeItems(TDeviceTree& source);

  // The texts of all items in index order, joined without separator.
  QString DeviceTreeText() const;
  // The device set-up identifier: the decimal ELF hash of DeviceTreeText ("0" for an empty tree).
  QString SetupID() const;
  // The texts of the items of a role, in index order (see the source for the match rules).
  QStringList ListDevices(const QString& filter) const;

  void AddObserver(IDeviceTreeObserver* observer);
  void RemoveObserver(IDeviceTreeObserver* observer);

 private:
  TDeviceTreeNode* Insert(TDeviceTreeNode* parent, QString text);
  TDeviceTreeNode* Container(TDeviceTreeNode* parent) { return parent ? parent : &top_; }
  template <typename F>
  void Notify(F f) {
    for (IDeviceTreeObserver* o : observers_) f(*o);
  }

  TDeviceTreeNode top_;  // the invisible parent of the roots
  int count_ = 0;
  std::vector<IDeviceTreeObserver*> observers_;
};

}  // namespace tyrne
