#pragma once
// The graph data export and the serie report of every graph of a measurement the loader opened, into
// memory, with the export's layout checked (every line ended by CR LF, every header and data row with
// the same cells). Aborts on a violation.
namespace tyrne {
class TMeasurement;
}

namespace tyrne::fuzz {

void CheckGraphDataExports(const TMeasurement& measurement);

}  // namespace tyrne::fuzz
