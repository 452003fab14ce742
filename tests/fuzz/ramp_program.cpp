// Ramp programs stored in nodes come from measurement files: reading one either fails with a message and
// leaves the rows as they were, or gives rows that write back to the same rows; expressions are built for
// every unit and checked by the evaluator without a fault escaping.
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "app/RampProgram.h"

namespace {

constexpr size_t kMaxInput = 16 * 1024;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const QList<tyrne::TRampRow> before{{"7", "7"}};
  QList<tyrne::TRampRow> rows = before;
  QString message;
  if (!tyrne::ReadRampProgramText(text, rows, message)) {
    Check(!message.isEmpty() && rows == before);
    return 0;
  }
  Check(message.isEmpty());
  QList<tyrne::TRampRow> again;
  Check(tyrne::ReadRampProgramText(tyrne::RampProgramText(rows), again, message) && again == rows);
  for (const tyrne::TRampUnit unit :
       {tyrne::TRampUnit::Second, tyrne::TRampUnit::Minute, tyrne::TRampUnit::Hour, tyrne::TRampUnit::Day}) {
    const tyrne::TRampExpressions e = tyrne::BuildRampExpressions(rows, unit, 3, 25);
    Check(e.AM1.isEmpty() == (rows.size() < 2) && e.AF1.isEmpty() == e.AM1.isEmpty() &&
          e.AF2.isEmpty() == e.AM1.isEmpty());
    Check(e.MaxAF2 >= 0);
    tyrne::RampExpressionsProblem(e, 3, unit);
  }
  return 0;
}
