// Device texts come from files and from the user: the parser may raise only its own error, and the
// catalogue functions that read instrument answers must take any text.
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "base/DelimitedText.h"
#include "instruments/catalogue/Device.h"
#include "instruments/catalogue/InstrumentCatalogue.h"
#include "instruments/catalogue/InstrumentText.h"

namespace {

constexpr size_t kMaxInput = 64 * 1024;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    const tyrne::TDevice d = tyrne::TDevice::Create(text);
    Check(d == tyrne::GetInstrumentData2(text));
    Check(d.Extra.isEmpty() && d.IDN.isEmpty());
    // Address and code are read from at most three characters, except the ziAPI port.
    if (d.InterfaceType != tyrne::TDeviceInterfaceType::ditAPIZ) Check(d.Address >= -99 && d.Address <= 999);
    Check(d.EOS >= -99 && d.EOS <= 999);
    Check(tyrne::DeviceInfoText(d).count(QStringLiteral("\r\n")) >= 7);
  } catch (const tyrne::EDeviceTextError& e) {
    Check(!e.Message().isEmpty());
  }
  const QStringList words = tyrne::SplitDelimitedText(text);
  Check(words.size() <= text.size());
  tyrne::RoleFromIDN(text);
  tyrne::StatusByteReady(text, text);
  tyrne::SecondCommaField(text);
  tyrne::TImpedanceLimits limits;
  tyrne::GetImpedanceLimits(text, limits);
  return 0;
}
