/*
 * Stores one outline edge and settles at construction whether strip building passes over it.
 */
#include "vplzOutlineSegment.h"

vplzOutlineSegment::vplzOutlineSegment(const P3f& start, const P3f& end, u8 kind, vplzRoad* road)
    : m_Start(start)
    , m_End(end)
    , m_uKind(kind)
    , m_pRoad(road)
{
    const f32 coordinates[6] = {start.x, start.y, start.z, end.x, end.y, end.z};
    bool unset = false;
    for (f32 c : coordinates)
        unset = unset || c == s_fUnset;
    if (unset)
    {
        // Leaves before the length is computed: squaring the unset value gives infinity, which
        // would count as long enough.
        m_bSkip = true;
        return;
    }
    const f32 dx = end.x - start.x;
    const f32 dy = end.y - start.y;
    const f32 dz = end.z - start.z;
    m_bSkip = dx * dx + dy * dy + dz * dz < s_fMinLength2;
}
