#pragma once
// One edge of a block outline as the building-map zone reads it: two 3-D ends,
// a kind, the road along it and whether to skip it. A segment touching an
// unset point (a separator between road curves) or shorter than about 22.4 is
// skipped: no building strip fits along it.
#include "mmPnt.h"
#include "oxTypes.h"

class vplzRoad;

class vplzOutlineSegment
{
public:
    // Squared 3-D length under which a segment is skipped.
    static constexpr f32 s_fMinLength2 = 500.0f;
    static constexpr f32 s_fUnset = 3.4028235e38f;

    vplzOutlineSegment() = default;
    vplzOutlineSegment(const P3f& start, const P3f& end, u8 kind, vplzRoad* road);
    virtual ~vplzOutlineSegment() = default;

    P3f m_Start{0.0f, 0.0f, 0.0f};
    P3f m_End{0.0f, 0.0f, 0.0f};
    u8 m_uKind = 0;
    bool m_bSkip = false;
    vplzRoad* m_pRoad = nullptr;
};
