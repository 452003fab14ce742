#pragma once
// Enumerations and records of the graph axes. The enumerations are published property types, so they live
// in a namespace of their own that moc knows; their ordinals are the stored numbers of every persistence form.
#include <QObject>
#include <QString>
#include <functional>

#include "graph/foundations/KvDateTime.h"

namespace tyrne {
namespace KvAxisEnums {
Q_NAMESPACE

enum class TKvAxisScaling { Normal, Log, LogEE, Seconds, DateTime, Rubrics };
Q_ENUM_NS(TKvAxisScaling)
enum class TKvAxisPosition { Bottom, Left, Top, Right };
Q_ENUM_NS(TKvAxisPosition)
enum class TKvAxisEnd { AutoRange, FirstSet, Fixed, MovingSlit };
Q_ENUM_NS(TKvAxisEnd)
enum class TKvAxisEndRounding {
  RndToMajorZoomToMinor,
  RndToMajorZoomToNothing,
  RndToMajor,
  RndToMinorZoomToNothing,
  RndToMinor,
  RndNothing
};
Q_ENUM_NS(TKvAxisEndRounding)
enum class TKvMajorGridMode { AtLabel, AtMajorTick };
Q_ENUM_NS(TKvMajorGridMode)
enum class TKvDtRegion { Year, Month, Day, Hour, Minute, Second, MilliSecond };
Q_ENUM_NS(TKvDtRegion)
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)

}  // namespace KvAxisEnums

using KvAxisEnums::TAlignment;
using KvAxisEnums::TKvAxisEnd;
using KvAxisEnums::TKvAxisEndRounding;
using KvAxisEnums::TKvAxisPosition;
using KvAxisEnums::TKvAxisScaling;
using KvAxisEnums::TKvDtRegion;
using KvAxisEnums::TKvMajorGridMode;

// Tick parameters of a date-time axis: minor ticks every Increment units of MinorRgn; a minor tick whose
// unit count is a multiple of MajorMod is major; a major one whose count is a multiple of LabelMod is labelled.
struct TKvDtParameters {
  TKvDtRegion MajorRgn = TKvDtRegion::Day;
  TKvDtRegion MinorRgn = TKvDtRegion::Day;
  int Increment = 1;
  int MajorMod = 1;
  int LabelMod = 1;
  QString Format;
};

// Tick parameters of a seconds axis: steps counted in Rgn at the decimal Exponent; Format: label fields.
struct TKvSecParameters {
  TKvDtRegion Rgn = TKvDtRegion::Second;
  int Exponent = 0;
  TKvSecondsFormatRange Format = TKvSecondsFormatRange::Second;
};

struct TKvScaleLabelEventArgs {
  double Value = 0;
  QString Caption;  // caption markup; the handler may replace it
};
using TKvScaleLabelEventHandler = std::function<void(TKvScaleLabelEventArgs&)>;

}  // namespace tyrne
