#pragma once
// Program-wide state of the graph library: the layout-in-progress flag (axis painting and resizing do
// nothing while any graph is laid out) and the one-shot flag of the first layout of a graph family. The
// flag is set and cleared by a scope guard, so nothing raised inside a layout leaves it set.
namespace tyrne {

struct TKvGraphApplication {
  bool LayoutInProgress = false;
  bool FirstFamilyLayout = true;  // true at program start, cleared by the first graph with child graphs
};

TKvGraphApplication& KvGraphApplication();

class TKvLayoutGuard {
 public:
  TKvLayoutGuard() : saved_(KvGraphApplication().LayoutInProgress) { KvGraphApplication().LayoutInProgress = true; }
  ~TKvLayoutGuard() { KvGraphApplication().LayoutInProgress = saved_; }
  TKvLayoutGuard(const TKvLayoutGuard&) = delete;
  TKvLayoutGuard& operator=(const TKvLayoutGuard&) = delete;

 private:
  bool saved_;
};

}  // namespace tyrne
