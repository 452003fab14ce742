// An axis reading arbitrary input in one form: it never crashes; a refused record leaves the axis as it
// was; an accepted one writes and reads back to the same settings.
#include <cstdint>
#include <cstdlib>

#include "base/IniDocument.h"
#include "graph/control/KvAxis.h"
#include "graph/foundations/KvErrors.h"
#include "tests/fuzz/FormHarness.h"

namespace {

using tyrne::TKvAxis;

QString Settings(const TKvAxis& axis) {
  tyrne::TIniDocument ini;
  axis.WriteTo(ini, QStringLiteral("A"));
  return ini.ToText();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  TKvAxis axis;
  axis.SetCaption(QStringLiteral("before"));
  const QString before = Settings(axis);
  try {
    tyrne::fuzz::ReadForm(axis, input, true);
  } catch (const tyrne::EKvError&) {
    if (Settings(axis) != before) std::abort();
    return 0;
  }
  TKvAxis again;
  tyrne::fuzz::ReadForm(again, tyrne::fuzz::WriteForm(axis), true);
  if (Settings(again) != Settings(axis)) std::abort();
  return 0;
}
