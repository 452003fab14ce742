// Expression parsing and evaluation on arbitrary text: never crashes or hangs, raises only the evaluator's
// own error, and leaves no tree behind a failed parse. Unknown names resolve to fixed values.
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/expr/BcParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 16)) return 0;
  // First byte: bit 0 folding off, bit 1 Latin-1 instead of UTF-8, bit 2 no unknown-name handler.
  const uint8_t mode = data[0];
  const char* rest = reinterpret_cast<const char*>(data + 1);
  const qsizetype n = qsizetype(size - 1);
  const QString text = mode & 2 ? QString::fromLatin1(rest, n) : QString::fromUtf8(rest, n);

  tyrne::TbcParser parser;
  parser.SetOptimizationOn(!(mode & 1));
  if (!(mode & 4)) {
    parser.SetOnVariableFound([](tyrne::TbcParser*, const QString& name, tyrne::NUMBER& value) {
      // A few fixed values, a missing one (NaN) among them.
      switch (name.size() % 4) {
        case 0: value = 2.5L; break;
        case 1: value = -1; break;
        case 2: value = 0; break;
        default: value = std::nan(""); break;
      }
    });
  }
  parser.SetExpression(text);
  try {
    parser.Parse();
  } catch (const tyrne::EbcParserError&) {
    if (parser.ParseTree() != nullptr) std::abort();  // nothing half-built survives a failed parse
    return 0;
  }
  try {
    parser.Value();
    parser.SetX(3);
    parser.Value();
    parser.GetVariablesUsed();
    parser.IsVariableUsed(QStringLiteral("X"));
    parser.IsFunctionUsed(QStringLiteral("SIN"));
  } catch (const tyrne::EbcParserError&) {
    // arithmetic faults raise
  }
  return 0;
}
