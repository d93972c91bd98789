/*
 * Splits a transport line into one plane update per surface part, so that the ground follows the
 * road piece by piece. Build creates a temporary road surface, reads each part's outline, centroid
 * and normal, and passes them to SetShape, which hands the outline to the plane update's own Build
 * as the footprint. The part's index also picks the section whose prototype may supply the
 * parameters.
 */
#include "vplLandscapeRoadUpdate.h"

#include "ceEntityPrototype.h"
#include "cbPools.h"
#include "oxMem.h"
#include "sbEPrototypeSection.h"
#include "sbPlacementRuler.h"
#include "ssfRoadSurface.h"
#include "ssfSurfacePart.h"
#include "stCoTransportLine.h"
#include "vplPSPlacement.h"

namespace
{
// The parameters of a section: its own prototype's when that prototype has a
// PLACEMENT section, else the road's defaults.
vplTerraformingParams RoadUpdateParamsOf(const stCoTransportLine& line, u32 index,
                                         const vplTerraformingParams& defaults)
{
    // A section's own parameters replace the defaults as a whole; the two are not merged.
    const stTransportSection* section = line.GetSection(index, false);
    const ceEntityPrototype* own = section ? section->GetFoundation().m_pPrototype : nullptr;
    if (own && own->GetSection(sbEPrototypeSection_PLACEMENT, false))
    {
        vplTerraformingParams params;
        params.InitFromPrototype(own, sbPlacementRuler::s_FindInstance());
        return params;
    }
    return defaults;
}
} // namespace

vplLandscapeRoadShapeUpdate::vplLandscapeRoadShapeUpdate(const vplTerraformingParams& params)
    : vplLandscapePlaneUpdate(params)
{}

vplLandscapeRoadShapeUpdate::~vplLandscapeRoadShapeUpdate() = default;

bool vplLandscapeRoadShapeUpdate::SetShape(const ssfPolygon& widened, const P3f& position, const P3f& normal,
                                           const ssfPolygon& outline)
{
    if (widened.GetPointCount() < 3)
        return false;
    // The footprint to level is the plain outline; the widened polygon is kept only once this
    // Build has succeeded.
    if (!Build(position, normal, outline))
        return false;
    m_oWidened = widened;
    return true;
}

vplLandscapeRoadUpdate::vplLandscapeRoadUpdate(const vplTerraformingParams& params) : vplLandscapeUpdates(params) {}

vplLandscapeRoadUpdate::~vplLandscapeRoadUpdate() { vplLandscapeUpdates::Clear(); }

bool vplLandscapeRoadUpdate::Build(stCoTransportLine& line)
{
    ssfRoadSurface surface(&line);
    surface.Create(oxVector<P3f>());
    const oxVector<ssfSurfacePart*>& parts = surface.GetParts();
    const u32 count = (u32)parts.size();
    oxVector<ssfPolygon> outlines(count);
    oxVector<ssfPolygon> widened(count);
    for (u32 i = 0; i < count; ++i)
        if (parts[i])
            outlines[i] = parts[i]->GetOutline();
    for (u32 i = 0; i < count; ++i)
        if (parts[i])
        {
            const vplTerraformingParams params = RoadUpdateParamsOf(line, i, GetParams());
            if (!outlines[i].Offset(params.GetWidening(), widened[i]))
                widened[i] = outlines[i];
        }
    for (u32 i = 0; i < count; ++i)
    {
        if (!parts[i])
            continue;
        vplTerraformingParams params = RoadUpdateParamsOf(line, i, GetParams());
        // The plane update's Build refuses parameters that are not enabled, and flag 0 turns its
        // slope check off, so a steep part still counts as valid.
        params.m_bEnabled = true;
        params.m_abFlags[0] = true;
        // The road bed follows the road wherever it runs: nothing placed beside it holds it.
        params.m_abFlags[1] = false;
        auto* update = OX_NEW(E_POOL_VIEW) vplLandscapeRoadShapeUpdate(params);
        // An accepted update is passed on to AddUpdate and not deleted here; a refused one is
        // deleted on the spot.
        if (update->SetShape(widened[i], parts[i]->GetCentroid(), parts[i]->GetNormal(), outlines[i]))
            AddUpdate(update);
        else
        {
            update->Clear();
            OX_DELETE(update);
        }
    }
    // The parts belong to the surface, so it is destroyed only after the last of them has been
    // read.
    surface.Destroy();
    return true;
}
