/*
 * Gives the surface position a plane surface that it owns and returns from GetSurface, made in
 * OnCreate and released in OnDestroy or, at the latest, in the destructor.
 */
#include "ssfCoPlanePosition.h"

#include "cbPools.h"
#include "oxMem.h"
#include "ssfPlaneSurface.h"

ssfCoPlanePosition::ssfCoPlanePosition() : ssfCoSurfacePosition("SSFCOPLANEPOSITION") {}

ssfCoPlanePosition::~ssfCoPlanePosition() { ReleasePlane(); }

// Clears the pointer, so a second call, as from the destructor after OnDestroy, does nothing.
void ssfCoPlanePosition::ReleasePlane()
{
    if (!m_pPlaneSurface)
        return;
    m_pPlaneSurface->Destroy();
    OX_DELETE(m_pPlaneSurface);
    m_pPlaneSurface = nullptr;
}

bool ssfCoPlanePosition::OnCreate(ceEntity* entity, ceEntityPrototype* prototype)
{
    const bool result = ssfCoSurfacePosition::OnCreate(entity, prototype);
    // On a first creation GetSurface still returns null while the base class runs. A repeated
    // creation frees the earlier plane here.
    ReleasePlane();
    m_pPlaneSurface = OX_NEW(E_POOL_SIM) ssfPlaneSurface();
    return result;
}

bool ssfCoPlanePosition::OnDestroy()
{
    ReleasePlane();
    return ssfCoSurfacePosition::OnDestroy();
}

ssfSurface* ssfCoPlanePosition::GetSurface() { return m_pPlaneSurface; }
