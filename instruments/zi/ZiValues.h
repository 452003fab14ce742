#pragma once
// Typed node reads and writes on a library connection, shared by the wrapper and the sessions. Each call
// stores the library's result in `result`. Defined for std::int32_t, std::int64_t, double, std::string
// (ANSI text) and QString (wide text); reads also for QByteArray (bytes), std::complex<double> (0 when
// the call fails) and the demodulator, digital and auxiliary samples.
#include <QByteArray>
#include <QString>
#include <complex>
#include <cstdint>
#include <string>

#include "instruments/zi/ZiTypes.h"

namespace tyrne {

template <class T>
void ZIWriteValue(ZIConnection connection, const QByteArray& path, const T& value, ZIResult& result);
template <class T>
T ZIReadValue(ZIConnection connection, const QByteArray& path, ZIResult& result);

template <> void ZIWriteValue<std::int32_t>(ZIConnection, const QByteArray&, const std::int32_t&, ZIResult&);
template <> void ZIWriteValue<std::int64_t>(ZIConnection, const QByteArray&, const std::int64_t&, ZIResult&);
template <> void ZIWriteValue<double>(ZIConnection, const QByteArray&, const double&, ZIResult&);
template <> void ZIWriteValue<std::string>(ZIConnection, const QByteArray&, const std::string&, ZIResult&);
template <> void ZIWriteValue<QString>(ZIConnection, const QByteArray&, const QString&, ZIResult&);
template <> std::int32_t ZIReadValue<std::int32_t>(ZIConnection, const QByteArray&, ZIResult&);
template <> std::int64_t ZIReadValue<std::int64_t>(ZIConnection, const QByteArray&, ZIResult&);
template <> double ZIReadValue<double>(ZIConnection, const QByteArray&, ZIResult&);
template <> std::string ZIReadValue<std::string>(ZIConnection, const QByteArray&, ZIResult&);
template <> QString ZIReadValue<QString>(ZIConnection, const QByteArray&, ZIResult&);
template <> QByteArray ZIReadValue<QByteArray>(ZIConnection, const QByteArray&, ZIResult&);
template <> std::complex<double> ZIReadValue<std::complex<double>>(ZIConnection, const QByteArray&, ZIResult&);
template <> TZIDemodSample ZIReadValue<TZIDemodSample>(ZIConnection, const QByteArray&, ZIResult&);
template <> TZIDIOSample ZIReadValue<TZIDIOSample>(ZIConnection, const QByteArray&, ZIResult&);
template <> TZIAuxInSample ZIReadValue<TZIAuxInSample>(ZIConnection, const QByteArray&, ZIResult&);

}  // namespace tyrne
