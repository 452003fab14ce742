#pragma once
// Helpers shared by the model tests.
#include <QString>
#include <memory>

namespace tyrne {
class TComponent;
class TMeasurement;
class TMeasurementNode;
}  // namespace tyrne

namespace tyrne::test {

// Every published property of the two components (of one class) is equal; NaN equals NaN.
void ExpectSameProperties(const TComponent& expected, const TComponent& actual);
// The same points, NaN equal to NaN.
void ExpectSameData(const TMeasurementNode& expected, const TMeasurementNode& actual);
// Properties, nodes (names, properties, points) and graph texts.
void ExpectSameMeasurement(const TMeasurement& expected, const TMeasurement& actual);

// A graph text with quotes and a "!", and a measurement with settings of every kind, two filled nodes and
// one graph of that text.
QString FilledGraphText();
std::unique_ptr<TMeasurement> MakeFilledMeasurement();

// A node with every kind of value set, the quote characters and the "*" of instrument commands in its
// texts, and three points.
void FillNode(TMeasurementNode& node, int seed);

}  // namespace tyrne::test
