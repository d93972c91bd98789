/*
 * Passes one segment of a path, from a node to the next, to the step callback.
 */
#include "smtMetaTrack.h"
#include "stPath.h"
#include "stPathNode2.h"
#include "stPathfinder.h"

bool stPathfinder::WalkSegment(const stPath& path, u32 index, stPFCrossingCost& out)
{
    const oxVector<stPathNode2>& nodes = path.GetNodes(false);
    // The last node starts no segment, and an empty list fails this test too.
    if (!m_StepCallback || index + 1 >= nodes.size())
        return false;
    const stPathNode2& node = nodes[index];
    smtMetaTrack* track = node.m_pMetaTrack;
    if (!track)
        return false;
    // Counts earlier nodes on the same metatrack: for tracks A, B, A, index 2 gives 1.
    u32 repeat = 0;
    for (u32 i = 0; i < index; ++i)
        if (nodes[i].m_pMetaTrack == track)
            ++repeat;
    const f32 from = track->GetDistanceOf(node.m_pJunction);
    const f32 to = track->GetDistanceOf(nodes[index + 1].m_pJunction);
    return m_StepCallback(track, from, to, node.m_uVehicleType, false, repeat, out);
}
