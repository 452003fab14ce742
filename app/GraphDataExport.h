#pragma once
// The graph data export: a ";"-separated text of a measurement graph's point series, with the
// measurement, the series' expressions and axes and the sample settings of the nodes they read.
#include <QByteArray>
#include <QByteArrayView>
#include <functional>

namespace tyrne {

class IHost;
class TKvGraph2D;
class TMeasurement;

// Receives the file's bytes in consecutive pieces.
using TByteSink = std::function<void(QByteArrayView bytes)>;

// The graph data text of `graph`, a graph of `measurement`, in Windows-1252 with CR LF line ends, into
// `sink` in pieces of some hundred kilobytes. Numbers are written with "." whatever the locale; a text
// cell keeps its commas, its ";" become "," and its line breaks blanks, so every row keeps its columns.
// Rows run from index 0 to the larger of the measurement's MaxIndexAll and the longest series' last
// index; a series without a value at a row leaves its cell empty.
void WriteGraphData(const TMeasurement& measurement, const TKvGraph2D& graph, const TByteSink& sink);
QByteArray GraphDataBytes(const TMeasurement& measurement, const TKvGraph2D& graph);

// "Save data as...": the save dialog in DataFolder/Saved data, then the file written atomically, with the
// status text meanwhile. A failure is shown with the system's reason. False when cancelled or failed.
bool SaveGraphData(TKvGraph2D& graph, IHost& host);

}  // namespace tyrne
