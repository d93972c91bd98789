#include "pesPluginClasses.h"

#include "oxMem.h"
#include "pesGemTourismBuildingManager.h"
#include "pesGemTourismBuildingPool.h"
#include "pesGemTouristManager.h"
#include "pesGemTouristPool.h"
#include "pesPluginModule.h"
#include "pesPsGemTourismBuildingPool.h"
#include "pesPsSkiLinePool.h"
#include "pesSkiLinePool.h"
#include "pesSkiSlopePool.h"
#include "pesSkiTransportManager.h"

ceComponentManager* pesMakeComponentManager(s32 classIndex, s32 allocator)
{
    switch (classIndex)
    {
    case pesEPluginClass_SKI_TRANSPORT:
        return OX_NEW(allocator) pesSkiTransportManager();
    case pesEPluginClass_GEM_TOURISM_BUILDING_MANAGER:
        return OX_NEW(allocator) pesGemTourismBuildingManager();
    case pesEPluginClass_GEM_TOURIST_MANAGER:
        return OX_NEW(allocator) pesGemTouristManager();
    default:
        return nullptr;
    }
}

ceComponentPool* pesMakeComponentPool(s32 classIndex, s32 allocator)
{
    switch (classIndex)
    {
    case pesEPluginClass_SKI_LINE_POOL:
        return OX_NEW(allocator) pesSkiLinePool();
    case pesEPluginClass_GEM_TOURISM_BUILDING_POOL:
        return OX_NEW(allocator) pesGemTourismBuildingPool();
    case pesEPluginClass_GEM_TOURIST_POOL:
        return OX_NEW(allocator) pesGemTouristPool();
    case pesEPluginClass_SKI_SLOPE_POOL:
        return OX_NEW(allocator) pesSkiSlopePool();
    default:
        return nullptr;
    }
}

cePrototypeSectionPool* pesMakeSectionPool(s32 classIndex, s32 allocator)
{
    switch (classIndex)
    {
    case pesEPluginClass_PS_SKI_LINE_POOL:
        return OX_NEW(allocator) pesPsSkiLinePool();
    case pesEPluginClass_PS_GEM_TOURISM_BUILDING_POOL:
        return OX_NEW(allocator) pesPsGemTourismBuildingPool();
    default:
        return nullptr;
    }
}
