#pragma once
// The validation's MFIA driver: a new TZHInst whose boxes the window shows. Made on the worker, it
// replaces the program's ZHInstrument on the window's thread; the window holds the bus guard meanwhile,
// so no pass uses the driver being replaced.
#include <memory>

#include "app/MainThreadHost.h"
#include "core/devices/DeviceScan.h"

namespace tyrne {

class TZHInst;

class TMfiaDriver : public IMfiaDriverSeam {
 public:
  // Takes the program's driver as it is now; call on the window's thread.
  TMfiaDriver(IHost& host, QObject* context, const std::atomic<bool>* cancel);
  ~TMfiaDriver() override;

  QString LibraryFile() const override;
  bool LibraryAvailable() const override;
  void Create(const QString& serial, const QString& port) override;
  bool APIWorks() override;
  QString APIVersion() override;
  bool Connect() override;
  bool Exists() const override { return driver_ != nullptr; }
  void InitMFIA() override;

 private:
  TMainThreadHost host_;
  QObject* context_;
  std::shared_ptr<TZHInst> driver_;
};

}  // namespace tyrne
