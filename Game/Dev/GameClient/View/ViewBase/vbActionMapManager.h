#pragma once
// The game's action mapper: the maps of the view's screens, made at Init, which
// the view states push and pop by their vbEActionMap value.
#include <vector>

#include "camActionMapper.h"
#include "cmManagerInstance.h"
#include "oxEnumText.h"

// The view's action maps, named by their text without the prefix ("GAME", ...).
OX_ENUM(vbEActionMap, vbEActionMap_GAME = 0, vbEActionMap_SCREENGENERIC = 1, vbEActionMap_PROFILER = 2,
        vbEActionMap_COUNT = 3)

class vbActionMapManager : public camActionMapper, public cmManagerInstance<vbActionMapManager>
{
public:
    static constexpr const char* s_szInstanceName = "vbActionMapManager";
    static constexpr const char* s_szInstanceModule = "VIEW";

    vbActionMapManager(); // name "vbActionMapManager"
    ~vbActionMapManager() override;

    // Base Init, then CreateActionMaps.
    bool Init() override;
    // One map for every vbEActionMap value but COUNT, in value order.
    void CreateActionMaps();

    // "GAME", "SCREENGENERIC", "PROFILER"; null for COUNT and beyond.
    static const char* s_GetMapName(vbEActionMap map);

    // PushMap and PopMap by value; a value that names no map, and a pop of an
    // empty stack, are reported ("ACTIONMAPPER") and change nothing.
    void PushActionMap(vbEActionMap map);
    void PopActionMap(vbEActionMap map);
    // The map on top of the stack; COUNT when the stack is empty or its top is
    // no view map.
    vbEActionMap GetActionMap() const;
    // The stack bottom first, as values (COUNT for a map that is no view map).
    std::vector<vbEActionMap> GetActionMapStack() const;

private:
    static vbEActionMap s_FindMapValue(const camActionMap* map);
};
