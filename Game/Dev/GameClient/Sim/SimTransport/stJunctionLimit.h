#pragma once
// Per-plug geometry of a transport junction: where the line's edges and kerbs
// meet the neighbouring lines, where the line is cut, and the height bounds the
// plugged line reports back.
#include <cfloat>

#include "mmPnt.h"
#include "oxVector.h"

class oxStreamIO;

struct stJunctionLimit
{
    enum : u16
    {
        E_CHUNK_VERSION = 2,
    };

    u32 m_uSectionIndex = 0;
    P2f m_vLeftEdgeCorner;
    P2f m_vRightEdgeCorner;
    P2f m_vLeftKerbTangent;
    P2f m_vRightKerbTangent;
    P2f m_vLeftKerbCorner;
    P2f m_vRightKerbCorner;
    f32 m_fCutDistance = 0.f; // working value, not saved
    P2f m_vCutPoint;
    f32 m_fAngle = 1.5707964f;
    bool m_bCurvedCorner = false;

    // One chunk; older chunks are read with their padding skipped.
    bool Serialize(oxStreamIO& stream);

    // A section index read from a save must name a section of the line's full
    // array; otherwise the limit goes back to its defaults. False when reset.
    bool CheckSectionIndex(u32 fullSectionCount);

    // The u32 count, then one chunk per limit. A count the stream cannot hold is
    // logged and refused before anything is resized.
    static bool SerializeList(oxStreamIO& stream, oxVector<stJunctionLimit>& limits);

    // Resizes to count; limits added to a non-empty list copy limit k mod m.
    static void SetLimitCount(oxVector<stJunctionLimit>& limits, u32 count);
};

struct stJunctionPlugBounds
{
    f32 m_fReserved0 = 0.f;
    f32 m_fReserved1 = 0.f;
    f32 m_fMinHeight = -FLT_MAX;
    f32 m_fMaxHeight = -FLT_MAX;
    f32 m_fHeight = -FLT_MAX;
    f32 m_fLeftExtent = 0.f;
    f32 m_fRightExtent = 0.f;

    bool HasHeight() const;
    bool HasMinHeight() const;
    void ResetHeights();

    // The junction height the bounds call for, starting from the current one:
    // the mean of the set heights, else the current one kept inside
    // [greatest minimum, least maximum] by snapping to an end or the middle.
    static f32 ComputeHeight(const oxVector<stJunctionPlugBounds>& bounds, f32 current);
};
