#pragma once
// The placement entry of the display links: what the placement cursor display draws from.
struct dbPlacementSnapshot;

// The placement manager's state for the placement cursor display: its tool type and the one
// placement state (preview entity, validity, cursor, path, the road tool's control points and
// step, the route tool's stops and legs, the zone placements and the child placements of a zone),
// the terraforming manager's preview points and influence view, and the feedback report. The
// manager keeps no busy state, and a complete placement counts as ready. False without a
// placement manager.
bool vplDescribePlacement(dbPlacementSnapshot& out);
