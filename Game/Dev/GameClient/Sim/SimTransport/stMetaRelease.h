#pragma once
// What a connector tells before it frees metajunctions and metatracks (its own, as it is
// cleared, rebuilt or destroyed, or one merged into another's): everything that holds them.
// The stored paths whose nodes or ends name them (the live traffic forgets each first; a path
// whose source or destination goes is cleared whole, the route manager told when it is a
// line's leg; another is cut at every metatrack that goes or leads to a junction that goes, and
// keeps no node naming one), the riders of those legs' route lanes, the route stops halting at
// them, the portals attached to them, and the other connectors' metatracks that hold them as
// intermediates or are held by them. Everything is still alive while it is told, so the paths
// give their load back to the right lanes.
#include "oxVector.h"

class smtMetaJunction;
class smtMetaTrack;

class stMetaRelease
{
public:
    // Before the junctions and the tracks are freed. The paths are looked for on the tracks, on
    // the tracks that end at or hold the junctions and on the tracks of the search (those that
    // ended at a junction before it was split from them), besides the broken paths.
    static void s_Release(const oxVector<smtMetaJunction*>& junctions, const oxVector<smtMetaTrack*>& tracks,
                          const oxVector<smtMetaTrack*>& search = oxVector<smtMetaTrack*>());
    // Before old is freed, its metatracks having moved to replacement (a merge at a plug, a new
    // class): whatever named old names replacement.
    static void s_Replace(smtMetaJunction* old, smtMetaJunction* replacement);
};
