#pragma once
// The tool that lays a surface (a zone's outline, a zone's plot) along its
// control points. It keeps the snapping switches that say how what it places
// follows the surfaces under it; a caller that needs other switches for one
// placement saves them, sets its own and puts the saved ones back.
#include "ssfSurfaceSnapDesc.h"
#include "vplPlacement.h"

class vplPlacementSurface : public vplPlacement
{
public:
    const ssfSurfaceSnapDesc& GetSnapDesc() const { return m_SnapDesc; }
    void SetSnapDesc(const ssfSurfaceSnapDesc& descriptor) { m_SnapDesc = descriptor; }

private:
    ssfSurfaceSnapDesc m_SnapDesc;
};
