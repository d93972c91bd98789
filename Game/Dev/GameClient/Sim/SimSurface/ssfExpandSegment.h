#pragma once
// The records every expansion engine shares: a border segment to grow from or
// stop at, what one expand computation produces, the floor height and the
// front's sample order and ray cast.
#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "ssfPlaneSurface.h"

class sclCollisionShape;
class ssfSOInfoExpand;
class ssfSourceSegment;
class ssfVertexBuffer;

struct ssfExpandSegment
{
    u32 m_uIndex = 0xFFFFFFFFu; // border segment within its shape
    P3f m_Start{0.0f, 0.0f, 0.0f};
    P3f m_End{0.0f, 0.0f, 0.0f};
    u32 m_uMark = 0; // 1: the garden copy (the front: 0 seed, 1 open, 2 closed)
    sclCollisionShape* m_pShape = nullptr;
    ssfSourceSegment* m_pSource = nullptr; // the expand mesh's element for this record
};

// What one compute produces. The vertex buffers are owned by the receiver.
struct ssfExpandResult
{
    ssfExpandResult();
    ~ssfExpandResult();
    ssfExpandResult(const ssfExpandResult&) = delete;
    ssfExpandResult& operator=(const ssfExpandResult&) = delete;

    f32 m_fCoveredLength = 0.0f;
    f32 m_fTotalLength = 0.0f;
    oxVector<ssfVertexBuffer*> m_vVertexBuffers;
    ssfSOInfoExpand* m_pInfo = nullptr;
    ssfPlaneSurface m_PlaneSurface;
    bool m_bFlag = false;
};

// A point of the front's silhouette: where, how far along its segment, and which.
struct ssfFrontSample
{
    P3f m_Pos{0.0f, 0.0f, 0.0f};
    f32 m_fParam = 0.0f;
    const ssfExpandSegment* m_pSegment = nullptr;
};

namespace ssfExpansion
{
// The water level plus the placement rules' carpet margin.
f32 FloorHeight();
// The sample order round origin, seen along v (the propagated segment's direction).
bool SampleBefore(const P3f& origin, const P3f& v, const ssfFrontSample& l, const ssfFrontSample& r);
// Sorts by SampleBefore with a bounded insertion sort: the order is not a strict
// weak one, so the standard sort may not be given it.
void SortSamples(const P3f& origin, const P3f& v, oxVector<ssfFrontSample>& samples);
// From origin toward target against the segments: 1 when something lies before
// target, 0 when the nearest hit is at or beyond it, 2 when nothing is hit. hit
// gets the nearest hit.
u32 CastRay(const P3f& origin, const P3f& target, const oxVector<ssfExpandSegment>& segments, ssfFrontSample& hit);
} // namespace ssfExpansion
