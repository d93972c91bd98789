#include "vbActionMapManager.h"

namespace
{
const char* const kMapNames[vbEActionMap_COUNT] = {"GAME", "SCREENGENERIC", "PROFILER"};
}

vbActionMapManager::vbActionMapManager() { m_sName = "vbActionMapManager"; }

vbActionMapManager::~vbActionMapManager() = default;

const char* vbActionMapManager::s_GetMapName(vbEActionMap map)
{
    return map >= 0 && map < vbEActionMap_COUNT ? kMapNames[map] : nullptr;
}

bool vbActionMapManager::Init()
{
    const bool result = camActionMapper::Init();
    for (int map = 0; map < vbEActionMap_COUNT; ++map)
        CreateMap(kMapNames[map]);
    return result;
}
