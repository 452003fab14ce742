#pragma once
// The raw data exports and the data table of a measurement, made into memory.
namespace tyrne {
class TMeasurement;
namespace fuzz {

// Every layout of every node and every line of the data table under both decimal separators; aborts
// when a text breaks its layout (a line count other than the points give, a line of another width, file bytes that do not read
// back to the text).
void RunRawDataViews(const TMeasurement& measurement);

}  // namespace fuzz
}  // namespace tyrne
