/*
 * Rethrows the stored exception so that the catch clauses can sort it by type.
 */
#include "core/engine/ExceptionText.h"

namespace tyrne {

QString ExceptionText(std::exception_ptr error) {
  // Rethrowing a null pointer would be undefined behaviour.
  if (!error) return "unknown exception";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace tyrne
