/*
 * Carries typed values between C++ callers and the library's C-style calls. A write hands over the
 * path with the value, or with a pointer to its characters; a read lets the library fill a zeroed
 * local or heap buffer and returns what it finds there. The library's code goes to result, which
 * the caller must test, since a value comes back even when the call failed. The 32-bit integers
 * have no library call of their own here and go through the 64-bit specialisations.
 */
#include "instruments/zi/ZiValues.h"

#include <vector>

#include "instruments/zi/ZiFunctions.h"

namespace tyrne {

template <>
void ZIWriteValue<std::int64_t>(ZIConnection c, const QByteArray& path, const std::int64_t& value,
                                ZIResult& result) {
  result = ZIFunction<ZISetValueIFn>(TZIEntry::SetValueI)(c, path.constData(), value);
}

template <>
void ZIWriteValue<std::int32_t>(ZIConnection c, const QByteArray& path, const std::int32_t& value,
                                ZIResult& result) {
  // Widening loses nothing, so the 64-bit write serves both integer types.
  ZIWriteValue<std::int64_t>(c, path, std::int64_t(value), result);
}

template <>
void ZIWriteValue<double>(ZIConnection c, const QByteArray& path, const double& value, ZIResult& result) {
  result = ZIFunction<ZISetValueDFn>(TZIEntry::SetValueD)(c, path.constData(), value);
}

template <>
void ZIWriteValue<std::string>(ZIConnection c, const QByteArray& path, const std::string& value,
                               ZIResult& result) {
  // No length is passed, so the text ends for the library at its first zero character.
  result = ZIFunction<ZISetStringFn>(TZIEntry::SetValueString)(c, path.constData(), value.c_str());
}

template <>
void ZIWriteValue<QString>(ZIConnection c, const QByteArray& path, const QString& value, ZIResult& result) {
  // The call gets only a pointer, so the wide copy must stay alive until it returns.
  const std::wstring wide = value.toStdWString();
  result = ZIFunction<ZISetStringUnicodeFn>(TZIEntry::SetValueStringUnicode)(c, path.constData(), wide.c_str());
}

template <>
std::int64_t ZIReadValue<std::int64_t>(ZIConnection c, const QByteArray& path, ZIResult& result) {
  // Starts at 0, so that a failed call that writes nothing does not return an indeterminate
  // number.
  std::int64_t value = 0;
  result = ZIFunction<ZIGetValueIFn>(TZIEntry::GetValueI)(c, path.constData(), &value);
  return value;
}

template <>
std::int32_t ZIReadValue<std::int32_t>(ZIConnection c, const QByteArray& path, ZIResult& result) {
  // Meant for nodes whose values fit 32 bits: the cast drops the upper half, so 4294967297 would
  // come back as 1.
  return std::int32_t(ZIReadValue<std::int64_t>(c, path, result));
}

template <>
double ZIReadValue<double>(ZIConnection c, const QByteArray& path, ZIResult& result) {
  double value = 0;
  result = ZIFunction<ZIGetValueDFn>(TZIEntry::GetValueD)(c, path.constData(), &value);
  return value;
}

template <>
std::string ZIReadValue<std::string>(ZIConnection c, const QByteArray& path, ZIResult& result) {
  // Half a MiB is kept on the heap rather than the stack; the zero fill gives an empty text if the
  // call writes nothing.
  std::vector<char> buffer(kAnsiCharBufferSize, '\0');
  std::uint32_t length = 0;
  result = ZIFunction<ZIGetStringFn>(TZIEntry::GetValueString)(c, path.constData(), buffer.data(), &length,
                                                                std::uint32_t(buffer.size()));
  // The text ends at the first zero, and the scan is bounded by the buffer, so a text that fills
  // it without a terminator does not run past the end.
  return std::string(buffer.data(), qstrnlen(buffer.data(), buffer.size()));
}

template <>
QString ZIReadValue<QString>(ZIConnection c, const QByteArray& path, ZIResult& result) {
  // Sized and passed in wchar_t, the library's unit for wide texts.
  std::vector<wchar_t> buffer(kWideCharBufferChars, L'\0');
  std::uint32_t length = 0;
  result = ZIFunction<ZIGetStringUnicodeFn>(TZIEntry::GetValueStringUnicode)(
      c, path.constData(), buffer.data(), &length, std::uint32_t(buffer.size()));
  // The same bounded search for the terminator as in the ANSI read, counted in wchar_t and not in
  // bytes.
  std::size_t n = 0;
  while (n < buffer.size() && buffer[n] != L'\0') ++n;
  return QString::fromWCharArray(buffer.data(), qsizetype(n));
}

template <>
QByteArray ZIReadValue<QByteArray>(ZIConnection c, const QByteArray& path, ZIResult& result) {
  std::vector<std::uint8_t> buffer(kAnsiCharBufferSize, 0);
  std::uint32_t length = 0;
  result = ZIFunction<ZIGetBytesFn>(TZIEntry::GetValueB)(c, path.constData(), buffer.data(), &length,
                                                          std::uint32_t(buffer.size()));
  const char* bytes = reinterpret_cast<const char*>(buffer.data());
  return QByteArray(bytes, qsizetype(qstrnlen(bytes, buffer.size())));
}

template <>
std::complex<double> ZIReadValue<std::complex<double>>(ZIConnection c, const QByteArray& path, ZIResult& result) {
  double re = 0, im = 0;
  result = ZIFunction<ZIGetComplexFn>(TZIEntry::GetComplexData)(c, path.constData(), &re, &im);
  // Both parts are dropped on failure, so a pair of which only one half was written never gets
  // out.
  return result == ZI_SUCCESS ? std::complex<double>(re, im) : std::complex<double>();
}

template <>
TZIDemodSample ZIReadValue<TZIDemodSample>(ZIConnection c, const QByteArray& path, ZIResult& result) {
  // The braces zero every field, so the sample has defined contents whatever the call does.
  TZIDemodSample sample{};
  result = ZIFunction<ZIGetDemodFn>(TZIEntry::GetDemodSample)(c, path.constData(), &sample);
  return sample;
}

template <>
TZIDIOSample ZIReadValue<TZIDIOSample>(ZIConnection c, const QByteArray& path, ZIResult& result) {
  TZIDIOSample sample{};
  // The library writes straight over the record, which is why its size and offsets are asserted
  // where it is declared.
  result = ZIFunction<ZIGetDIOFn>(TZIEntry::GetDIOSample)(c, path.constData(), &sample);
  return sample;
}

template <>
TZIAuxInSample ZIReadValue<TZIAuxInSample>(ZIConnection c, const QByteArray& path, ZIResult& result) {
  // If the call writes nothing the channels read 0, and only result tells that from a measured
  // zero.
  TZIAuxInSample sample{};
  result = ZIFunction<ZIGetAuxInFn>(TZIEntry::GetAuxInSample)(c, path.constData(), &sample);
  return sample;
}

}  // namespace tyrne
