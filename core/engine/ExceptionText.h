#pragma once
// The message of an exception caught with catch (...), for log lines.
#include <QString>
#include <exception>

namespace tyrne {

// The what() text of a std::exception, "unknown exception" for anything else.
QString ExceptionText(std::exception_ptr error);

}  // namespace tyrne
