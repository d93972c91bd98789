#pragma once
// The script table Pathfinder: the entity whose paths the path finder's debug
// drawing shows, and a forced recomputation of every road. The path searches run
// as simulation steps, so its three queries answer fixed values.
#include "ascScriptBaseAPI.h"
#include "oxTypes.h"

class ascPathfinderAPI : public ascScriptBaseAPI
{
public:
    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();

    bool Register() override;

    // No search is started from a script: always the null handle.
    void* FindJob(void*, void*, s32) { return nullptr; }
    bool ValidateTravelTime(void*) { return false; }
    bool IsEmptyPath(void*) { return true; }
    // A handle that is no live entity clears the drawn entity.
    void _SetRenderPathEntity(void* entity);
    // The pending road changes are dropped, then every line and junction is rebuilt.
    void ForceComputeRoads();
};
