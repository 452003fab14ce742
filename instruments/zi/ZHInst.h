#pragma once
// The driver of one MFIA impedance analyser, reached through a data server with the vendor library: it
// connects, puts the impedance unit into a known idle state and finds the highest measuring frequency.
// The program's one driver is shared (ZHInstrument in the program globals) between the main window and
// the measuring thread, which holds it for its pass.
#include <QString>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace tyrne {

class IHost;
class TziAPI;

// The conversion error of a port text that is no 16-bit decimal number.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TZHInst {
 public:
  // Loads the library (not initialised); messages go to host (nullptr: none are shown).
  explicit TZHInst(IHost* host);
  // Disconnects (its code ignored) and frees the wrapper.
  virtual ~TZHInst();
  TZHInst(const TZHInst&) = delete;
  TZHInst& operator=(const TZHInst&) = delete;

  std::int32_t MaxFrequency() const { return maxFrequency_; }
  // True when the library's initialisation succeeds; EZIAPIException when the library did not load.
  bool APIWorks();
  QString APIVersion();
  // Connects to the data server named by Serial on Port (two attempts); false with a message when both
  // fail, or at once when Serial has no "-" (DeviceID needs the part after it).
  bool Connect();
  // Writes the impedance defaults under DeviceID and reads the options for the frequency limit.
  void InitMFIA();
  // Output off, then the impedance unit off.
  void Disengage();

  QString DeviceID;  // "/" + the device identifier, e.g. "/dev1234"
  QString Serial;    // "mf-devXXXX"
  QString Port;      // decimal text
  std::unique_ptr<TziAPI> API;

 private:
  void Show(const QString& text) const;
  IHost* host_;
  std::int32_t maxFrequency_ = 500000;
};

}  // namespace tyrne
