#pragma once
// Copies a node page state onto the node pages and the node parts of the Measurements tab, and reads it
// back. Showing a state runs no change handler of the controls.
namespace tyrne {

class TMeasurementsTab;
class TNodePages;
struct TNodePageState;

void ShowNodePageState(const TNodePageState& state, TNodePages& pages, TMeasurementsTab& tab);
TNodePageState ReadNodePageState(const TNodePages& pages, const TMeasurementsTab& tab);

}  // namespace tyrne
