#include "vplAreaTools.h"

#include "cbPools.h"
#include "oxMem.h"
#include "vplPSPlacement.h"
#include "vplPlacementEarthView.h"
#include "vplPlacementForest.h"
#include "vplPlacementPlaza.h"
#include "vplPlacementSurface.h"

vplPlacement* vplCreateAreaTool(s32 type)
{
    switch (type)
    {
    case vplEPlacementType_EARTHVIEW:
        return OX_NEW(E_POOL_VIEW) vplPlacementEarthView();
    case vplEPlacementType_SURFACE:
        return OX_NEW(E_POOL_VIEW) vplPlacementSurface();
    case vplEPlacementType_FOREST:
        return OX_NEW(E_POOL_VIEW) vplPlacementForest();
    case vplEPlacementType_PLAZA:
        return OX_NEW(E_POOL_VIEW) vplPlacementPlaza();
    default:
        return nullptr;
    }
}
