// Road mesh instances laid on the sections of a simulated transport line: what the line gives
// for each end of an entry (its projection, side vector and slope), the section's clip range
// and direction, the line type's band, the junction borders met at the ends and the raise of
// preview lines.
#include <cmath>

#include "dtRoadMesh.h"
#include "dtRoadMeshInstance.h"
#include "dtTransportManager.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stJunctionLimit.h"
#include "stPsTransportLine.h"
#include "stTransportSection.h"

namespace
{
// Below this a side vector carries no direction.
constexpr f32 k_TinySide = 1e-6f;

// The junction's border record for the line's end, when that end is plugged into a junction.
const stJunctionLimit* BorderAt(const stCoTransportLine& line, u32 end)
{
    const stCoTransportJunction* junction = line.GetJunctionAt(end);
    return junction ? junction->GetLimitFor(line.GetPlug(end)) : nullptr;
}
} // namespace

bool dtRoadMeshInstance::s_ReadSection(dtSectionPlacement& out, const dtPsRoadMesh& entry,
                                       const stCoTransportLine& line, u32 sectionIndex, const P3f& placementOffset,
                                       bool ignoreReverse)
{
    const stTransportSection* section = line.GetSection(sectionIndex);
    if (!section)
        return false;
    out = dtSectionPlacement();
    const bool reversed = section->IsReversed() && !ignoreReverse;
    out.m_bReversed = reversed;
    // The part of the layout tile the section carries: the clip range of its pieces.
    out.m_fStartCut = section->GetLayoutStart();
    out.m_fEndCut = section->GetLayoutEnd();
    out.m_Direction = section->GetDirection();
    out.m_uKind = (u32)section->GetType();
    const P2f dimension = line.GetDimension();
    out.m_fReferenceLength = dimension.x;
    out.m_fWidth = dimension.y;
    const stPsTransportLine* type = line.GetPrototypeSection();
    const P2f pavements = type ? type->GetPavementWidth() : P2f(5.0f, 5.0f);
    out.m_fMarginA = pavements.x;
    out.m_fMarginB = pavements.y;

    const stSectionFrame frame = line.ComputeSectionFrame((s32)sectionIndex, reversed, false);
    const P3f offsets[2] = {entry.GetStartOffset(), entry.GetEndOffset()};
    const sbEDockingPos docks[2] = {entry.GetStartDock(), entry.GetEndDock()};
    for (u32 k = 0; k < 2; ++k)
    {
        const P3f local(offsets[k].x + placementOffset.x, offsets[k].y + placementOffset.y,
                        offsets[k].z + placementOffset.z);
        const u32 dock = (u32)docks[k] | (ignoreReverse ? (u32)sbEDockingPos_IGNOREREVERSE : 0u);
        stEntryPosition position;
        line.ComputeEntryPosition(position, local, (s32)sectionIndex, dock);
        dtSectionEnd& end = out.m_aEnds[k];
        end.m_Point = position.m_vPoint;
        end.m_Side = P2f(position.m_vAcross.x, position.m_vAcross.y);
        // A line too short for its own sections answers points between its junctions without a
        // side vector: the section's border step at that end stands for it.
        if (std::fabs(end.m_Side.x) + std::fabs(end.m_Side.y) < k_TinySide)
            end.m_Side = k == 0 ? frame.m_vStartStep : frame.m_vEndStep;
        end.m_fLateral = position.m_fSlope;
        if (const stJunctionLimit* border = BorderAt(line, k))
        {
            end.m_bJunction = true;
            end.m_aBorder[0][0] = border->m_vLeftEdgeCorner;
            end.m_aBorder[0][1] = border->m_vLeftKerbCorner;
            end.m_aBorder[1][0] = border->m_vRightEdgeCorner;
            end.m_aBorder[1][1] = border->m_vRightKerbCorner;
        }
    }
    if (line.IsFlagged())
        if (const dtTransportManager* manager = dtTransportManager::s_FindInstance())
            out.m_fRaise = manager->GetRoadPreviewHeight();
    return true;
}

bool dtRoadMeshInstance::PlaceOnSection(const dtPsRoadMesh& entry, const stCoTransportLine& line, u32 sectionIndex,
                                        const P3f& placementOffset, bool ignoreReverse)
{
    dtSectionPlacement section;
    if (!s_ReadSection(section, entry, line, sectionIndex, placementOffset, ignoreReverse))
        return false;
    PlaceAlong(entry, section, placementOffset);
    return true;
}
