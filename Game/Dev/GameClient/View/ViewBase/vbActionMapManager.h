#pragma once
// The game's action mapper: the maps of the view's screens, made at Init.
#include "camActionMapper.h"
#include "cmManagerInstance.h"

enum vbEActionMap
{
    vbEActionMap_GAME = 0,
    vbEActionMap_SCREENGENERIC,
    vbEActionMap_PROFILER,
    vbEActionMap_COUNT,
};

class vbActionMapManager : public camActionMapper, public cmManagerInstance<vbActionMapManager>
{
public:
    static constexpr const char* s_szInstanceName = "vbActionMapManager";
    static constexpr const char* s_szInstanceModule = "VIEW";

    vbActionMapManager(); // name "vbActionMapManager"
    ~vbActionMapManager() override;

    // Base Init, then one map for every vbEActionMap value but COUNT.
    bool Init() override;

    // "GAME", "SCREENGENERIC", "PROFILER"; null for COUNT and beyond.
    static const char* s_GetMapName(vbEActionMap map);
};
