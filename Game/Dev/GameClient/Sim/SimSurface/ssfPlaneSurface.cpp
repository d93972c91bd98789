/*
 * Wraps the part's chunk in the surface's own, and lists the member part by address, so a copied
 * list would still point into the source surface.
 */
#include "ssfPlaneSurface.h"

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"

ssfPlaneSurface::ssfPlaneSurface() { m_vpParts.push_back(&m_Part); }

bool ssfPlaneSurface::Serialize(oxStreamIO& stream, cbSave*)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR("SIM", "ssfPlaneSurface::Serialize: damaged chunk");
        return false;
    }
    return m_Part.Serialize(stream);
}
