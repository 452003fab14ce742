/*
 * Carries calls to the thread this object lives in, using Qt's queued meta-calls. Invoke hands an
 * exception back to its caller, Post logs it instead, and DeliverQueued runs waiting calls without
 * an event loop.
 */
#include "core/engine/MainThreadInvoker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <exception>
#include <stdexcept>

#include "base/Logging.h"
#include "core/engine/ExceptionText.h"

namespace tyrne {

TMainThreadInvoker::TMainThreadInvoker(QObject* parent) : QObject(parent) {}

bool TMainThreadInvoker::OnOwnThread() const { return QThread::currentThread() == thread(); }

void TMainThreadInvoker::Invoke(const std::function<void()>& fn) {
  // A blocking queued call to the caller's own thread would deadlock.
  if (OnOwnThread()) {
    fn();
    return;
  }
  std::exception_ptr error;
  // Capturing by reference works because the caller stays blocked until the lambda is done.
  const bool queued = QMetaObject::invokeMethod(
      this,
      [&fn, &error] {
        try {
          fn();
        } catch (...) {
          error = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (!queued) throw std::runtime_error("The call could not be handed to the main thread");
  if (error) std::rethrow_exception(error);
}

void TMainThreadInvoker::Post(std::function<void()> fn) {
  // Nothing may escape into the event loop.
  auto guarded = [fn = std::move(fn)] {
    try {
      fn();
    } catch (...) {
      LogEngine().Send("A queued call failed: " + ExceptionText(std::current_exception()));
    }
  };
  if (OnOwnThread()) {
    guarded();
    return;
  }
  QMetaObject::invokeMethod(this, std::move(guarded), Qt::QueuedConnection);
}

void TMainThreadInvoker::DeliverQueued() {
  // Releases a thread blocked in Invoke while this one waits for it to end, as the engine's
  // destructor does.
  if (OnOwnThread()) QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

}  // namespace tyrne
