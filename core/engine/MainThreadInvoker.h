#pragma once
// Runs calls on the main thread for the measuring thread. The invoker lives in the thread that made it
// (the main thread); a call from that thread runs at once, a call from another thread is queued to it.
#include <QObject>
#include <functional>

namespace tyrne {

class TMainThreadInvoker : public QObject {
  Q_OBJECT
 public:
  explicit TMainThreadInvoker(QObject* parent = nullptr);

  // True when the caller runs on the invoker's thread.
  bool OnOwnThread() const;
  // Runs fn on the invoker's thread and waits until it has returned. An exception thrown by fn reaches
  // the caller. The invoker's thread must be processing events (or the caller is that thread).
  void Invoke(const std::function<void()>& fn);
  // Queues fn to the invoker's thread and returns at once; fn runs directly when already there. A queued
  // call is dropped when the invoker is freed first.
  void Post(std::function<void()> fn);
  // Delivers the calls queued to this invoker now (its own thread only).
  void DeliverQueued();
};

}  // namespace tyrne
