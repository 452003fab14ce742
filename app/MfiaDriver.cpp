/*
 * Forwards the validation's calls to a shared TZHInst, the one found at construction until Create
 * makes another; with none held, APIWorks and Connect answer false, the version is empty and
 * InitMFIA does nothing.
 */
#include "app/MfiaDriver.h"

#include "core/startup/Globals.h"
#include "instruments/zi/ZHInst.h"
#include "instruments/zi/ZiFunctions.h"

namespace tyrne {

TMfiaDriver::TMfiaDriver(IHost& host, QObject* context, const std::atomic<bool>* cancel)
    : host_(host, context, cancel), context_(context), driver_(ZHInstrument) {}

TMfiaDriver::~TMfiaDriver() = default;

QString TMfiaDriver::LibraryFile() const { return TZIUtilities::LibraryPath(); }
bool TMfiaDriver::LibraryAvailable() const { return TZIUtilities::DLLAvailable(); }

void TMfiaDriver::Create(const QString& serial, const QString& port) {
  auto driver = std::make_shared<TZHInst>(&host_);
  driver->Serial = serial;
  driver->Port = port;
  driver_ = driver;
  // The lambda's own copy of the pointer keeps the new driver alive until the global holds it.
  RunOnThreadOf(context_, [driver] { ZHInstrument = driver; });
}

bool TMfiaDriver::APIWorks() { return driver_ && driver_->APIWorks(); }
QString TMfiaDriver::APIVersion() { return driver_ ? driver_->APIVersion() : QString(); }
bool TMfiaDriver::Connect() { return driver_ && driver_->Connect(); }

void TMfiaDriver::InitMFIA() {
  if (driver_) driver_->InitMFIA();
}

}  // namespace tyrne
