/*
 * Turns the sections of a transport line into flat quads that this surface owns. Create first
 * calls Destroy, so it can be repeated after the line has changed. Serialize touches just the
 * outline part; the section parts come only from Create.
 */
#include "ssfRoadSurface.h"

#include "cbPools.h"
#include "cbSave.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "stCoTransportLine.h"

bool ssfRoadSurface::Create(const oxVector<P3f>&)
{
    Destroy();
    if (!m_pLine)
        return true;
    const u32 count = m_pLine->GetSectionCount();
    m_vpParts.assign(count, nullptr);
    if (count == 0)
        return true;
    const f32 half = m_pLine->GetDimension().y * 0.5f;
    const s32 begin = m_pLine->FindSectionIndex(stETransportSectionType_BEGINBORDER, false);
    const s32 end = m_pLine->FindSectionIndex(stETransportSectionType_ENDCUT, false);
    // A border that is not found widens the run to that end of the line. With 5 sections, begin 1
    // and end 3, entries 1 to 3 get parts while 0 and 4 stay null.
    const u32 first = begin < 0 ? 0 : (u32)begin;
    const u32 last = end < 0 ? count - 1 : (u32)end;
    for (u32 i = first; i <= last && i < count; ++i)
    {
        const stSectionFrame frame = m_pLine->ComputeSectionFrame((s32)i, false, false);
        const P3f& p = frame.m_vStart;
        const P3f& q = frame.m_vEnd;
        // The steps reach sideways from the centre line: with a dimension y of 8 and a step of (0,
        // 1), the corners lie at y + 4 and y - 4.
        const P2f s0 = frame.m_vStartStep * half;
        const P2f s1 = frame.m_vEndStep * half;
        oxVector<P3f> corners;
        corners.push_back(P3f(p.x + s0.x, p.y + s0.y, p.z));
        corners.push_back(P3f(q.x + s1.x, q.y + s1.y, q.z));
        corners.push_back(P3f(q.x - s1.x, q.y - s1.y, q.z));
        corners.push_back(P3f(p.x - s0.x, p.y - s0.y, p.z));
        ssfPlanarPart* part = OX_NEW(E_POOL_SIM) ssfPlanarPart();
        part->Build(corners);
        m_vpParts[i] = part;
    }
    return true;
}

bool ssfRoadSurface::Destroy()
{
    for (ssfSurfacePart*& part : m_vpParts)
        if (part)
        {
            part->OnRelease();
            OX_DELETE(part);
            part = nullptr;
        }
    m_vpParts.clear();
    return true;
}

bool ssfRoadSurface::Serialize(oxStreamIO& stream, cbSave*)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR("SIM", "ssfRoadSurface::Serialize: damaged chunk");
        return false;
    }
    return m_OutlinePart.Serialize(stream);
}
