#pragma once
// A cheap summary of everything a measurement file would hold, to tell whether a measurement changed
// since it was last written: the settings, every node's settings and points, the graph texts. Left out
// are what each save renews by itself (SaveCount, the graph list name, the stored texts and the point
// count), so a save alone changes nothing.
#include <QByteArray>

namespace tyrne {

class TMeasurement;

QByteArray MeasurementFingerprint(const TMeasurement& measurement);

}  // namespace tyrne
