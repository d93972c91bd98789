#pragma once
// The context controller of scenes that belong to no city object: they run whatever the camera
// shows until they die.
#include "clSingleton.h"
#include "lsnContextController.h"
#include "mmTransform.h"

class lsnOrphanController : public clSingleton<lsnOrphanController, lsnContextController>
{
public:
    lsnOrphanController() = default;
    ~lsnOrphanController() override;

    static lsnOrphanController* s_GetInstance()
    {
        return clSingleton<lsnOrphanController, lsnContextController>::s_GetInstance();
    }

    // The named scene started without context at that transform; nothing when none is made.
    void Spawn(const char* name, const mmTransform& transform);
    // Steps every free scene whatever the camera shows, dead ones queued; then the queued
    // removals.
    void FrameUpdate(const cglTimeDesc& time) override;
};
