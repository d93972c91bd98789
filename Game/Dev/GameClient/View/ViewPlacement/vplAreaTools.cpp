#include "vplAreaTools.h"

#include "oxMem.h"
#include "vplPSPlacement.h"
#include "vplPlacementEarthView.h"

vplPlacement* vplCreateAreaTool(s32 type)
{
    switch (type)
    {
    case vplEPlacementType_EARTHVIEW:
        return OX_NEW(E_POOL_VIEW) vplPlacementEarthView();
    default:
        return nullptr;
    }
}
