/*
 * Gathers from a simulated junction what its display pieces need at one connector and the one
 * after it, and picks the mesh model that joins the two lines there. dtReadJunctionConnector fills
 * the input record, dtFindEdgeInstances uses the display lines and sections in it to find the edge
 * pieces, and dtChooseJunctionModel turns those pieces into a model and a texture translation.
 * dtIntersectPlanLines is the plan geometry that the corner and deck pieces build on. Nothing is
 * kept between calls; results travel through out parameters.
 */
#include "dtJunctionConnector.h"

#include <cmath>

#include "ceEntity.h"
#include "dtCoTransportLine.h"
#include "dtRoadMesh.h"
#include "dtRoadMeshInstance.h"
#include "dtRoadMeshModel.h"
#include "dtTransportManager.h"
#include "sbPlacementRuler.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stJunctionLimit.h"
#include "stTransportSection.h"

namespace
{
f32 JunctionConnectorCross(const P2f& a, const P2f& b) { return a.x * b.y - a.y * b.x; }

void JunctionConnectorPoints(const stJunctionLimit& limit, P2f out[6])
{
    out[dtJunctionPoint_A] = limit.m_vLeftEdgeCorner;
    out[dtJunctionPoint_B] = limit.m_vRightEdgeCorner;
    out[dtJunctionPoint_C] = limit.m_vLeftKerbTangent;
    out[dtJunctionPoint_D] = limit.m_vRightKerbTangent;
    out[dtJunctionPoint_E] = limit.m_vLeftKerbCorner;
    out[dtJunctionPoint_F] = limit.m_vRightKerbCorner;
}

const dtCoTransportLine* JunctionConnectorDisplay(const stCoTransportLine* line)
{
    ceEntity* entity = line ? line->GetEntity() : nullptr;
    return entity
               ? static_cast<const dtCoTransportLine*>(entity->GetComponentExact(dtCoTransportLine::E_COMPONENT_TYPE))
               : nullptr;
}
// The section of the line's cut array whose pieces meet the junction. The connector record
// names a section of the line's full array; a line that ends at the junction keeps its full
// sections up to that one, but one that begins there had them replaced by its cut sections, of
// which the one beginning at the cut point carries the road into the junction.
s32 JunctionConnectorSection(const stCoTransportLine* line, const stCoTransportJunction& junction, u32 fullIndex)
{
    // A line with both ends on this junction fails the second test and keeps the full index, as
    // does a line without a BEGINCUT section.
    if (line && line->GetJunctionAt(0) == &junction && line->GetJunctionAt(1) != &junction)
    {
        const u32 count = line->GetSectionCount();
        for (u32 i = 0; i < count; ++i)
            if (line->GetSection(i)->GetType() == stETransportSectionType_BEGINCUT)
                return (s32)i;
    }
    return (s32)fullIndex;
}
} // namespace

// Crossing p + d s = q + e u with e removes u, and crossing it with d removes s, so both follow
// from one determinant. With p (0, 0), d (1, 0), q (3, -2), e (0, 1): c is 1, w is (3, -2), s is 3
// and u is 2, and both lines reach (3, 0).
bool dtIntersectPlanLines(const P2f& p, const P2f& d, const P2f& q, const P2f& e, f32& s, f32& u)
{
    s = 0.0f;
    u = 0.0f;
    const f32 c = JunctionConnectorCross(d, e);
    // The negated >= also sends a NaN determinant down the parallel path. The determinant grows
    // with the lengths of d and e; for unit directions it is the sine of the angle between them.
    if (!(std::fabs(c) >= 0.0001f))
        return false;
    const P2f w = q - p;
    s = JunctionConnectorCross(w, e) / c;
    u = JunctionConnectorCross(w, d) / c;
    return true;
}

bool dtReadJunctionConnector(const stCoTransportJunction& junction, u32 index, dtJunctionConnectorInput& out)
{
    const oxVector<stJunctionLimit>& limits = junction.GetLimits();
    const u32 n = (u32)limits.size();
    if (index >= n)
        return false;
    // The last connector wraps to the first: with four connectors, index 3 pairs with 0. A lone
    // connector is its own next.
    const u32 next = (index + 1) % n;
    stJunctionPlugFrame own, other;
    const stCoTransportLine* lineOwn = junction.GetPluggedLine(index);
    const stCoTransportLine* lineNext = junction.GetPluggedLine(next);
    // Every failing exit comes before the first write to out, so a false result leaves the
    // caller's record as it was.
    if (!lineOwn || !lineNext || !junction.ComputePlugFrame(index, own) || !junction.ComputePlugFrame(next, other))
        return false;
    JunctionConnectorPoints(limits[index], out.m_aOwn);
    JunctionConnectorPoints(limits[next], out.m_aNext);
    out.m_DirOwn = own.m_vDirection;
    out.m_DirNext = other.m_vDirection;
    // B lies on the right of the own line, A on the left of the next one.
    out.m_fPavementOwn = own.m_fRightPavement;
    out.m_fPavementNext = other.m_fLeftPavement;
    P3f centre;
    junction.GetCenter(centre);
    // The preview raise is not included here; the pieces add it themselves from m_bPreview.
    out.m_fZ = centre.z + sbPlacementRuler::s_GetRoadHeightOffset();
    out.m_bPreview = junction.IsPreview();
    // The flag describes the join between this connector and the next, so the next connector's own
    // flag is not consulted.
    out.m_bFlagged = limits[index].m_bCurvedCorner;
    out.m_uConnectorCount = n;
    out.m_pDisplayOwn = JunctionConnectorDisplay(lineOwn);
    out.m_pDisplayNext = JunctionConnectorDisplay(lineNext);
    out.m_iSectionOwn = JunctionConnectorSection(lineOwn, junction, limits[index].m_uSectionIndex);
    out.m_iSectionNext = JunctionConnectorSection(lineNext, junction, limits[next].m_uSectionIndex);
    return true;
}

void dtFindEdgeInstances(const dtJunctionConnectorInput& input, u32 side, const P3f& probeOwn, const P3f& probeNext,
                         const dtRoadMeshInstance*& own, const dtRoadMeshInstance*& next)
{
    static const u32 k_Foundation[] = {dtERoadMeshFunction_FOUNDATION};
    static const u32 k_Pavement[] = {dtERoadMeshFunction_PAVEMENT, dtERoadMeshFunction_BORDER};
    // Any side other than 1 is treated as the pavement side.
    const u32* functions = side == 1 ? k_Foundation : k_Pavement;
    const u32 count = side == 1 ? 1 : 2;
    own = input.m_pDisplayOwn
              ? input.m_pDisplayOwn->FindNearestInstance(input.m_iSectionOwn, functions, count, probeOwn)
              : nullptr;
    next = input.m_pDisplayNext
               ? input.m_pDisplayNext->FindNearestInstance(input.m_iSectionNext, functions, count, probeNext)
               : nullptr;
}

dtPsRoadMeshModel* dtChooseJunctionModel(const dtTransportManager& manager, u32 function, const dtRoadMeshInstance* own,
                                         const dtRoadMeshInstance* next, f32 pavementOwn, f32 pavementNext,
                                         bool swapSizes, f32& textureTranslation)
{
    const dtRoadMeshInstance* instances[2] = {own, next};
    dtPsRoadMeshModel* edges[2] = {own ? own->GetModel() : nullptr, next ? next->GetModel() : nullptr};
    // A side without an edge model still takes part in the size comparison through its pavement
    // width, though it gets no candidate below.
    const f32 wOwn = edges[0] ? edges[0]->GetWidth() : pavementOwn;
    const f32 wNext = edges[1] ? edges[1]->GetWidth() : pavementNext;
    // The cast drops fractions, so widths less than 1 apart give 0 for both sides. Widths 8 and 2
    // give -10006 and 6; widths 4 and 3 give -1 and 1.
    const s32 penalties[2] = {(wOwn - wNext > 5.1f ? -10000 : 0) + (s32)(wNext - wOwn),
                              (wNext - wOwn > 5.1f ? -10000 : 0) + (s32)(wOwn - wNext)};
    const f32 first = swapSizes ? wNext : wOwn;
    const f32 second = swapSizes ? wOwn : wNext;
    dtPsRoadMeshModel* candidates[2] = {nullptr, nullptr};
    for (u32 k = 0; k < 2; ++k)
        if (edges[k])
            candidates[k] = manager.FindRoadMeshModelByFunction(function, edges[k]->GetIdentifier(), first, second,
                                                                edges[k]->GetHeight());
    // The returned index is used on both two-element arrays, so the selection has to be 0 or 1.
    // When it lands on a null candidate, the function returns before textureTranslation is
    // written.
    const u32 chosen = dtTransportManager::SelectRoadMeshModel(candidates, 2, first, second, penalties);
    dtPsRoadMeshModel* model = candidates[chosen];
    if (!model)
        return nullptr;
    auto translationOf = [](const dtRoadMeshInstance* instance) {
        return instance && instance->GetEntry() ? instance->GetEntry()->GetTextureTranslation() : 0.0f;
    };
    textureTranslation = translationOf(instances[chosen]);
    // Equal candidates are both non-null here, so both instances exist, and the smaller value
    // makes the result the same whichever side was chosen.
    if (candidates[0] == candidates[1])
        textureTranslation = std::fmin(textureTranslation, translationOf(instances[1 - chosen]));
    return model;
}
