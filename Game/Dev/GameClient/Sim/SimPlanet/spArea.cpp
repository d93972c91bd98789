#include "spArea.h"

#include "cbPools.h"
#include "oxMem.h"

spArea::~spArea() = default;

bool spArea::Init() { return true; }

bool spArea::Destroy() { return true; }

spArea* spArea::s_Create(s32 classId)
{
    switch (classId)
    {
    case spEAreaClassID_PLANET:
        return OX_NEW(E_POOL_SIM) spAreaPlanet();
    case spEAreaClassID_CITY:
        return OX_NEW(E_POOL_SIM) spAreaCity();
    case spEAreaClassID_REGION:
        return OX_NEW(E_POOL_SIM) spAreaRegion();
    case spEAreaClassID_CONTINENT:
        return OX_NEW(E_POOL_SIM) spAreaContinent();
    default:
        return nullptr;
    }
}
