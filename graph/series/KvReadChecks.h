#pragma once
// Checks of the values a series reader takes from a file, before any is assigned: each raises
// EConvertError naming the setting.
#include <QString>

#include "graph/foundations/KvColor.h"

namespace tyrne {

double FiniteValue(double value, const char* what);
// A colour text (name or number) as ColorText writes it; other text raises.
TKvColor ColorValue(const QString& text, const char* what);

}  // namespace tyrne
