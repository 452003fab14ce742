#pragma once
// A cheap summary of everything a measurement file would hold, to tell whether a measurement changed
// since it was last written: the settings, every node's settings and points, the graph texts. Left out
// are what each save renews by itself (SaveCount, the graph list name, the stored texts and the point
// count), so a save alone changes nothing.
#include <QByteArray>
#include <QStringList>

namespace tyrne {

class TMeasurement;

QByteArray MeasurementFingerprint(const TMeasurement& measurement);
// The same with the graph texts given as the graph store wrote them (TMeasurement::GraphTexts), in place of
// the measurement's own graphs: for a copy without graphs, on any thread.
QByteArray MeasurementFingerprint(const TMeasurement& measurement, const QStringList& graphTexts);

}  // namespace tyrne
