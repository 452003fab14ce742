#pragma once
// The marker classes the graph reader may create by their stored class name.

namespace tyrne {

// Registers TKvLabelWithArrowMarker and the line markers (once; later calls do nothing), also as a marker class of the graph's
// readers. RegisterSeriesClasses calls it.
void RegisterMarkerClasses();

}  // namespace tyrne
